/*
 * Turns one point's computed motion into a plain description of its sheet: lists of addressed
 * cells, charts, a picture and column widths, none of which touches a spreadsheet. Values derived
 * from other cells go in as formulas paired with the result already computed from the same data,
 * so both must describe the same quantity. Data rows start under the two frozen rows, and
 * SheetRowOf turns a results index into a sheet row for cells, chart ranges and fits alike. The
 * fitted model stands apart, at fixed rows beside the data.
 */
#include "export/SheetLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "results/PointsResults.h"

namespace mobirel::exporting {

namespace {

// The column is one letter, so columns after Z cannot be written this way; ('F', 12) gives "F12".
QString Address(char column, int row) {
  return QLatin1Char{column} + QString::number(row);
}

// Without a result no cell is added at all: the place stays blank, and a chart over that column
// shows a gap there.
void AddFormula(std::vector<SheetCell>& cells, char column, char source, int row,
                const std::optional<results::Computed>& result) {
  if (result)
    cells.push_back(
        {Address(column, row), Formula{CentralDifferenceFormula(source, row), *result}});
}

// The width a PNG file's header gives; empty when the bytes do not start like a PNG file.
std::optional<int> PngWidth(const QByteArray& png) {
  // The 33 bytes required below are these 8 plus the whole IHDR chunk: 4 for its length, 4 for its
  // name, 13 of data and 4 of checksum.
  static const QByteArray kSignature("\x89PNG\r\n\x1a\n", 8);
  // Signature, IHDR length (13), "IHDR", then the width as 4 big-endian bytes.
  if (png.size() < 33 || png.left(8) != kSignature || png.mid(12, 4) != "IHDR")
    return std::nullopt;
  // Each byte pushes the earlier ones up by 8 bits: 00 00 02 80 gives 2 * 256 + 128 = 640. The
  // cast to an unsigned byte matters where char is signed, as 0x80 would otherwise extend its sign
  // over the higher bits.
  std::uint32_t width = 0;
  for (int i = 16; i < 20; ++i)
    width = (width << 8) | static_cast<std::uint8_t>(png[i]);
  // Zero would end up as a divisor in TrajectoryPicture, and a larger value would not fit the int
  // returned.
  if (width == 0 || width > 0x7FFFFFFFu)
    return std::nullopt;
  return static_cast<int>(width);
}

// A pixel column's cell: a whole pixel as the 16-bit number it always was, a centre known
// to the hundredth as a number with its decimals.
CellValue PixelCell(double value) {
  // The range is tested before the cast because converting a double that does not fit is
  // undefined. So 412.0 becomes the integer 412, while 412.25 and 40000.0 stay doubles, as does a
  // NaN, which equals nothing.
  if (value == std::trunc(value) && value >= -32768.0 && value <= 32767.0)
    return static_cast<std::int16_t>(value);
  return value;
}

}  // namespace

std::vector<SheetCell> SheetCells(const results::Kinematics& kinematics) {
  std::vector<SheetCell> cells;
  cells.reserve(11 + 9 * kinematics.rows.size());
  cells.push_back({Address('A', 1), results::kTitleText});
  for (std::size_t column = 0; column < results::kHeaderTexts.size(); ++column)
    cells.push_back({Address(static_cast<char>('A' + column), 2), results::kHeaderTexts[column]});
  if (!kinematics.note.isEmpty())
    cells.push_back({Address('F', 1), kinematics.note});

  for (std::size_t i = 0; i < kinematics.rows.size(); ++i) {
    const results::KinematicsRow& row = kinematics.rows[i];
    // Index 0 lands on row 3, so 30 results fill rows 3 to 32.
    const int r = SheetRowOf(i);
    cells.push_back({Address('A', r), row.time});
    cells.push_back({Address('B', r), PixelCell(row.x)});
    cells.push_back({Address('C', r), PixelCell(row.y)});
    cells.push_back({Address('D', r), row.xMetres});
    cells.push_back({Address('E', r), row.yMetres});
    AddFormula(cells, 'F', 'D', r, row.vx);
    AddFormula(cells, 'G', 'E', r, row.vy);
    AddFormula(cells, 'H', 'F', r, row.ax);
    AddFormula(cells, 'I', 'G', r, row.ay);
  }
  // The remark column is there only when it says something: a sheet without doubtful or
  // corrected positions stays as it always was.
  const auto remarked = [](const results::KinematicsRow& row) {
    return row.doubtful || row.corrected;
  };
  if (std::any_of(kinematics.rows.begin(), kinematics.rows.end(), remarked)) {
    cells.push_back({Address('J', 2), results::kRemarkHeaderText});
    for (std::size_t i = 0; i < kinematics.rows.size(); ++i) {
      const results::KinematicsRow& row = kinematics.rows[i];
      // A row that is both corrected and doubtful gets the corrected text alone, since this test
      // comes first.
      if (row.corrected)
        cells.push_back({Address('J', SheetRowOf(i)), results::kCorrectedText});
      else if (row.doubtful)
        cells.push_back({Address('J', SheetRowOf(i)), results::kDoubtfulText});
    }
  }
  return cells;
}

namespace {

// A chart of columns against the times of column A over sheet rows first..last; each
// series is named by its header in row 2.
ScatterChart TimeChart(const QString& title, const QString& yAxisTitle,
                       std::vector<ScatterChart::Series> series, int firstRow, int lastRow,
                       const QString& anchor) {
  ScatterChart chart;
  chart.title = title;
  chart.xAxisTitle = results::kHeaderTexts[0];
  chart.yAxisTitle = yAxisTitle;
  // Series written as {'D', 2} leave their own x column at 0, which makes them use this one.
  chart.xColumn = 'A';
  chart.series = std::move(series);
  chart.firstRow = firstRow;
  chart.lastRow = lastRow;
  chart.anchor = anchor;
  return chart;
}

}  // namespace

std::optional<ScatterChart> MotionChart(const results::Kinematics& kinematics) {
  // This test must come before size() - 1 is taken, which would wrap round on an empty vector.
  if (kinematics.rows.empty())
    return std::nullopt;
  return TimeChart(QStringLiteral("Position en fonction du temps"), QStringLiteral("Position (m)"),
                   {{'D', 2}, {'E', 2}}, SheetRowOf(0), SheetRowOf(kinematics.rows.size() - 1),
                   QStringLiteral("K3"));
}

std::optional<SheetPicture> TrajectoryPicture(const QByteArray& png) {
  const std::optional<int> width = PngWidth(png);
  if (!width)
    return std::nullopt;
  SheetPicture picture;
  picture.png = png;
  picture.anchor = QStringLiteral("K35");
  // PngWidth never returns 0, so the division holds. A picture 1280 pixels wide gets 0.5, and one
  // of 320 gets 1.0 instead of 2.0. The cast keeps this from being an integer division, which
  // would give 0 for 1280.
  picture.scale = std::min(1.0, static_cast<double>(kTrajectoryPictureMaxWidth) / *width);
  return picture;
}

std::optional<ScatterChart> VelocityChart(const results::Kinematics& kinematics) {
  const std::size_t n = kinematics.rows.size();
  // With three rows the range is the single sheet row 4; with 30 it is 4 to 31. The test also
  // keeps n - 2 from wrapping round.
  if (n < 3)
    return std::nullopt;
  // Velocities stand on the rows between the first and the last.
  return TimeChart(QStringLiteral("Vitesse en fonction du temps"), QStringLiteral("Vitesse (m/s)"),
                   {{'F', 2}, {'G', 2}}, SheetRowOf(1), SheetRowOf(n - 2), QStringLiteral("S3"));
}

namespace {

// Where the model block stands.
constexpr char kLabelColumn = 'K';
constexpr char kValueColumn = 'O';
constexpr char kErrorColumn = 'P';
// These rows do not depend on the number of data rows. The block ends at row 34, directly above
// the trajectory picture anchored at K35, so a line added to it needs that anchor moved as well.
constexpr int kTitleRow = 20;
constexpr int kPointsRow = 21;
constexpr int kSpanRow = 22;
constexpr int kLineHeadRow = 24;
constexpr int kLineFirstRow = 25;
constexpr int kLineResidualRow = 26;
constexpr int kParabolaHeadRow = 27;
// Four lines start here: a, b, c and 2a take rows 28 to 31, which puts the residual at 32.
constexpr int kParabolaFirstRow = 28;
constexpr int kParabolaResidualRow = 32;
constexpr int kDirectionRow = 33;
constexpr int kMisfitRow = 34;

const QString kCountFormat = QStringLiteral("0");
const QString kValueFormat = QStringLiteral("0.000");
const QString kErrorFormat = QStringLiteral("0.0000");
const QString kResidualFormat = QStringLiteral("0.00");

// "D3:D32" for the data rows 3 to `lastRow`.
QString DataRange(char column, int lastRow) {
  // The literal 3 must stay equal to SheetRowOf(0): if kFrozenRows changes, the fits would
  // otherwise cover other rows than the data.
  const QString c(QLatin1Char{column});
  return c + QStringLiteral("3:") + c + QString::number(lastRow);
}

// LINEST(values, times) for a line, or against times to the powers 1 and 2 for a
// parabola; with its statistics when `statistics`, so that row 2 holds the standard
// errors. The coefficients come highest power first.
QString Linest(char valueColumn, int lastRow, bool parabola, bool statistics) {
  // A parabola on column E down to row 32 with statistics gives
  // "LINEST(E3:E32,A3:A32^{1,2},TRUE,TRUE)". The array constant turns the one column of times into
  // two, t and t². The first TRUE keeps the constant term fitted, the second asks for the
  // statistics rows.
  QString text = QStringLiteral("LINEST(") + DataRange(valueColumn, lastRow) + QLatin1Char(',') +
                 DataRange('A', lastRow);
  if (parabola)
    text += QStringLiteral("^{1,2}");
  if (statistics)
    text += QStringLiteral(",TRUE,TRUE");
  return text + QLatin1Char(')');
}

// "=INDEX(LINEST(…),row,column)", times `factor` when it is not 1.
QString LinestItem(char valueColumn, int lastRow, bool parabola, int row, int column,
                   int factor = 1) {
  // Row 1, the coefficients, exists without statistics; the rows below it are there only when they
  // are requested.
  const bool statistics = row > 1;
  QString text = QStringLiteral("=");
  if (factor != 1)
    text += QString::number(factor) + QLatin1Char('*');
  return text + QStringLiteral("INDEX(") + Linest(valueColumn, lastRow, parabola, statistics) +
         QLatin1Char(',') + QString::number(row) + QLatin1Char(',') + QString::number(column) +
         QLatin1Char(')');
}

// "=INDEX(LINEST(…,TRUE,TRUE),3,2)": the standard error of the estimate, the residuals'
// standard deviation in metres, times the pixels per metre.
QString LinestResidualPixels(char valueColumn, int lastRow, bool parabola, double pixelsPerMetre) {
  // Row 3 belongs to the statistics, hence the fixed true.
  QString text = QStringLiteral("=INDEX(") + Linest(valueColumn, lastRow, parabola, true) +
                 QStringLiteral(",3,2)");
  if (pixelsPerMetre != 1.0)
    text += QLatin1Char('*') + FormulaNumber(pixelsPerMetre);
  return text;
}

// Appends the model's cells to a vector it holds by reference, which must outlive it. Cells are
// added in the order of the calls, and nothing checks whether an address was already used.
class ModelBlock {
 public:
  explicit ModelBlock(std::vector<SheetCell>& cells) : cells_(cells) {}

