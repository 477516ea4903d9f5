#pragma once

#include <QMainWindow>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "app/ClassChoices.h"
#include "app/ClassFilesWiring.h"
#include "app/LoadedVideo.h"
#include "app/WindowCommands.h"
#include "app/WindowCore.h"
#include "core/Measurement.h"
#include "core/Screen.h"
#include "picking/FormPress.h"
#include "picking/MarkerPicks.h"

class QAction;
class QLabel;
class QScrollBar;

namespace mobirel {

class Screen;
class FrameView;
class LineShape;
class ImportWiring;
class PickingWiring;
class AnalyseWiring;
class ExportWiring;
class PointsWiring;
class ReferenceFrameWiring;

// The main window: shows the current frame unscaled from the top-left of its client
// area, carries the four menu commands, the "Points", "Repère" and "Exporter" menus and
// the frame scroll bar. What the commands leave for each other (the loaded video, the
// pressed points, the added markers, the last trajectories, the frame of reference and
// the points' masses) and the services they use are one WindowCore, built before the
// wirings and handed to each of them. Each command's work lives in its wiring; the window
// owns the widgets, the menus and the wirings, and routes each command to the wirings it
// concerns. Closing it in any way ends the program at once.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(MainWindowOptions options = {});
  ~MainWindow() override;

  // The video the last "Choix Avi" left: whether one was chosen, its name, how many frame
  // images it has and the rate the import read.
  LoadedVideo& video() { return core_->video; }
  // The start point (the tracker's search centre) and the scale points, as pressed.
  picking::PointCapture& capture() { return core_->capture; }
  // The positions the last analysis found, point 1's; a reference to them holds while no
  // point is added or removed. Nothing of the window keeps one.
  Trajectory& trajectory() { return core_->trajectories.front(); }
  // Every marker's positions, point 1's first, as the last analysis and the corrections
  // since left them: never fewer than one, never more than kMaxMarkers.
  std::vector<Trajectory>& trajectories() { return core_->trajectories; }
  // The markers added to point 1 and the colour point 1 keeps meanwhile.
  picking::MarkerPicks& markerPicks() { return core_->picks; }
  // The frame of reference and the masses the results are given with.
  ClassChoices& classChoices() { return core_->choices; }
  // What the export reads: the last trajectories, the rate and the scale points.
  [[nodiscard]] Measurement CurrentMeasurement() const;
  // The room frames are shown in: the client area below the menu bar, while the window is
  // on the screen. Frames larger than this are imported reduced to fit it; empty when the
  // window is not shown, and frames keep their size.
  [[nodiscard]] std::optional<FrameSize> FrameRoom() const;

  // ImagesFolder with its trailing '/', and the FrameImage path of frame n in it.
  QString ImagesFolder() const;
  QString FrameImagePath(int n) const;
  // Folder of the kept workbooks: the option when given, else DefaultResultsFolder.
  QString ResultsFolder() const;

  QScrollBar* FrameScrollBar() const;
  QLabel* StartLabel() const;
  LineShape* ScaleLine() const;
  FrameView* frameView() const;
  // Every command of the bar and the menus.
  const WindowCommands& commands() const { return core_->commands; }
  // The "Exporter" menu's command for `kind`.
  QAction* ExportAction(ClassFile kind) const;

  // Reads and marks what this window shows, in screen coordinates.
  Screen& screen();
  // Reads the frame picture alone, in screen coordinates, and marks it: what the tracker
  // follows the point on.
  Screen& pictureScreen();

  // Loads the FrameImage of the scroll bar's value; false when it is missing or
  // unreadable, the window then showing its background.
  bool ShowCurrentFrame();
  // Shows frame n the same way without moving the scroll bar.
  [[nodiscard]] bool ShowFrame(int n);
  // The scroll bar offers frames only while there are frames: FrameCount > 0. Runs by
  // itself after "Choix Avi" and whenever the scroll bar's range changes.
  void UpdateScrollBarEnabled();

  // The file name the title shows for the loaded video.
  void SetVideoName(const QString& name);
  // While a video with frames, chosen through "Choix Avi", is loaded: "Mobirel — NAME —
  // image n / last" for the scroll bar's value and maximum (WindowTitle); otherwise the
  // program's name. Runs by itself
  // whenever the scroll bar's value changes outside an analysis, after "Choix Avi" and
  // after an analysis.
  void UpdateTitle();

  // True when a video is loaded; otherwise shows "Veuillez d'abord charger un fichier
  // vidéo." and changes nothing.
  [[nodiscard]] bool PassVideoGuard();

  void ChooseVideo();
  void Scale();
  void PickPoint();
  void Analyse();
  void AddPoint();
  void CorrectPoint(bool on);
  void RewriteWorkbook();
  void PlaceOrigin();
  void TiltXAxis();
  // The "Exporter" menu's command for `kind`.
  void ExportClassFile(ClassFile kind);
  // Writes and opens the workbook of the measurement as it stands, as an analysis does at
  // its end (AnalyseWiring::WriteWorkbook).
  void ExportWorkbook();

  ImportWiring& importWiring() { return *import_; }
  PickingWiring& pickingWiring() { return *picking_; }
  AnalyseWiring& analyseWiring() { return *analyse_; }
  ExportWiring& exportWiring() { return core_->workbook; }
  PointsWiring& pointsWiring() { return *points_; }
  ReferenceFrameWiring& frameWiring() { return *frame_; }
  ClassFilesWiring& classFilesWiring() { return *classFiles_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Left/Right, Page Up/Page Down, Home/End move the scroll bar (ScrollValueForKey)
  // through its own value, so its change rules apply; Échap leaves the correction mode
  // and forgets a press armed for the frame of reference; no key acts during an analysis.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ScrollBarChanged();
  // Makes the bar's commands and the menus, and connects each command to its routing.
  [[nodiscard]] WindowCommands MakeCommands();

  MainWindowOptions options_;
  FrameView* view_ = nullptr;
  QScrollBar* scroll_ = nullptr;
  QLabel* label_ = nullptr;
  std::unique_ptr<WindowCore> core_;
  std::unique_ptr<PickingWiring> picking_;
  std::unique_ptr<AnalyseWiring> analyse_;
  std::unique_ptr<ImportWiring> import_;
  std::unique_ptr<PointsWiring> points_;
  std::unique_ptr<ReferenceFrameWiring> frame_;
  std::unique_ptr<ClassFilesWiring> classFiles_;
};

}  // namespace mobirel
