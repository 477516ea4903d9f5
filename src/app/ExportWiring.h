#pragma once

#include <QByteArray>
#include <QString>

#include "core/Measurement.h"
#include "results/Kinematics.h"

namespace mobirel {

class Dialogs;

namespace exporting {
class ProgramLauncher;
}  // namespace exporting

// What one export is handed by the window: the measurement, the scale dialog's distance
// as it stands, and the picture the window shows (PNG bytes; empty when none).
struct ExportRequest {
  Measurement measurement;
  results::ExportInputs inputs;
  QByteArray picture;
};

// Writes the kinematics workbook of a measurement into the results folder and hands it to
// the spreadsheet; says in the user's words when it could not.
class ExportWiring {
 public:
  // `launcher` null: the system's own (LibreOffice Calc, or the desktop's application).
  ExportWiring(Dialogs& dialogs, exporting::ProgramLauncher* launcher, QString resultsFolder);
  ~ExportWiring();
  void ExportWorkbook(const ExportRequest& request);

 private:
  Dialogs& dialogs_;
  exporting::ProgramLauncher* launcher_;
  QString resultsFolder_;
};

}  // namespace mobirel
