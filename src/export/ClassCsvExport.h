#pragma once

#include <ostream>
#include <vector>

#include "core/Measurement.h"
#include "export/ClassCsv.h"
#include "results/Kinematics.h"

namespace mobirel::exporting {

// Every point's results as the class CSV's table, with the header texts of today's CSV:
// with one point its nine columns (KinematicsTable); with several, "Temps(s)" then per
// point its four position columns ("P2 Position x(m)"...), a row per frame where some
// point was found, empty where a point was not. A point with a mass has "Ec(J)", "Epp(J)"
// and "Em(J)" ("P2 Ec(J)"...) after its columns, the values its sheet computes.
[[nodiscard]] ClassCsvTable PointsCsvTable(const std::vector<results::Kinematics>& points);

// The measurement's results (ComputePointsKinematics) as a class CSV in `style`; false
// when the stream failed.
[[nodiscard]] bool WriteClassCsv(std::ostream& out, const Measurement& measurement,
                                 const results::ExportInputs& inputs, ClassCsvStyle style);

}  // namespace mobirel::exporting
