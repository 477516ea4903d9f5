#include "results/PointsResults.h"

#include <algorithm>
#include <array>

namespace mobirel::results {

namespace {

// The entries of a trajectory the results write.
std::size_t Written(const Trajectory& trajectory) {
  return std::min(trajectory.size(), static_cast<std::size_t>(kMaxPoints));
}

}  // namespace

int MarkerCount(const Measurement& measurement) {
  return static_cast<int>(
      std::min(measurement.points.size(), static_cast<std::size_t>(kMaxMarkers)));
}

std::optional<std::int16_t> FirstFrameOfAnyMarker(const Measurement& measurement) {
  std::optional<std::int16_t> first;
  const int markers = MarkerCount(measurement);
  for (int point = 0; point < markers; ++point) {
    const Trajectory& trajectory = measurement.points[static_cast<std::size_t>(point)].trajectory;
    const auto end = trajectory.begin() + static_cast<std::ptrdiff_t>(Written(trajectory));
    for (auto entry = trajectory.begin(); entry != end; ++entry)
      if (!first || entry->frame < *first)
        first = entry->frame;
  }
  return first;
}

Measurement PointMeasurement(const Measurement& measurement, int point) {
  if (measurement.points.size() == 1 && point == 0)
    return measurement;
  // The whole measurement, then this point in place of the list: whatever the
  // measurement says of all its points reaches each point's results unchanged.
  Measurement alone = measurement;
  alone.points.assign(1, point >= 0 && point < MarkerCount(measurement)
                             ? measurement.points[static_cast<std::size_t>(point)]
                             : MeasuredPoint{});
  alone.timeOrigin =
      measurement.timeOrigin ? measurement.timeOrigin : FirstFrameOfAnyMarker(measurement);
  return alone;
}

std::vector<Kinematics> ComputePointsKinematics(const Measurement& measurement,
                                                const ExportInputs& inputs) {
  std::vector<Kinematics> points;
  const int markers = MarkerCount(measurement);
  points.reserve(static_cast<std::size_t>(markers));
  for (int point = 0; point < markers; ++point)
    points.push_back(ComputeKinematics(PointMeasurement(measurement, point), inputs));
  return points;
}

std::vector<PointsLine> PointsLines(const std::vector<Kinematics>& points) {
  // A merge of the points' rows by frame: each step takes the smallest frame among the
  // rows not yet placed, and every point whose next row has that frame.
  std::vector<std::size_t> next(points.size(), 0);
  std::vector<PointsLine> lines;
  for (;;) {
    std::optional<std::int16_t> frame;
    for (std::size_t point = 0; point < points.size(); ++point)
      if (next[point] < points[point].rows.size()) {
        const std::int16_t candidate = points[point].rows[next[point]].frame;
        if (!frame || candidate < *frame)
          frame = candidate;
      }
    if (!frame)
      return lines;
    PointsLine line;
    line.frame = *frame;
    line.rows.assign(points.size(), nullptr);
    bool timed = false;
    for (std::size_t point = 0; point < points.size(); ++point) {
      if (next[point] >= points[point].rows.size())
        continue;
      const KinematicsRow& row = points[point].rows[next[point]];
      if (row.frame != *frame)
        continue;
      line.rows[point] = &row;
      ++next[point];
      if (!timed) {
        line.time = row.pictureTime;
        timed = true;
      }
    }
    lines.push_back(std::move(line));
  }
}

}  // namespace mobirel::results
