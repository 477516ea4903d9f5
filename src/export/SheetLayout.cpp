#include "export/SheetLayout.h"

#include <algorithm>
#include <cstdint>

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

// The width a PNG file's header gives; empty when the bytes do not start like a PNG file.
std::optional<int> PngWidth(const QByteArray& png) {
  static const QByteArray kSignature("\x89PNG\r\n\x1a\n", 8);
  // Signature, IHDR length (13), "IHDR", then the width as 4 big-endian bytes.
  if (png.size() < 33 || png.left(8) != kSignature || png.mid(12, 4) != "IHDR")
    return std::nullopt;
  std::uint32_t width = 0;
  for (int i = 16; i < 20; ++i)
    width = (width << 8) | static_cast<std::uint8_t>(png[i]);
  if (width == 0 || width > 0x7FFFFFFFu)
    return std::nullopt;
  return static_cast<int>(width);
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

std::optional<SheetPicture> TrajectoryPicture(const QByteArray& png) {
  const std::optional<int> width = PngWidth(png);
  if (!width)
    return std::nullopt;
  SheetPicture picture;
  picture.png = png;
  picture.anchor = QStringLiteral("K35");
  picture.scale = std::min(1.0, static_cast<double>(kTrajectoryPictureMaxWidth) / *width);
  return picture;
}

}  // namespace mobirel::exporting
