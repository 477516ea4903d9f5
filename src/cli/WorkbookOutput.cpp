/*
 * Runs the workbook export towards a file path and reduces its result to success or a reason for
 * failure.
 */
#include "cli/WorkbookOutput.h"

#include <QFile>

#include "export/WorkbookExport.h"
#include "export/XlsxSpreadsheet.h"

namespace mobirel::cli {

OutputOutcome WriteWorkbookFile(const Measurement& measurement, const results::ExportInputs& inputs,
                                const std::string& path, const QByteArray& trajectoryPng,
                                bool libraryMessages) {
  exporting::XlsxApplicationFactory factory(exporting::XlsxTarget{
      {}, QFile::decodeName(QByteArray::fromStdString(path)), libraryMessages});
  const exporting::ExportResult result =
      exporting::ExportWorkbook(measurement, inputs, factory, trajectoryPng);
  // NotOpened counts as success along with Shown; any other status is a failure.
  if (result.status == exporting::ExportStatus::Shown ||
      result.status == exporting::ExportStatus::NotOpened)
    return {true, {}};
  // An export that gives no reason still gets a text: code 0 reads as the general write error.
  return {false, result.reason.isEmpty() ? FileErrorText(0) : result.reason};
}

}  // namespace mobirel::cli
