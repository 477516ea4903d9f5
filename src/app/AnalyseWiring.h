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
class PickingWiring;
class Screen;
struct LoadedVideo;

namespace picking {
struct PointCapture;
class MarkerPicks;
}  // namespace picking

// Runs "Analyse": follows the picked colour on `screen` from the scroll bar's frame to the
// video's last one, starting from the capture's start point and moving it from find to
// find, leaves the positions in `trajectories` (point 1's first), lays them over the frame
// shown at the end (FrameDisplay::ShowTrajectories), then hands them and that picture to
// the workbook. The added markers of `picks` are followed in the same pass, each from its
// own start with its own colour. Each marker is planned from its trajectory so far
// (PlanMarker): once the user put a row right by hand, every marker's rows before the
// scroll bar's frame are kept and its search goes on from the last of them, the hand rows
// applied again; one marker without a corrected row is analysed exactly as it always was. While it
// runs, the windows stay live; "Analyse", "Choix Avi" and the "Points", "Repère" and "Exporter"
// menus are refused, Échap in `window` stops the analysis (the workbook then holds what was found
// so far) and closing `window` ends it without a workbook. The results are given in the frame of
// reference and with the masses of `choices` as they stand when they are written.
class AnalyseWiring {
 public:
  // `picking` gives the colour followed and the scale dialog's distance; `exporter`
  // writes and opens the workbook.
  // `trajectories` never holds fewer than one trajectory.
  AnalyseWiring(const LoadedVideo& video, picking::PointCapture& capture,
                picking::MarkerPicks& picks, std::vector<Trajectory>& trajectories, QWidget& window,
                const WindowCommands& commands, FrameDisplay& display, Screen& screen,
                Dialogs& dialogs, const PickingWiring& picking, ExportWiring& exporter,
                const ClassChoices& choices);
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
  void SetReferenceSource(const ReferenceColour* source) { referenceSource_ = source; }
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

  const LoadedVideo& video_;
  picking::PointCapture& capture_;
  picking::MarkerPicks& picks_;
  std::vector<Trajectory>& trajectories_;
  QWidget& window_;
  WindowCommands commands_;
  FrameDisplay& display_;
  Screen& screen_;
  Dialogs& dialogs_;
  const PickingWiring& picking_;
  ExportWiring& exporter_;
  const ClassChoices& choices_;
  std::unique_ptr<Interrupts> interrupts_;
  const ReferenceColour* referenceSource_ = nullptr;
  std::size_t capacity_ = kMaxPoints;
  // The frames the last analysis went through, and the video it went through them in: the
  // results tell the frames a point misses until another video is loaded.
  struct Analysed {
    FrameRange frames;
    QString video;
    std::int16_t frameCount = 0;
  };
  std::optional<Analysed> analysed_;
  bool running_ = false;
  bool stopRequested_ = false;
  bool closing_ = false;
};

}  // namespace mobirel
