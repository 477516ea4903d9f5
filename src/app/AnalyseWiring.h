#pragma once

#include <QString>
#include <memory>

#include <cstddef>

#include "app/WindowCommands.h"
#include "core/ColourModel.h"
#include "core/Measurement.h"

class QWidget;

namespace mobirel {

class Dialogs;
class ExportWiring;
class FrameDisplay;
class PickingWiring;
class Screen;
struct LoadedVideo;

namespace picking {
struct PointCapture;
}  // namespace picking

// Runs "Analyse": follows the picked colour on `screen` from the scroll bar's frame to the
// video's last one, starting from the capture's start point and moving it from find to
// find, leaves the positions in `trajectory`, lays them over the frame shown at the end
// (FrameDisplay::ShowTrajectory), then hands them and that picture to the workbook. While
// it runs, the windows stay live; "Analyse" and "Choix Avi" are refused, Échap in `window`
// stops the analysis (the workbook then holds what was found so far) and closing `window`
// ends it without a workbook.
class AnalyseWiring {
 public:
  // `picking` gives the colour followed and the scale dialog's distance; `exporter`
  // writes and opens the workbook.
  AnalyseWiring(const LoadedVideo& video, picking::PointCapture& capture, Trajectory& trajectory,
                QWidget& window, const WindowCommands& commands, FrameDisplay& display,
                Screen& screen, Dialogs& dialogs, const PickingWiring& picking,
                ExportWiring& exporter);
  ~AnalyseWiring();
  AnalyseWiring(const AnalyseWiring&) = delete;
  AnalyseWiring& operator=(const AnalyseWiring&) = delete;
  // When the point was found in no frame of a non-empty range, says so (no icon) before
  // the workbook, empty then, is written and opened.
  void Analyse();
  bool Running() const { return running_; }
  // The analysis's last step on its own: writes the workbook of the measurement as it
  // stands (the trajectory, the rate, the scale points and the scale dialog's distance,
  // with the picture shown) and opens it.
  void WriteWorkbook();
  // The colour to follow, read live for every point; null (the default) follows the
  // colour picker's. Benchmarks and tests set one without a picker.
  void SetReferenceSource(const ReferenceColour* source) { referenceSource_ = source; }
  // The most positions an analysis keeps (kMaxPoints unless set); a test sets fewer to
  // reach a full trajectory without 20000 frames.
  void SetCapacity(std::size_t capacity) { capacity_ = capacity; }

  // The window title shown while frame `position` of `total` is being analysed.
  [[nodiscard]] static QString ProgressTitle(int position, int total);

 private:
  class Interrupts;
  void Run();
  const ReferenceColour& Reference() const;

  const LoadedVideo& video_;
  picking::PointCapture& capture_;
  Trajectory& trajectory_;
  QWidget& window_;
  WindowCommands commands_;
  FrameDisplay& display_;
  Screen& screen_;
  Dialogs& dialogs_;
  const PickingWiring& picking_;
  ExportWiring& exporter_;
  std::unique_ptr<Interrupts> interrupts_;
  const ReferenceColour* referenceSource_ = nullptr;
  std::size_t capacity_ = kMaxPoints;
  bool running_ = false;
  bool stopRequested_ = false;
  bool closing_ = false;
};

}  // namespace mobirel
