#include "app/ExportWiring.h"

#include <QDir>
#include <QLocale>

#include "app/MainWindow.h"
#include "app/PickingWiring.h"
#include "app/TrajectoryPicture.h"
#include "export/ProgramLauncher.h"
#include "export/WorkbookExport.h"
#include "export/XlsxSpreadsheet.h"
#include "widgets/FrameView.h"

namespace mobirel {

ExportWiring::ExportWiring(MainWindow& form) : form_(form) {}
ExportWiring::~ExportWiring() = default;

void ExportWiring::ExportWorkbook() {
  const exporting::ExportInputs inputs{form_.pickingWiring().distanceText(),
                                       form_.pickingWiring().confirmedDistance(), QLocale()};
  // What the window shows: the frame with the trajectory, once an analysis drew it.
  const QByteArray trajectoryPng = PngOf(form_.frameView()->Overlay());
  exporting::SystemLauncher systemLauncher;
  exporting::ProgramLauncher& launcher =
      form_.options().launcher != nullptr ? *form_.options().launcher : systemLauncher;
  const QString folder = form_.ResultsFolder();
  exporting::XlsxApplicationFactory spreadsheet(folder, launcher);

  const exporting::ExportResult result =
      exporting::ExportWorkbook(form_.CurrentMeasurement(), inputs, spreadsheet, trajectoryPng);
  switch (result.status) {
    case exporting::ExportStatus::Shown:
      return;
    case exporting::ExportStatus::NotOpened:
      form_.dialogs().Message(
          QStringLiteral("Le tableur n'a pas pu être ouvert. Le classeur est enregistré ici :\n") +
              QDir::toNativeSeparators(result.file),
          MessageIcon::Warning);
      return;
    case exporting::ExportStatus::NoApplication:
    case exporting::ExportStatus::NotWritten:
      form_.dialogs().Message(
          QStringLiteral("Le classeur n'a pas pu être enregistré dans le dossier :\n") +
              QDir::toNativeSeparators(folder),
          MessageIcon::Critical);
      return;
  }
}

}  // namespace mobirel