  void Text(char column, int row, const QString& text) {
    cells_.push_back({QLatin1Char{column} + QString::number(row), text});
  }
  // The formula and `result` are stored side by side without being compared, so the caller must
  // pass the value that the formula yields.
  void Number(char column, int row, const QString& formula, double result, const QString& format) {
    cells_.push_back(
        {QLatin1Char{column} + QString::number(row), Formula{formula, result, format}});
  }
  // A label in K, its value in O and, when given, its standard error in P.
  void Line(int row, const QString& label, const QString& value, double result,
            const QString& error = {}, double errorResult = 0.0) {
    // An empty `error` leaves P blank and ignores `errorResult`, as for the parabola's b and c.
    Text(kLabelColumn, row, label);
    Number(kValueColumn, row, value, result, kValueFormat);
    if (!error.isEmpty())
      Number(kErrorColumn, row, error, errorResult, kErrorFormat);
  }
  // A label in K and a residual in pixels in O.
  void Residual(int row, const QString& label, const QString& formula, double result) {
    Text(kLabelColumn, row, label);
    Number(kValueColumn, row, formula, result, kResidualFormat);
  }
  void Heading(int row, const QString& title) {
    Text(kLabelColumn, row, title);
    Text(kValueColumn, row, QStringLiteral("Valeur"));
    Text(kErrorColumn, row, QStringLiteral("Incertitude-type"));
  }

