#pragma once

#include <cstdint>
#include <vector>

#include "core/Measurement.h"
#include "core/Points.h"
#include "tracking/HandCorrection.h"

namespace mobirel {

// The markers a press at `press` on frame `frame` may mean, the nearest first
// (tracking::MarkersNear over where each marker stands, tracking::WhereAt):
// `trajectories` and `starts` hold one entry per marker, point 1's first.
[[nodiscard]] std::vector<int> PressedMarkers(const std::vector<Trajectory>& trajectories,
                                              const std::vector<PixelPoint>& starts,
                                              std::int16_t frame, PixelPoint press);

// How an analysis from frame `first` follows a marker of the window, given its
// trajectory so far and its start. Once the user put some marker right by hand
// (`resuming`), the analysis goes on from where the trajectories stand: a marker with a
// corrected row is planned as tracking::PlanAnalysis plans it, and one without keeps its
// rows before `first` too and is searched for from the last of them (from `start` when
// there is none), so that putting one marker right neither drops the others' rows nor
// sends their search to where the last analysis left it. Otherwise every marker is
// analysed as a first analysis is (tracking::PlanAnalysis).
[[nodiscard]] tracking::MarkerPlan PlanMarker(const Trajectory& trajectory, PixelPoint start,
                                              std::int16_t first, bool resuming);

// True when some row of `trajectories` was put there by hand.
[[nodiscard]] bool AnyCorrected(const std::vector<Trajectory>& trajectories);

// The hand corrections made to the window's trajectories since they were last analysed,
// undone one by one, the last first.
class CorrectionHistory {
 public:
  void Record(const tracking::CorrectionRecord& record) { records_.push_back(record); }
  // Puts back what the last correction changed in `trajectories`; false when none is left.
  bool UndoLast(std::vector<Trajectory>& trajectories);
  // Forgets the corrections of marker `point` and the ones after it, which are gone.
  void ForgetFrom(int point);
  // Forgets every correction: an analysis has made the trajectories again from them.
  void Forget() { records_.clear(); }
  [[nodiscard]] std::size_t Size() const { return records_.size(); }

 private:
  std::vector<tracking::CorrectionRecord> records_;
};

}  // namespace mobirel
