#pragma once

#include <QDateTime>
#include <QString>
#include <variant>

#include "core/WholeFile.h"

namespace mobirel::exporting {

// "analyse-AAAAMMJJ-HHMMSS.xlsx" for the local time `when`; from attempt 2 on, the
// attempt number before the extension ("analyse-20260102-030405-2.xlsx").
[[nodiscard]] QString WorkbookFileName(const QDateTime& when, int attempt);

// Creates a new empty file for a workbook written at `when` in `folder` (made when
// missing), never replacing a file that exists. Its absolute path, or empty when the
// folder takes no new file.
[[nodiscard]] QString ReserveWorkbookFile(const QString& folder, const QDateTime& when);
// The same, with the reason when the folder takes no new file (missing and not made, read-only,
// full...).
[[nodiscard]] std::variant<QString, FileOutcome> ReserveWorkbook(const QString& folder,
                                                                 const QDateTime& when);

}  // namespace mobirel::exporting
