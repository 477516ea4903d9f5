/*
 * Runs one workbook export and turns its status into what the user is told. The launcher and
 * results folder go into a spreadsheet factory, which exporting::ExportWorkbook uses with the
 * request's measurement, inputs and picture.
 */
#include "app/ExportWiring.h"

#include <QDir>
#include <utility>

#include "core/Dialogs.h"
#include "core/FileErrorText.h"
#include "export/ProgramLauncher.h"
#include "export/WorkbookExport.h"
#include "export/XlsxSpreadsheet.h"

namespace mobirel {

// The launcher is kept as a plain pointer and not deleted here, so a non-null one must outlive
// this object.
ExportWiring::ExportWiring(Dialogs& dialogs, exporting::ProgramLauncher* launcher,
                           QString resultsFolder)
    : dialogs_(dialogs), launcher_(launcher), resultsFolder_(std::move(resultsFolder)) {}
ExportWiring::~ExportWiring() = default;

void ExportWiring::ExportWorkbook(const ExportRequest& request) {
  // Declared before the factory, which is handed a reference to the launcher, so that it is
  // destroyed after it.
  exporting::SystemLauncher systemLauncher;
  exporting::ProgramLauncher& launcher = launcher_ != nullptr ? *launcher_ : systemLauncher;
  const QString& folder = resultsFolder_;
  exporting::XlsxApplicationFactory spreadsheet(folder, launcher);

  const exporting::ExportResult result =
      exporting::ExportWorkbook(request.measurement, request.inputs, spreadsheet, request.picture);
  switch (result.status) {
    case exporting::ExportStatus::Shown:
      return;
    // The workbook exists in this case, so the message gives its path and is only a warning.
    case exporting::ExportStatus::NotOpened:
      dialogs_.Message(
          QStringLiteral("Le tableur n'a pas pu être ouvert. Le classeur est enregistré ici :\n") +
              QDir::toNativeSeparators(result.file),
          MessageIcon::Warning);
      return;
    case exporting::ExportStatus::NoApplication:
    case exporting::ExportStatus::NotWritten:
      // Both failures name the folder; an empty reason is replaced by FileErrorText(0), so the
      // sentence does not end on a bare colon.
      dialogs_.Message(
          QStringLiteral("Le classeur n'a pas pu être enregistré dans le dossier :\n") +
              QDir::toNativeSeparators(folder) + QStringLiteral(" : ") +
              (result.reason.isEmpty() ? FileErrorText(0) : result.reason) + QLatin1Char('.'),
          MessageIcon::Critical);
      return;
  }
}

}  // namespace mobirel
