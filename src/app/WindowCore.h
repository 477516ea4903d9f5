#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "app/ClassChoices.h"
#include "app/ExportWiring.h"
#include "app/FrameDisplay.h"
#include "app/LoadedVideo.h"
#include "app/WindowCommands.h"
#include "core/ColourModel.h"
#include "core/Measurement.h"
#include "picking/ColourPicker.h"
#include "picking/FormPress.h"
#include "picking/MarkerPicks.h"
#include "widgets/PictureScreen.h"
#include "widgets/WindowScreen.h"

class QScrollBar;
class QWidget;

namespace mobirel {

class Dialogs;
class FrameView;
class QtDialogs;

namespace video {
class AviLibrary;
class OpenFileDialog;
}  // namespace video
namespace exporting {
class ProgramLauncher;
}  // namespace exporting
namespace picking {
class ScaleDialog;
}  // namespace picking

// Seams and folders the main window works with. Every null or empty member falls back
// to the real thing; tests hand in their own so that nothing blocks or leaves traces.
struct MainWindowOptions {
  // Folder of the frame images, ending with '/'. Empty: "Images" beside the executable,
  // or in the per-user cache folder when that one cannot be written.
  QString imagesFolder;
  // Folder of the kept workbooks. Empty: "Resultats" beside the images folder, or in the
  // user's documents folder.
  QString resultsFolder;
  Dialogs* dialogs = nullptr;
  video::AviLibrary* aviLibrary = nullptr;
  video::OpenFileDialog* fileDialog = nullptr;
  exporting::ProgramLauncher* launcher = nullptr;
  // Ends the program at once when the window is closed; the default exits the process.
  std::function<void()> endProgram;
};

// The scale dialog's distance as the results read it.
struct ScaleDistance {
  // The text of the dialog's distance box as it stands; "1" while there is no dialog.
  [[nodiscard]] QString distanceText() const;
  // The last distance confirmed with "Ok": 1 when none was, or once the dialog was closed.
  [[nodiscard]] double confirmedDistance() const { return confirmed; }

  // Made by "Echelle" on first use, owned by the main window.
  QPointer<picking::ScaleDialog> dialog;
  double confirmed = 1.0;
};

// What the main window's wirings share: the state its commands leave for each other and
// the services they all use. The window builds it once, before any wiring, and hands it
// to each of them, so that no wiring needs another to be built first and none holds a
// reference into another. Each wiring keeps its own job and what only it remembers; what
// lives here is read or changed by more than one of them.
class WindowCore {
 public:
  // `mainWindow`, `view` and `scroll` are the main window's and outlive the core;
  // `menuCommands` are its menus' commands.
  WindowCore(QWidget& mainWindow, FrameView& view, QScrollBar& scroll, WindowCommands menuCommands,
             const MainWindowOptions& options);
  ~WindowCore();
  WindowCore(const WindowCore&) = delete;
  WindowCore& operator=(const WindowCore&) = delete;

  // The colour point 1 follows now, read live for every point: `referenceSource` when
  // set, else the picker's (or point 1's kept copy of it, once a point was added).
  [[nodiscard]] const ReferenceColour& PointOneColour() const;

 private:
  // Qt's own message boxes over the window, when the options give no dialogs; made
  // before `dialogs`, which may name it.
  std::unique_ptr<QtDialogs> ownDialogs_;

 public:
  // The video the last "Choix Avi" left.
  LoadedVideo video;
  // The start point (the tracker's search centre) and the scale points, as pressed.
  picking::PointCapture capture;
  // The markers added to point 1 and the colour point 1 keeps meanwhile.
  picking::MarkerPicks picks;
  // Every marker's positions, point 1's first, as the last analysis and the corrections
  // since left them: never fewer than one, never more than kMaxMarkers.
  std::vector<Trajectory> trajectories = std::vector<Trajectory>(1);
  // The frame of reference and the masses the results are given with.
  ClassChoices choices;
  // The colour picker's state and the colour it read; its reference stays at the same
  // address for the core's whole life, so that the tracker reads it live.
  picking::ColourPicker picker;
  ScaleDistance scale;
  // Set by benchmarks and tests to follow a colour without a picker; null: the picker's.
  const ReferenceColour* referenceSource = nullptr;
  // True while "Analyse" runs: the "Points" menu's commands are refused meanwhile.
  bool analysing = false;

  QWidget& window;
  const WindowCommands commands;
  // The frame images as the window shows them, with the view and the scroll bar.
  FrameDisplay display;
  // The dialogs option, or Qt's own message boxes over the window.
  Dialogs& dialogs;
  // Reads and marks what the window shows, and the frame picture alone (what the tracker
  // follows the point on), in screen coordinates.
  WindowScreen screen;
  PictureScreen pictureScreen;
  // Folder of the kept workbooks and of the class files' save dialog.
  const QString resultsFolder;
  // Writes and opens the workbook.
  ExportWiring workbook;
  // The import's seams; null: its own FFmpeg layer and Qt file dialog.
  video::AviLibrary* const aviLibrary;
  video::OpenFileDialog* const fileDialog;
};

}  // namespace mobirel
