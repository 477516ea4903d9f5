#include "export/SheetLayout.h"

namespace mobirel::exporting {

namespace {

QString Address(char column, int row) {
  return QLatin1Char{column} + QString::number(row);
}

void AddFormula(std::vector<SheetCell>& cells, char column, char source, int row,
                const std::optional<SheetNumber>& result) {
  if (result)
    cells.push_back(
        {Address(column, row), Formula{CentralDifferenceFormula(source, row), *result}});
}

}  // namespace

std::vector<SheetCell> SheetCells(const Kinematics& kinematics) {
  std::vector<SheetCell> cells;
  cells.reserve(11 + 9 * kinematics.rows.size());
  cells.push_back({Address('A', 1), kTitleText});
  for (std::size_t column = 0; column < kHeaderTexts.size(); ++column)
    cells.push_back({Address(static_cast<char>('A' + column), 2), kHeaderTexts[column]});
  if (kinematics.frameRateNote)
    cells.push_back({Address('F', 1), kFrameRateNoteText});

  for (const KinematicsRow& row : kinematics.rows) {
    const int r = row.sheetRow;
    cells.push_back({Address('A', r), row.time});
    cells.push_back({Address('B', r), row.x});
    cells.push_back({Address('C', r), row.y});
    cells.push_back({Address('D', r), row.xMetres});
    cells.push_back({Address('E', r), row.yMetres});
    AddFormula(cells, 'F', 'D', r, row.vx);
    AddFormula(cells, 'G', 'E', r, row.vy);
    AddFormula(cells, 'H', 'F', r, row.ax);
    AddFormula(cells, 'I', 'G', r, row.ay);
  }
  return cells;
}

std::optional<ScatterChart> MotionChart(const Kinematics& kinematics) {
  if (kinematics.rows.empty())
    return std::nullopt;
  ScatterChart chart;
  chart.title = QStringLiteral("Position en fonction du temps");
  chart.xAxisTitle = kHeaderTexts[0];
  chart.yAxisTitle = QStringLiteral("Position (m)");
  chart.xColumn = 'A';
  chart.series = {{'D', 2}, {'E', 2}};
  chart.firstRow = kinematics.rows.front().sheetRow;
  chart.lastRow = kinematics.rows.back().sheetRow;
  chart.anchor = QStringLiteral("K3");
  return chart;
}

}  // namespace mobirel::exporting
