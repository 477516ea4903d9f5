/*
 * Finds the markers a press may mean, plans how each one is followed again after hand corrections,
 * and keeps the stack of corrections to undo.
 */
#include "app/HandCorrections.h"

#include <algorithm>

namespace mobirel {

std::vector<int> PressedMarkers(const std::vector<Trajectory>& trajectories,
                                const std::vector<PixelPoint>& starts, std::int16_t frame,
                                PixelPoint press) {
  // A marker needs both a trajectory and a start, so the shorter list sets how many are
  // considered.
  const std::size_t markers = std::min(trajectories.size(), starts.size());
  std::vector<PixelPoint> where;
  where.reserve(markers);
  for (std::size_t k = 0; k < markers; ++k)
    where.push_back(tracking::WhereAt(trajectories[k], frame, starts[k]));
  return tracking::MarkersNear(where, press);
}

tracking::MarkerPlan PlanMarker(const Trajectory& trajectory, PixelPoint start, std::int16_t first,
                                bool resuming) {
  const bool corrected = std::any_of(trajectory.begin(), trajectory.end(),
                                     [](const TrackedPoint& row) { return row.corrected; });
  if (!resuming || corrected)
    return tracking::PlanAnalysis(trajectory, start, first);
  tracking::MarkerPlan plan{start, {}, {}};
  // Stopping at the first row not before `first` relies on rows being in frame order. With rows at
  // 3, 4 and 5 and `first` 5, rows 3 and 4 are kept and the search starts from row 4's position.
  for (const TrackedPoint& row : trajectory) {
    if (row.frame >= first)
      break;
    plan.kept.push_back(row);
  }
  if (!plan.kept.empty())
    plan.centre = plan.kept.back().position;
  return plan;
}

bool AnyCorrected(const std::vector<Trajectory>& trajectories) {
  return std::any_of(trajectories.begin(), trajectories.end(), [](const Trajectory& t) {
    return std::any_of(t.begin(), t.end(), [](const TrackedPoint& row) { return row.corrected; });
  });
}

bool CorrectionHistory::UndoLast(std::vector<Trajectory>& trajectories) {
  if (records_.empty())
    return false;
  // The newest record is undone before it is dropped, so the next call reaches the correction made
  // before it.
  tracking::Undo(trajectories, records_.back());
  records_.pop_back();
  return true;
}

void CorrectionHistory::ForgetFrom(int point) {
  std::erase_if(records_, [point](const tracking::CorrectionRecord& record) {
    return record.point >= point;
  });
}

}  // namespace mobirel
