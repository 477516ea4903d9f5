/*
 * Turns a chosen export format into a save dialog request, then into a file on disk. Export asks
 * for the path, has the results written into memory, and only then passes the finished text to
 * WriteWholeFile.
 */
#include "app/ClassFilesWiring.h"

#include <QDir>
#include <QFileInfo>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "core/WholeFile.h"

namespace mobirel {

namespace {

QString FromTable(std::string_view text) {
  // The length is passed because a string_view need not end in a null character.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

SaveRequest ClassFileRequest(ClassFile kind, const QString& folder, const QString& videoName) {
  const exporting::OutputFormatRow& format = exporting::FormatRow(kind);
  const QString suffix = FromTable(format.suffix);
  // Only the last extension is dropped: "essai.1.avi" gives "essai.1", to which the format's
  // suffix is added.
  QString base = QFileInfo(videoName).completeBaseName();
  if (base.isEmpty())
    base = QStringLiteral("Mobirel");
  return {FromTable(format.caption), folder, base + QLatin1Char('.') + suffix,
          FromTable(format.filter), suffix};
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
  // When WriteTextResults fails, WriteWholeFile is not called and the outcome carries
  // kUnknownWriteError, so the message below still has a reason to give.
  const FileOutcome written =
      exporting::WriteTextResults(text, kind, request.measurement, request.inputs, videoName)
          ? WriteWholeFile(*path, text.str())
          : FileOutcome{kUnknownWriteError};
  // The path fills %1 before the reason is appended, so a percent sign in the reason is not taken
  // for a place marker.
  if (!written)
    dialogs_.Message(kFileNotWritten.arg(QDir::toNativeSeparators(*path)) + QStringLiteral(" : ") +
                         written.Reason() + QLatin1Char('.'),
                     MessageIcon::Critical);
  return static_cast<bool>(written);
}

}  // namespace mobirel