 private:
  std::vector<SheetCell>& cells_;
};

// What stands instead of a fit that cannot be given.
QString WithoutFit(int points, int needed) {
  // With enough points, a missing fit is put down to the times.
  if (points < needed)
    return QStringLiteral("Trop peu de points pour cet ajustement : il en faut %1 au moins.")
        .arg(needed);
  return QStringLiteral("Ajustement impossible : les temps ne sont pas assez distincts.");
}

}  // namespace

// Any tilt is handled first and its texts give no sign for 2a, because y is then no longer the
// vertical of the screen.
QString DirectionNoteText(const results::FrameOfReference& frame) {
  if (frame.xAxisDegrees != 0.0)
    return frame.yUp ? QStringLiteral(
                           "Axes inclinés : l'axe y, perpendiculaire à l'axe x, est "
                           "orienté vers le haut.")
                     : QStringLiteral(
                           "Axes inclinés : l'axe y, perpendiculaire à l'axe x, est "
                           "orienté vers le bas.");
  if (frame.yUp)
    return QStringLiteral("L'axe y est orienté vers le haut de l'écran : une chute donne 2a < 0.");
  return QStringLiteral("L'axe y est orienté vers le bas de l'écran : une chute donne 2a > 0.");
}

std::vector<SheetCell> ModelCells(const results::Kinematics& kinematics,
                                  const results::MotionModel& model) {
  std::vector<SheetCell> cells;
  if (kinematics.rows.empty())
    return cells;
  const int last = SheetRowOf(kinematics.rows.size() - 1);
  const int rows = static_cast<int>(kinematics.rows.size());
  // A negative scale would turn a standard deviation negative.
  const double pixels = std::fabs(kinematics.pixelsPerMetre);
  ModelBlock block(cells);

  block.Text(kLabelColumn, kTitleRow,
             QStringLiteral("Modèle ajusté aux positions suivies (moindres carrés)"));
  block.Text(kLabelColumn, kPointsRow, QStringLiteral("Nombre de points"));
  block.Number(kValueColumn, kPointsRow, QStringLiteral("=COUNT(") + DataRange('A', last) + ')',
               model.points, kCountFormat);
  block.Text(kLabelColumn, kSpanRow, QStringLiteral("Durée ajustée (s)"));
  block.Number(kValueColumn, kSpanRow,
               QStringLiteral("=MAX(") + DataRange('A', last) + QStringLiteral(")-MIN(") +
                   DataRange('A', last) + ')',
               model.span, kValueFormat);

  const QString lineTitle = QStringLiteral("Mouvement horizontal : x(t) = a·t + b");
  if (const std::optional<results::LineFit>& line = model.horizontal) {
    block.Heading(kLineHeadRow, lineTitle);
    // In LINEST's result, item (1,1) is the slope and (2,1) its standard error. The intercept b is
    // fitted too but gets no line.
    block.Line(kLineFirstRow, QStringLiteral("Vitesse horizontale (m/s)"),
               LinestItem('D', last, false, 1, 1), line->slope, LinestItem('D', last, false, 2, 1),
               line->slopeError);
    // The model's own figure in pixels is preferred; failing that, metres are converted: 0.004 m
    // at 250 pixels per metre is 1 pixel.
    block.Residual(kLineResidualRow, kLineResidualLabel,
                   LinestResidualPixels('D', last, false, pixels),
                   model.horizontalResidualPixels.value_or(line->residual * pixels));
  } else {
    block.Text(kLabelColumn, kLineHeadRow, lineTitle);
    block.Text(kLabelColumn, kLineFirstRow, WithoutFit(rows, results::kLineFitPoints));
  }

  const QString parabolaTitle = QStringLiteral("Mouvement vertical : y(t) = a·t² + b·t + c");
  if (const std::optional<results::ParabolaFit>& parabola = model.vertical) {
    block.Heading(kParabolaHeadRow, parabolaTitle);
    // Highest power first means that columns 1, 2 and 3 of the coefficients are a, b and c.
    block.Line(kParabolaFirstRow, QStringLiteral("a (m/s²)"), LinestItem('E', last, true, 1, 1),
               parabola->a, LinestItem('E', last, true, 2, 1), parabola->aError);
    block.Line(kParabolaFirstRow + 1, QStringLiteral("b (m/s)"), LinestItem('E', last, true, 1, 2),
               parabola->b);
    block.Line(kParabolaFirstRow + 2, QStringLiteral("c (m)"), LinestItem('E', last, true, 1, 3),
               parabola->c);
    // The second derivative of a·t² + b·t + c is 2a, so the value and its standard error are both
    // doubled: a = -4.9 shows -9.8.
    block.Line(kParabolaFirstRow + 3, QStringLiteral("Accélération verticale 2a (m/s²)"),
               LinestItem('E', last, true, 1, 1, 2), 2.0 * parabola->a,
               LinestItem('E', last, true, 2, 1, 2), 2.0 * parabola->aError);
    block.Residual(kParabolaResidualRow, kParabolaResidualLabel,
                   LinestResidualPixels('E', last, true, pixels),
                   model.verticalResidualPixels.value_or(parabola->residual * pixels));
  } else {
    block.Text(kLabelColumn, kParabolaHeadRow, parabolaTitle);
    block.Text(kLabelColumn, kParabolaFirstRow, WithoutFit(rows, results::kParabolaFitPoints));
  }
  block.Text(kLabelColumn, kDirectionRow, DirectionNoteText(kinematics.frame));
  // Decided once from `model`: unlike the numbers above, this text does not follow later changes
  // to the data cells.
  if (results::ModelMisfits(model))
    block.Text(kLabelColumn, kMisfitRow, kMisfitNoteText);
  return cells;
}

std::vector<ColumnWidth> ColumnWidths() {
  // A header of 12 characters gives 9.6, rounded up to 10, plus 2: a width of 12.
  std::vector<ColumnWidth> widths;
  // A width counts the default font's widest digit; its letters, spaces and brackets
  // are narrower, about four fifths of that on average, and two more leave a margin.
  for (std::size_t column = 0; column < results::kHeaderTexts.size(); ++column)
    widths.push_back(
        {static_cast<char>('A' + column),
         std::ceil(0.8 * static_cast<double>(results::kHeaderTexts[column].size())) + 2.0});
  widths.push_back({kValueColumn, 12.0});
  // Matches the rule above for the 16 characters of "Incertitude-type": 12.8, rounded up to 13,
  // plus 2.
  widths.push_back({kErrorColumn, 15.0});
  return widths;
}

// `row` must be a reference to an element of kinematics.rows itself, not to a copy, because its
// index comes from subtracting addresses: the third element gives 2, hence sheet row 5.
int SheetRowOf(const results::Kinematics& kinematics, const results::KinematicsRow& row) {
  return SheetRowOf(static_cast<std::size_t>(&row - kinematics.rows.data()));
}

}  // namespace mobirel::exporting
