#include "export/AllPointsSheet.h"
#include "export/PointsCsv.h"

#include <array>
#include <cstdint>

#include <cmath>

namespace mobirel::exporting {

QString PointSheetName(int point) {
  return QStringLiteral("Point %1").arg(point);
}

namespace {

constexpr int kFirstDataRow = 3;

QString Address(char column, int row) {
  return QLatin1Char{column} + QString::number(row);
}

QString XHeader(int point) {
  return PointHeader(point, results::kHeaderTexts[3], true);
}

QString YHeader(int point) {
  return PointHeader(point, results::kHeaderTexts[4], true);
}

// A width counts the default font's widest digit, as the point sheets' widths do.
double HeaderWidth(const QString& header) {
  return std::ceil(0.8 * static_cast<double>(header.size())) + 2.0;
}

}  // namespace

char AllPointsXColumn(int point) {
  return static_cast<char>('A' + 2 * point - 1);
}

char AllPointsYColumn(int point) {
  return static_cast<char>('A' + 2 * point);
}

std::vector<SheetCell> AllPointsCells(const std::vector<results::Kinematics>& points) {
  const std::vector<results::PointsLine> lines = results::PointsLines(points);
  std::vector<SheetCell> cells;
  cells.reserve(2 + 2 * points.size() + (1 + 2 * points.size()) * lines.size());
  cells.push_back({Address('A', 1), results::kTitleText});
  cells.push_back({Address('A', 2), results::kHeaderTexts[0]});
  for (int point = 1; point <= static_cast<int>(points.size()); ++point) {
    cells.push_back({Address(AllPointsXColumn(point), 2), XHeader(point)});
    cells.push_back({Address(AllPointsYColumn(point), 2), YHeader(point)});
  }
  int row = kFirstDataRow;
  for (const results::PointsLine& line : lines) {
    cells.push_back({Address('A', row), line.time});
    for (std::size_t point = 0; point < line.rows.size(); ++point) {
      if (const results::KinematicsRow* found = line.rows[point]) {
        const int k = static_cast<int>(point) + 1;
        cells.push_back({Address(AllPointsXColumn(k), row), found->xMetres});
        cells.push_back({Address(AllPointsYColumn(k), row), found->yMetres});
      }
    }
    ++row;
  }
  return cells;
}

std::optional<ScatterChart> AllPointsChart(const std::vector<results::Kinematics>& points) {
  const std::size_t lines = results::PointsLines(points).size();
  if (lines == 0)
    return std::nullopt;
  ScatterChart chart;
  chart.title = QStringLiteral("Trajectoires des points");
  chart.xAxisTitle = results::kHeaderTexts[3];
  chart.yAxisTitle = results::kHeaderTexts[4];
  chart.xColumn = AllPointsXColumn(1);
  // Each point in a colour of its own: a spreadsheet left to itself may draw every series of
  // a scatter chart alike, and the points are then told apart only by their markers' shape.
  static constexpr std::array<std::uint32_t, kMaxMarkers> kPointColours = {0x1F77B4, 0xFF7F0E,
                                                                           0x2CA02C, 0xD62728};
  for (int point = 1; point <= static_cast<int>(points.size()); ++point)
    chart.series.push_back({AllPointsYColumn(point), 0, AllPointsXColumn(point),
                            PointSheetName(point),
                            kPointColours[static_cast<std::size_t>(point - 1) % kMaxMarkers]});
  chart.firstRow = kFirstDataRow;
  chart.lastRow = kFirstDataRow + static_cast<int>(lines) - 1;
  chart.anchor = QStringLiteral("K3");
  // The trajectories are drawn as filmed: y runs down the chart where it runs down the
  // screen, up where the chosen frame points it up.
  chart.yReversed = !points.front().frame.yUp;
  return chart;
}

std::vector<ColumnWidth> AllPointsColumnWidths(int points) {
  std::vector<ColumnWidth> widths = {{'A', HeaderWidth(results::kHeaderTexts[0])}};
  for (int point = 1; point <= points; ++point) {
    widths.push_back({AllPointsXColumn(point), HeaderWidth(XHeader(point))});
    widths.push_back({AllPointsYColumn(point), HeaderWidth(YHeader(point))});
  }
  return widths;
}

}  // namespace mobirel::exporting
