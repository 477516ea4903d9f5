#pragma once

#include <QString>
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

// The measurement of marker `point` alone (0 for point 1): its trajectory in place of
// point 1's, no further points. With several markers the times of every point count from
// the first frame where any marker was found, so that the points' times agree.
[[nodiscard]] Measurement PointMeasurement(const Measurement& measurement, int point);

// The results of every marker, point 1 first; with one marker exactly
// {ComputeKinematics(measurement, inputs)}.
[[nodiscard]] std::vector<Kinematics> ComputePointsKinematics(const Measurement& measurement,
                                                              const ExportInputs& inputs);

// The CSV of every marker's results: with one marker exactly WriteCsv of it. With
// several, "Temps(s)" then per point k the four position headers, prefixed "Pk " from
// point 2 on, one line per frame where any point was found, empty cells where a point
// was not. False when the stream failed.
[[nodiscard]] bool WritePointsCsv(std::ostream& out, const std::vector<Kinematics>& points);

}  // namespace mobirel::exporting
