#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

#include "core/Measurement.h"
#include "export/Kinematics.h"

namespace mobirel::exporting {

// Column J's text on a row the user put right by hand.
inline const QString kCorrectedText = QStringLiteral("corrigé");

// The name of the sheet of point k (2 .. kMaxMarkers), "Point 2", and of the sheet that
// puts every point side by side.
[[nodiscard]] QString PointSheetName(int point);
inline const QString kAllPointsSheetName = QStringLiteral("Tous les points");

// The positions of `trajectory` (within the kMaxPoints written) put there by hand.
[[nodiscard]] int CorrectedPoints(const Trajectory& trajectory);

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

// The header of point k's (from 1) column `header` of the results: the text itself for
// point 1 unless `prefixFirst`, "Pk " before it otherwise ("P2 Position x(m)").
[[nodiscard]] QString PointHeader(int point, const QString& header, bool prefixFirst);

// The CSV of every marker's results: with one marker and no mass exactly WriteCsv of it. With
// several, "Temps(s)" then per point k the four position headers, prefixed "Pk " from
// point 2 on, one line per frame where any point was found, empty cells where a point
// was not. A point with a mass (Kinematics::mass) has "Ec(J)", "Epp(J)" and "Em(J)" after
// its columns ("P2 Ec(J)"... from point 2), the values its sheet's formulas compute, empty
// where it has none. False when the stream failed.
[[nodiscard]] bool WritePointsCsv(std::ostream& out, const std::vector<Kinematics>& points);

}  // namespace mobirel::exporting
