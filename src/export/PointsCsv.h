#pragma once

#include <QString>
#include <ostream>
#include <vector>

#include "results/Kinematics.h"

namespace mobirel::exporting {

// The header of point k's (from 1) column `header` of the results: the text itself for
// point 1 unless `prefixFirst`, "Pk " before it otherwise ("P2 Position x(m)").
[[nodiscard]] QString PointHeader(int point, const QString& header, bool prefixFirst);

// The CSV of every marker's results: with one marker and no mass exactly WriteCsv of it. With
// several, "Temps(s)" then per point k the four position headers, prefixed "Pk " from
// point 2 on, one line per frame where any point was found, empty cells where a point
// was not. A point with a mass (Kinematics::mass) has "Ec(J)", "Epp(J)" and "Em(J)" after
// its columns ("P2 Ec(J)"... from point 2), the values its sheet's formulas compute, empty
// where it has none. False when the stream failed.
[[nodiscard]] bool WritePointsCsv(std::ostream& out,
                                  const std::vector<results::Kinematics>& points);

}  // namespace mobirel::exporting
