#pragma once

#include <QByteArray>
#include <string>

#include "cli/OutputChoice.h"
#include "core/Measurement.h"
#include "results/Kinematics.h"

namespace mobirel::cli {

// Writes the program's results workbook for `measurement` to `path`, replacing a file of that
// name (through a link, never a device, a FIFO or a folder), and opens it nowhere. The
// workbook is assembled where nothing outlives the program and written whole into place
// (WriteWholeFile), so a failure leaves the old file byte for byte and no half workbook nor
// scratch folder. The library's own messages reach standard error only with
// `libraryMessages`. `trajectoryPng`, when not empty, is laid on the sheet as in the
// program's workbook.
[[nodiscard]] OutputOutcome WriteWorkbookFile(const Measurement& measurement,
                                              const results::ExportInputs& inputs,
                                              const std::string& path,
                                              const QByteArray& trajectoryPng = {},
                                              bool libraryMessages = false);

}  // namespace mobirel::cli
