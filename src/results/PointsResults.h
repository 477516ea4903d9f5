#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/Measurement.h"
#include "results/Kinematics.h"

namespace mobirel::results {

// How many markers the measurement follows: its points, at most kMaxMarkers.
[[nodiscard]] int MarkerCount(const Measurement& measurement);

// The first frame where any marker was found (within the kMaxPoints written of each);
// empty when none was.
[[nodiscard]] std::optional<std::int16_t> FirstFrameOfAnyMarker(const Measurement& measurement);

// The measurement of marker `point` alone (0 for point 1): the whole measurement with that
// point as its only one. With several markers the times of every point count from the
// first frame where any marker was found (Measurement::timeOrigin, unless one is set
// already), so that the points' times agree. With one marker, the measurement itself. A
// point beyond MarkerCount has no position and no mass.
[[nodiscard]] Measurement PointMeasurement(const Measurement& measurement, int point);

// The results of every marker, point 1 first; with one marker exactly
// {ComputeKinematics(measurement, inputs)}.
[[nodiscard]] std::vector<Kinematics> ComputePointsKinematics(const Measurement& measurement,
                                                              const ExportInputs& inputs);

// One line of the points side by side: a frame where some point was found, its
// picture's time (KinematicsRow::pictureTime, without a readout's shift, which differs
// per point), and each point's row in that frame, null where that point was not found.
struct PointsLine {
  std::int16_t frame = 0;
  double time = 0.0;
  std::vector<const KinematicsRow*> rows;
};

// The lines of every frame where any point was found, in frame order; each row of every
// point stands on exactly one line. The rows point into `points`.
[[nodiscard]] std::vector<PointsLine> PointsLines(const std::vector<Kinematics>& points);

}  // namespace mobirel::results
