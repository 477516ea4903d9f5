#pragma once

#include <QString>
#include <memory>

#include <cstddef>

#include "core/ColourModel.h"
#include "core/Measurement.h"

namespace mobirel {

class MainWindow;

// Runs "Analyse" for the main window: follows the picked colour from the scroll bar's
// frame to the last one, lays the trajectory over the frame shown at the end
// (MainWindow::ShowTrajectory), then hands the positions and that picture to the workbook. While it
// runs, the windows stay live; "Analyse" and "Choix Avi" are refused, Échap stops the analysis (the
// workbook then holds what was found so far) and closing the window ends it without a workbook.
class AnalyseWiring {
 public:
  explicit AnalyseWiring(MainWindow& form);
  ~AnalyseWiring();
  // When the point was found in no frame of a non-empty range, says so (no icon) before
  // the workbook, empty then, is written and opened.
  void Analyse();
  bool Running() const { return running_; }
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

  MainWindow& form_;
  std::unique_ptr<Interrupts> interrupts_;
  const ReferenceColour* referenceSource_ = nullptr;
  std::size_t capacity_ = kMaxPoints;
  bool running_ = false;
  bool stopRequested_ = false;
  bool closing_ = false;
};

}  // namespace mobirel
