#pragma once

#include <optional>
#include <vector>

#include "export/SheetLayout.h"
#include "export/SpreadsheetApplication.h"
#include "results/Kinematics.h"
#include "results/PointsResults.h"

namespace mobirel::exporting {

// The name of the sheet of point k (2 .. kMaxMarkers), "Point 2", and of the sheet that
// puts every point side by side.
[[nodiscard]] QString PointSheetName(int point);
inline const QString kAllPointsSheetName = QStringLiteral("Tous les points");

// The columns of point k (from 1) on the sheet of every point: its x (m) in column
// 2k ('B' for point 1) and its y (m) beside it.
[[nodiscard]] char AllPointsXColumn(int point);
[[nodiscard]] char AllPointsYColumn(int point);

// Every cell of the sheet of every point (kAllPointsSheetName), in the order it is
// written: the title in A1; in row 2 "Temps(s)" and per point its x (m) and y (m) headers,
// "P1 Position x(m)", "P1 Position y (m)", "P2 Position x(m)"…; then from row 3 one row
// per PointsLine: the picture's time in A, each point's metres where it was found and
// nothing where it was not.
[[nodiscard]] std::vector<SheetCell> AllPointsCells(const std::vector<results::Kinematics>& points);

// The chart of y against x of every point, one series per point named "Point k", at K3,
// its y axis running down as the screen's does; none without a line.
[[nodiscard]] std::optional<ScatterChart> AllPointsChart(
    const std::vector<results::Kinematics>& points);

// Widths that show each header of row 2 whole.
[[nodiscard]] std::vector<ColumnWidth> AllPointsColumnWidths(int points);

}  // namespace mobirel::exporting
