/*
 * Exports a workbook into a temporary folder, then renames it onto the asked path. The exporter
 * runs with a launcher that finds and starts nothing, so a file left unopened counts as a success.
 * Each failure returns false before the rename, or is the rename's own, and the temporary folder
 * goes with its object on every return.
 */
#include "cli/WorkbookOutput.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <filesystem>
#include <system_error>

#include "export/ProgramLauncher.h"
#include "export/WorkbookExport.h"
#include "export/XlsxSpreadsheet.h"

namespace mobirel::cli {
namespace {

// The batch tool keeps the workbook where asked and starts no spreadsheet program.
class NoLauncher final : public exporting::ProgramLauncher {
 public:
  QString FindExecutable(const QString&) override { return {}; }
  bool StartDetached(const QString&, const QStringList&) override { return false; }
};

}  // namespace

bool WriteWorkbookFile(const Measurement& measurement, const exporting::ExportInputs& inputs,
                       const std::string& path, const QByteArray& trajectoryPng) {
  const QFileInfo target(QString::fromStdString(path));
  const QDir folder = target.absoluteDir();
  if (!folder.exists())
    return false;
  // Made in the target's own folder so that the later rename stays on one file system, where it
  // needs no copy.
  QTemporaryDir staging(folder.filePath(QStringLiteral(".mobirel-analyse-XXXXXX")));
  if (!staging.isValid())
    return false;

  NoLauncher launcher;
  exporting::XlsxApplicationFactory factory(staging.path(), launcher);
  const exporting::ExportResult result =
      exporting::ExportWorkbook(measurement, inputs, factory, trajectoryPng);
  const bool kept = result.status == exporting::ExportStatus::Shown ||
                    result.status == exporting::ExportStatus::NotOpened;
  if (!kept || result.file.isEmpty())
    return false;

  // A rename within one folder replaces the old file in one step.
  std::error_code error;
  // The error_code form reports a failed rename as a value instead of throwing.
  std::filesystem::rename(result.file.toStdString(), target.absoluteFilePath().toStdString(),
                          error);
  return !error;
}

}  // namespace mobirel::cli
