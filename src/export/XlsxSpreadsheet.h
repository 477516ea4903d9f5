#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

#include "export/ProgramLauncher.h"
#include "export/SpreadsheetApplication.h"

namespace mobirel::exporting {

// A spreadsheet application that keeps each workbook as an .xlsx file and, once let go
// of while visible, hands the file to the user's spreadsheet program as a new, unsaved
// document. Texts are stored as texts, integers and doubles as numbers, and every formula
// together with its computed result, so that a program that shows stored results without
// recalculating shows the right numbers.
class XlsxApplicationFactory final : public SpreadsheetApplicationFactory {
 public:
  // Each workbook goes to a new file in `folder`, named after the local time `now` gives.
  XlsxApplicationFactory(QString folder, ProgramLauncher& launcher,
                         std::function<QDateTime()> now = &QDateTime::currentDateTime);
  std::unique_ptr<SpreadsheetApplication> Create() override;

 private:
  QString folder_;
  ProgramLauncher& launcher_;
  std::function<QDateTime()> now_;
};

// The name of the first sheet of every workbook written.
inline const QString kSheetName = QStringLiteral("Feuil1");

}  // namespace mobirel::exporting
