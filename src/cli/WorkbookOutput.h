#pragma once

#include <QByteArray>
#include <string>

#include "core/Measurement.h"
#include "export/Kinematics.h"

namespace mobirel::cli {

// Writes the program's results workbook for `measurement` to `path`, replacing a file of that
// name, and opens it nowhere. The workbook is made in a private folder beside `path`
// and moved into place only once complete, so a failure never leaves half a workbook
// under the asked name. False when it could not be written there.
// `trajectoryPng`, when not empty, is laid on the sheet as in the program's workbook.
[[nodiscard]] bool WriteWorkbookFile(const Measurement& measurement,
                                     const exporting::ExportInputs& inputs, const std::string& path,
                                     const QByteArray& trajectoryPng = {});

}  // namespace mobirel::cli
