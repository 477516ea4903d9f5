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
// Where the workbooks go: a new file in `folder` named after the time, or `file`, which
// then replaces a file of that name (and is never shown). The library's own messages on
// standard error are shown only with `libraryMessages`.
struct XlsxTarget {
  QString folder;
  QString file;
  bool libraryMessages = false;
};

// Every workbook is assembled in a scratch file nothing outlives (a file in memory) and
// written whole into place (WriteWholeFile): on any failure the old file stays as it was,
// a reserved file goes, and the result's reason says why.
class XlsxApplicationFactory final : public SpreadsheetApplicationFactory {
 public:
  // Each workbook goes to a new file in `folder`, named after the local time `now` gives.
  XlsxApplicationFactory(QString folder, ProgramLauncher& launcher,
                         std::function<QDateTime()> now = &QDateTime::currentDateTime);
  // Each workbook goes to `target.file`; nothing is ever shown.
  explicit XlsxApplicationFactory(XlsxTarget target);
  std::unique_ptr<SpreadsheetApplication> Create() override;

 private:
  XlsxTarget target_;
  ProgramLauncher* launcher_;
  std::function<QDateTime()> now_;
};

// The name of the first sheet of every workbook written.
inline const QString kSheetName = QStringLiteral("Feuil1");

}  // namespace mobirel::exporting
