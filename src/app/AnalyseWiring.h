#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/ClassChoices.h"
#include "app/ExportWiring.h"
#include "app/WindowCommands.h"
#include "core/ColourModel.h"
#include "core/Measurement.h"
#include "tracking/Analysis.h"
#include "tracking/MarkersAnalysis.h"

class QWidget;

namespace mobirel {

class Dialogs;
class FrameDisplay;
class Screen;
class WindowCore;
struct LoadedVideo;
struct ScaleDistance;

namespace picking {
struct PointCapture;
class MarkerPicks;
}  // namespace picking

// Runs "Analyse": follows the picked colour on the frame picture (the core's
// pictureScreen) from the scroll bar's frame to the video's last one, starting from the
// capture's start point and moving it from find to find, leaves the positions in the
// core's trajectories (point 1's first), lays them over the frame shown at the end
// (FrameDisplay::ShowTrajectories), then hands them and that picture to the workbook. The
// core's added markers are followed in the same pass, each from its
// own start with its own colour. Each marker is planned from its trajectory so far
// (PlanMarker): once the user put a row right by hand, every marker's rows before the
// scroll bar's frame are kept and its search goes on from the last of them, the hand rows
// applied again; one marker without a corrected row is analysed exactly as it always was. While it
// runs, the windows stay live; "Analyse", "Choix Avi" and the "Points", "Repère" and "Exporter"
// menus are refused, Échap in the main window stops the analysis (the workbook then holds what was
// found so far) and closing the window ends it without a workbook. The results are given in the
// frame of reference and with the masses of the core's choices as they stand when they are written.
class AnalyseWiring {
 public:
  // The core gives the colour followed, the scale dialog's distance and the workbook's
  // writer, and keeps whether an analysis runs.
  explicit AnalyseWiring(WindowCore& core);
  ~AnalyseWiring();
  AnalyseWiring(const AnalyseWiring&) = delete;
  AnalyseWiring& operator=(const AnalyseWiring&) = delete;
  // When no point was found in any frame of a non-empty range, says so (no icon) before
  // the workbook, empty then, is written and opened. False when it was refused (an
  // analysis runs already).
  bool Analyse();
  bool Running() const { return running_; }
  // The analysis's last step on its own: writes the workbook of the measurement as it
  // stands (every marker's trajectory, the rate, the scale points and the scale dialog's
  // distance, with the picture shown) and opens it.
  void WriteWorkbook();
  // What an export of the measurement as it stands reads, without a picture: the same
  // measurement and inputs WriteWorkbook writes.
  [[nodiscard]] ExportRequest CurrentRequest() const;
  // The colour point 1 follows, read live for every point; null (the default) follows
  // the colour picker's (or point 1's kept copy of it, once a point was added).
  // Benchmarks and tests set one without a picker.
  void SetReferenceSource(const ReferenceColour* source);
  // The colour point 1 follows now.
  [[nodiscard]] const ReferenceColour& Reference() const;
  // The most positions an analysis keeps (kMaxPoints unless set); a test sets fewer to
  // reach a full trajectory without 20000 frames.
  void SetCapacity(std::size_t capacity) { capacity_ = capacity; }

  // The window title shown while frame `position` of `total` is being analysed.
  [[nodiscard]] static QString ProgressTitle(int position, int total);

 private:
  class Interrupts;
  void Run();
  // Follows every marker of `picks_` from `first`, each as PlanMarker plans it.
  [[nodiscard]] tracking::MarkersOutcome RunMarkers(std::int16_t first, std::int16_t last,
                                                    const tracking::AnalysisHooks& hooks);

  // The parts of the core the analysis reads and changes.
  WindowCore& core_;
  const LoadedVideo& video_;
  picking::PointCapture& capture_;
  picking::MarkerPicks& picks_;
  std::vector<Trajectory>& trajectories_;
  QWidget& window_;
  const WindowCommands& commands_;
  FrameDisplay& display_;
  Screen& screen_;
  Dialogs& dialogs_;
  // What the picking commands left: the scale dialog's distance.
  const ScaleDistance& picking_;
  ExportWiring& exporter_;
  const ClassChoices& choices_;
  bool& running_;
  std::unique_ptr<Interrupts> interrupts_;
  std::size_t capacity_ = kMaxPoints;
  // The frames the last analysis went through, and the video it went through them in: the
  // results tell the frames a point misses until another video is loaded.
  struct Analysed {
    FrameRange frames;
    QString video;
    std::int16_t frameCount = 0;
  };
  std::optional<Analysed> analysed_;
  bool stopRequested_ = false;
  bool closing_ = false;
};

}  // namespace mobirel
