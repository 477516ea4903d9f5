#pragma once

#include <QString>
#include <ostream>
#include <vector>

#include "core/Measurement.h"
#include "export/Rw3Writer.h"
#include "results/Kinematics.h"

namespace mobirel::exporting {

// Every point's results as Regressi's table: "t", then per point k its x and y in metres
// in the results' frame ("x", "y", "x2", "y2"...) and, for a point with a mass, its "Ec",
// "Epp" and "Em" in J (the values its sheet computes, empty where it has none). With one
// point, a row per results row at its time; with several, a row per frame where some
// point was found, at the picture's time, empty where a point was not. The comment is
// `videoName`.
[[nodiscard]] Rw3Table PointsRw3Table(const std::vector<results::Kinematics>& points,
                                      const QString& videoName);

// The measurement's results (ComputePointsKinematics) in Regressi's file format (WriteRw3);
// false when the stream failed.
[[nodiscard]] bool WriteRegressiFile(std::ostream& out, const Measurement& measurement,
                                     const results::ExportInputs& inputs, const QString& videoName);

}  // namespace mobirel::exporting
