#include "app/ClassFilesWiring.h"

#include <QDir>
#include <QFileInfo>
#include <sstream>
#include <string>
#include <utility>

#include "core/WholeFile.h"
#include "export/ClassCsvExport.h"
#include "export/RegressiExport.h"

namespace mobirel {

namespace {

struct FileKind {
  QString caption;
  QString filter;
  QString suffix;
};

FileKind KindOf(ClassFile kind) {
  switch (kind) {
    case ClassFile::Regressi:
      return {QStringLiteral("Fichier Regressi (.rw3)"), QStringLiteral("Fichier Regressi (*.rw3)"),
              QStringLiteral("rw3")};
    case ClassFile::Spreadsheet:
      return {QStringLiteral("CSV pour tableur (point-virgule, virgule décimale)"),
              QStringLiteral("Fichier CSV (*.csv)"), QStringLiteral("csv")};
    case ClassFile::Python:
      return {QStringLiteral("CSV pour Python (point-virgule, point décimal)"),
              QStringLiteral("Fichier CSV (*.csv)"), QStringLiteral("csv")};
  }
  return {};
}

bool WriteTo(std::ostream& out, ClassFile kind, const ExportRequest& request,
             const QString& videoName) {
  switch (kind) {
    case ClassFile::Regressi:
      return exporting::WriteRegressiFile(out, request.measurement, request.inputs, videoName);
    case ClassFile::Spreadsheet:
      return exporting::WriteClassCsv(out, request.measurement, request.inputs,
                                      exporting::ClassCsvStyle::Spreadsheet);
    case ClassFile::Python:
      return exporting::WriteClassCsv(out, request.measurement, request.inputs,
                                      exporting::ClassCsvStyle::Python);
  }
  return false;
}

}  // namespace

SaveRequest ClassFileRequest(ClassFile kind, const QString& folder, const QString& videoName) {
  const FileKind file = KindOf(kind);
  QString base = QFileInfo(videoName).completeBaseName();
  if (base.isEmpty())
    base = QStringLiteral("Mobirel");
  return {file.caption, folder, base + QLatin1Char('.') + file.suffix, file.filter, file.suffix};
}

ClassFilesWiring::ClassFilesWiring(Dialogs& dialogs, QString resultsFolder)
    : dialogs_(dialogs), resultsFolder_(std::move(resultsFolder)) {}

bool ClassFilesWiring::Export(ClassFile kind, const ExportRequest& request,
                              const QString& videoName) {
  // The dialog opens in the results folder, which the first export makes.
  (void)QDir().mkpath(resultsFolder_);
  const std::optional<QString> path =
      dialogs_.AskSavePath(ClassFileRequest(kind, resultsFolder_, videoName));
  if (!path || path->isEmpty())
    return false;
  // Written in full first, then whole into place: the old file stays when it fails.
  std::ostringstream text;
  const FileOutcome written = WriteTo(text, kind, request, videoName)
                                  ? WriteWholeFile(*path, text.str())
                                  : FileOutcome{kUnknownWriteError};
  if (!written)
    dialogs_.Message(kFileNotWritten.arg(QDir::toNativeSeparators(*path)) + QStringLiteral(" : ") +
                         written.Reason() + QLatin1Char('.'),
                     MessageIcon::Critical);
  return static_cast<bool>(written);
}

}  // namespace mobirel
