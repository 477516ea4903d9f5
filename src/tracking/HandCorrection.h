#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/Measurement.h"
#include "core/Points.h"
#include "tracking/MarkersAnalysis.h"

namespace mobirel::tracking {

// What one hand correction changed, enough to undo it: the marker (0 for point 1), the
// frame, and the row that stood there before (empty when the marker had no row there).
struct CorrectionRecord {
  int point = 0;
  std::int16_t frame = 0;
  std::optional<TrackedPoint> before;
  friend bool operator==(const CorrectionRecord&, const CorrectionRecord&) = default;
};

// Puts marker `point` of `trajectories` at `position` for `frame`: its row there is
// replaced, or a row is inserted in frame order when it had none; the row is marked
// corrected and not doubtful. `trajectories` grows to hold `point` when needed.
[[nodiscard]] CorrectionRecord Correct(std::vector<Trajectory>& trajectories, int point,
                                       std::int16_t frame, PixelPoint position);

// Whether a correction of `trajectory` at `frame` keeps it within kMaxPoints: it has a row
// there to replace, or room for one more. A row beyond them would never be written.
[[nodiscard]] bool HasRoomFor(const Trajectory& trajectory, std::int16_t frame);

// Puts back what `record` changed (the row before, or no row).
void Undo(std::vector<Trajectory>& trajectories, const CorrectionRecord& record);

// How a marker is followed by an analysis that starts at frame `first`, given its
// trajectory so far and its start point. Without a corrected row, exactly as a first
// analysis: nothing kept, the search from `start`. With one, the rows before `first` are
// kept, the search starts from the last of them (from `start` when there is none), and
// the corrected rows at `first` and after are applied again on their frames.
struct MarkerPlan {
  PixelPoint centre;
  Trajectory kept;
  std::vector<FramePosition> corrections;
  friend bool operator==(const MarkerPlan&, const MarkerPlan&) = default;
};
[[nodiscard]] MarkerPlan PlanAnalysis(const Trajectory& trajectory, PixelPoint start,
                                      std::int16_t first);

// Presses this close (in pixels) to more than one marker are ambiguous.
inline constexpr double kCloseMarkers = 12.0;

// The markers a press at `press` may mean, given where each marker stands (`where`, one
// per marker, WhereAt): the nearest one first, then those no more than kCloseMarkers
// further from the press than it, nearest first. One entry: that marker; several: the
// user chooses; none when there is no marker.
[[nodiscard]] std::vector<int> MarkersNear(const std::vector<PixelPoint>& where, PixelPoint press);

// Where marker `trajectory` stands at `frame` for a press to be compared with: its row
// at that frame, else its last row before it, else its first row after it, else `start`.
[[nodiscard]] PixelPoint WhereAt(const Trajectory& trajectory, std::int16_t frame,
                                 PixelPoint start);

}  // namespace mobirel::tracking
