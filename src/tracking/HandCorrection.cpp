/*
 * Edits marker trajectories by hand and takes the edits back, prepares a new analysis that
 * respects them, and works out which markers a press may mean. Frame lookups share one binary
 * search, so rows must stay sorted by frame; Correct and Undo keep that order by inserting where
 * the search ended. Correct does not check the length itself, so HasRoomFor has to be asked
 * beforehand. Corrections of the same frame must be undone newest first, as each record holds only
 * the row it replaced.
 */
#include "tracking/HandCorrection.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>

namespace mobirel::tracking {

namespace {

// The first row of `trajectory` at `frame` or after it (rows are in frame order).
Trajectory::iterator RowFrom(Trajectory& trajectory, std::int16_t frame) {
  return std::lower_bound(trajectory.begin(), trajectory.end(), frame,
                          [](const TrackedPoint& row, std::int16_t f) { return row.frame < f; });
}

Trajectory::const_iterator RowFrom(const Trajectory& trajectory, std::int16_t frame) {
  return std::lower_bound(trajectory.begin(), trajectory.end(), frame,
                          [](const TrackedPoint& row, std::int16_t f) { return row.frame < f; });
}

double Distance(PixelPoint a, PixelPoint b) {
  return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
}

}  // namespace

CorrectionRecord Correct(std::vector<Trajectory>& trajectories, int point, std::int16_t frame,
                         PixelPoint position) {
  // A negative point is taken as 0, and the record keeps this index, so that Undo reaches the same
  // trajectory.
  const std::size_t index = static_cast<std::size_t>(std::max(point, 0));
  if (trajectories.size() <= index)
    trajectories.resize(index + 1);
  // Taken only after the resize, which may move the trajectories in memory.
  Trajectory& trajectory = trajectories[index];
  CorrectionRecord record{static_cast<int>(index), frame, std::nullopt};
  const TrackedPoint row{position, frame, false, true};
  const auto at = RowFrom(trajectory, frame);
  if (at != trajectory.end() && at->frame == frame) {
    record.before = *at;
    *at = row;
  } else {
    // Goes before the first later row: frame 5 lands between rows 3 and 7, or at the end when no
    // later row exists.
    trajectory.insert(at, row);
  }
  return record;
}

bool HasRoomFor(const Trajectory& trajectory, std::int16_t frame) {
  if (trajectory.size() < static_cast<std::size_t>(kMaxPoints))
    return true;
  const auto at = RowFrom(trajectory, frame);
  return at != trajectory.end() && at->frame == frame;
}

void Undo(std::vector<Trajectory>& trajectories, const CorrectionRecord& record) {
  if (record.point < 0 || static_cast<std::size_t>(record.point) >= trajectories.size())
    return;
  Trajectory& trajectory = trajectories[static_cast<std::size_t>(record.point)];
  const auto at = RowFrom(trajectory, record.frame);
  const bool there = at != trajectory.end() && at->frame == record.frame;
  if (record.before) {
    // The row may have gone since the correction; the earlier one is then inserted again in frame
    // order.
    if (there)
      *at = *record.before;
    else
      trajectory.insert(at, *record.before);
  } else if (there) {
    trajectory.erase(at);
  }
}

MarkerPlan PlanAnalysis(const Trajectory& trajectory, PixelPoint start, std::int16_t first) {
  MarkerPlan plan{start, {}, {}};
  const bool corrected = std::any_of(trajectory.begin(), trajectory.end(),
                                     [](const TrackedPoint& row) { return row.corrected; });
  if (!corrected)
    return plan;
  const auto from = RowFrom(trajectory, first);
  // With rows 1, 2, 3, 4, 5, of which 3 and 5 are corrected, and first = 3: rows 1 and 2 are kept,
  // 3 and 5 become corrections, and 4 is dropped to be searched for again.
  plan.kept.assign(trajectory.begin(), from);
  for (auto row = from; row != trajectory.end(); ++row)
    if (row->corrected)
      plan.corrections.push_back({row->frame, row->position});
  if (!plan.kept.empty())
    plan.centre = plan.kept.back().position;
  return plan;
}

std::vector<int> MarkersNear(const std::vector<PixelPoint>& where, PixelPoint press) {
  if (where.empty())
    return {};
  std::vector<double> distance(where.size());
  for (std::size_t k = 0; k < where.size(); ++k)
    distance[k] = Distance(where[k], press);
  const double nearest = *std::min_element(distance.begin(), distance.end());
  std::vector<int> near;
  // The limit is relative to the nearest: distances 5, 16 and 18 give a limit of 17, so the first
  // two remain.
  for (std::size_t k = 0; k < where.size(); ++k)
    if (distance[k] <= nearest + kCloseMarkers)
      near.push_back(static_cast<int>(k));
  // Nearest first; equally near ones in their order.
  std::stable_sort(near.begin(), near.end(), [&distance](int a, int b) {
    return distance[static_cast<std::size_t>(a)] < distance[static_cast<std::size_t>(b)];
  });
  return near;
}

PixelPoint WhereAt(const Trajectory& trajectory, std::int16_t frame, PixelPoint start) {
  if (trajectory.empty())
    return start;
  const auto at = RowFrom(trajectory, frame);
  if (at != trajectory.end() && at->frame == frame)
    return at->position;
  if (at != trajectory.begin())
    return std::prev(at)->position;
  // The trajectory is not empty and no row comes before, so this is its first row.
  return at->position;
}

}  // namespace mobirel::tracking
