#pragma once

#include <QString>

#include "app/ExportWiring.h"
#include "core/Dialogs.h"
#include "export/OutputFormats.h"

namespace mobirel {

// The files the "Exporter" menu writes for the tools a class opens next: the formats of
// exporting::ExportMenuFormats(), with their captions.
using ClassFile = exporting::OutputFormat;

// The save dialog of `kind`, opening in `folder` with the video's name (its extension
// replaced by the file's own; "Mobirel" when there is none) as the proposed name.
[[nodiscard]] SaveRequest ClassFileRequest(ClassFile kind, const QString& folder,
                                           const QString& videoName);

// Said once when a file could not be written; %1 is the file's path, and « : » with the
// reason (FileErrorText) and a full stop follow.
inline const QString kFileNotWritten =
    QStringLiteral("Le fichier n'a pas pu être enregistré :\n%1");

// Runs the "Exporter" menu: asks where to save through the dialogs (Qt's own save dialog,
// opening in the results folder, made when missing), then writes the measurement's results
// there in the format's own writer (exporting::WriteTextResults, the video's name as the
// comment of Regressi's file). Nothing is written when the user cancels; an
// existing file is replaced whole (WriteWholeFile), or left byte for byte as it was when
// the new one could not be written, and the reason is said once.
class ClassFilesWiring {
 public:
  ClassFilesWiring(Dialogs& dialogs, QString resultsFolder);
  // False when nothing was written: cancelled, or a failure said to the user.
  bool Export(ClassFile kind, const ExportRequest& request, const QString& videoName);

 private:
  Dialogs& dialogs_;
  QString resultsFolder_;
};

}  // namespace mobirel
