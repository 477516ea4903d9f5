// The class's frame and the energies as the results carry them: the notes that say the
// frame, where the energies stand on a point's sheet, and the CSV's energy columns.
#include <gtest/gtest.h>

#include <QStringList>
#include <sstream>
#include <string>

#include "export/CsvWriter.h"
#include "export/EnergySheet.h"
#include "export/PointsCsv.h"
#include "export/SheetLayout.h"
#include "results/MotionFit.h"
#include "results/PointsResults.h"

namespace mobirel::exporting {
namespace {

// A ball dropped from (200, 100), 100 px a metre, 25 frames/s.
Measurement Drop(int frames = 8) {
  Measurement measurement;
  measurement.timing.frameRate = 25.0;
  // A stroke of 100 px which kOneMetre declares to be 1 m, so a pixel is a centimetre and the
  // metres expected below are pixel differences divided by 100.
  measurement.scale = {{0, 0}, {100, 0}};
  for (int frame = 0; frame < frames; ++frame) {
    const double t = frame / 25.0;
    // 490.5 is half of 9.81 m/s² at 100 px a metre. Picture rows count downwards, so y grows as
    // the ball falls: 101 on frame 1, 103 on frame 2 and 138 on frame 7, after rounding to whole
    // pixels.
    measurement.points[0].trajectory.push_back(
        {{200, static_cast<std::int16_t>(std::lround(100 + 490.5 * t * t))},
         static_cast<std::int16_t>(frame)});
  }
  return measurement;
}

const results::ExportInputs kOneMetre = {QStringLiteral("1"), 1.0, QLocale::c()};

// One frame of reference and the sentence that the sheet must show for it; the name becomes the
// suffix of the test, so it must be unique and hold only letters, digits or underscores.
struct DirectionRow {
  const char* name;
  ReferenceFrame frame;
  const char* note;
};

class DirectionNoteTest : public testing::TestWithParam<DirectionRow> {};

TEST_P(DirectionNoteTest, SaysWhichWayYPointsInTheChosenFrame) {
  Measurement measurement = Drop();
  measurement.frame = GetParam().frame;
  const results::Kinematics kinematics = results::ComputeKinematics(measurement, kOneMetre);
  const std::vector<SheetCell> cells = ModelCells(kinematics, results::FitMotion(kinematics));
  // The cell is found by its address, so the test does not depend on the order in which ModelCells
  // lists them.
  const auto note = std::find_if(cells.begin(), cells.end(),
                                 [](const SheetCell& cell) { return cell.address == "K33"; });
  // Stops here when no cell stands at K33, since the next line dereferences the iterator.
  ASSERT_NE(note, cells.end());
  EXPECT_EQ(std::get<QString>(note->value), QString::fromUtf8(GetParam().note));
}

// Moving the origin alone keeps the screen's sentence; only yUp turns it over. Once the axes tilt,
// the sentence gives no sign for 2a. The tilted cases go 100 px right and 50 px up from the
// origin, about 26.6°.
INSTANTIATE_TEST_SUITE_P(
    Frames, DirectionNoteTest,
    testing::Values(
        DirectionRow{
            "Screen", {}, "L'axe y est orienté vers le bas de l'écran : une chute donne 2a > 0."},
        DirectionRow{"OriginOnly",
                     {PixelPoint{200, 100}, false, {}},
                     "L'axe y est orienté vers le bas de l'écran : une chute donne 2a > 0."},
        DirectionRow{"YUp",
                     {PixelPoint{200, 100}, true, {}},
                     "L'axe y est orienté vers le haut de l'écran : une chute donne 2a < 0."},
        DirectionRow{
            "TiltedYUp",
            {PixelPoint{200, 100}, true, PixelPoint{300, 50}},
            "Axes inclinés : l'axe y, perpendiculaire à l'axe x, est orienté vers le haut."},
        DirectionRow{
            "TiltedYDown",
            {PixelPoint{200, 100}, false, PixelPoint{300, 50}},
            "Axes inclinés : l'axe y, perpendiculaire à l'axe x, est orienté vers le bas."}),
    [](const testing::TestParamInfo<DirectionRow>& row) { return std::string(row.param.name); });

TEST(ClassResults, GivesTheMetresInTheFrameAndSaysItLastInF1) {
  Measurement measurement = Drop();
  // Forcing the frame rate brings in a note of its own, which shows that the frame's text is
  // appended after it.
  measurement.timing.frameRateForced = true;
  measurement.frame = {PixelPoint{200, 100}, true, {}};
  const results::Kinematics kinematics = results::ComputeKinematics(measurement, kOneMetre);
  EXPECT_EQ(kinematics.note,
            results::kFrameRateNoteText +
                QStringLiteral(" Repère : origine (200 ; 100) px, y vers le haut"));
  // The first find is the origin's own pixel, so both differences are zero and can be compared
  // exactly.
  EXPECT_EQ(kinematics.rows.front().xMetres, 0.0);
  EXPECT_EQ(kinematics.rows.front().yMetres, 0.0);
  // Only the metres follow the frame. The last find keeps its picture row, 138, while its height
  // becomes (100 - 138) / 100 = -0.38 m.
  EXPECT_EQ(kinematics.rows.back().y, measurement.points[0].trajectory.back().position.y);
  EXPECT_DOUBLE_EQ(kinematics.rows.back().yMetres,
                   (100.0 - measurement.points[0].trajectory.back().position.y) / 100.0);
  // A point on the x axis that is the origin itself gives no tilt.
  measurement.frame.xAxisPoint = PixelPoint{200, 100};
  // Two coincident points define no direction, and the angle must then be 0 as if no axis point
  // were given.
  EXPECT_EQ(results::ComputeKinematics(measurement, kOneMetre).frame.xAxisDegrees, 0.0);
}

TEST(ClassResults, GivesEachPointItsOwnMassAndTheCommonFrame) {
  Measurement measurement = Drop();
  // Only the trajectory is handed over, so the added points start with a default mass; the same
  // trajectory serves all three, leaving the mass as their one difference.
  measurement.points.push_back({Drop().points[0].trajectory});
  measurement.points.push_back({Drop().points[0].trajectory});
  measurement.frame = {PixelPoint{10, 20}, true, {}};
  measurement.points[0].mass = 0.5;
  measurement.points[1].mass = -1.0;  // point 2's is no mass, point 3 has none
  const std::vector<results::Kinematics> points =
      results::ComputePointsKinematics(measurement, kOneMetre);
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[0].mass, 0.5);
  EXPECT_FALSE(points[1].mass);
  EXPECT_FALSE(points[2].mass);
  for (const results::Kinematics& point : points)
    EXPECT_EQ(point.frame.origin, (results::PicturePoint{10, 20}));
}

TEST(ClassResults, PutsTheEnergiesBesideTheChartsWithTheMassInACell) {
  Measurement measurement = Drop();
  // Without a mass there is neither a cell nor a chart, not even the headers or the mass label.
  EXPECT_TRUE(EnergyCells(results::ComputeKinematics(measurement, kOneMetre)).empty());
  EXPECT_FALSE(EnergyChart(results::ComputeKinematics(measurement, kOneMetre)));

  measurement.points[0].mass = 0.2;
  measurement.frame = {PixelPoint{200, 100}, true, {}};
  const results::Kinematics kinematics = results::ComputeKinematics(measurement, kOneMetre);
  // Addresses are kept in the order EnergyCells emits them, because the test below reads the first
  // five as the mass label, its value and the three headers.
  QStringList addresses;
  QString formula;
  for (const SheetCell& cell : EnergyCells(kinematics)) {
    addresses << cell.address;
    if (cell.address == "AB4")
      formula = std::get<Formula>(cell.value).text;
  }
  EXPECT_EQ(addresses.mid(0, 5), QStringList({"AA1", "AB1", "AA2", "AB2", "AC2"}));
  // Rows 4 to 9 of the eight have both velocities.
  EXPECT_EQ(addresses.size(), 5 + 3 * 6);
  // Rows 3 and 10 hold the first and last finds, which lack a neighbour on one side and so have no
  // velocity; that leaves 5 + 18 = 23 cells.
  EXPECT_FALSE(addresses.contains("AA3"));
  EXPECT_FALSE(addresses.contains("AA10"));
  // With y up and no tilt, E is already the height. The absolute reference to AB1 lets a mass
  // changed in the sheet reach every row.
  EXPECT_EQ(formula, "=$AB$1*9.81*E4");

  const std::optional<ScatterChart> chart = EnergyChart(kinematics);
  ASSERT_TRUE(chart);
  EXPECT_EQ(chart->anchor, "AE3");
  ASSERT_EQ(chart->series.size(), 3u);
  EXPECT_EQ(chart->series[0].column, SheetColumn::Named("AA"));
  EXPECT_EQ(chart->series[2].column, SheetColumn::Named("AC"));
  // Column indexes count from zero: Z is 25, AA is 26 and AC is 28.
  EXPECT_EQ(chart->series[2].column.index, 28);
  EXPECT_EQ(chart->firstRow, 4);
  EXPECT_EQ(chart->lastRow, 9);
}

// The sheet's Epp, from D and E in a tilted frame, is m·g times the picture's height above
// the origin, whatever way the axes point.
TEST(ClassResults, TakesThePicturesHeightForThePotentialEnergyInATiltedFrame) {
  for (const bool yUp : {true, false}) {
    Measurement measurement = Drop();
    // The fall starts 50 px right of the origin and 30 px above it, so in the tilted axes both
    // coordinates contribute to the height. On frame 1, at row 101, the height is 0.29 m and Epp
    // about 0.569 J, whichever way y points.
    measurement.frame = {PixelPoint{150, 130}, yUp, PixelPoint{250, 80}};
    measurement.points[0].mass = 0.2;
    const results::Kinematics kinematics = results::ComputeKinematics(measurement, kOneMetre);
    int rows = 0;
    for (const results::KinematicsRow& row : kinematics.rows) {
      const std::optional<RowEnergies> energies = KinematicsRowEnergies(kinematics, row);
      if (!energies)
        continue;
      ++rows;
      // This height comes from the picture's pixels, while the energy comes from the rotated
      // metres, so the two routes check each other.
      const double h = results::HeightAboveOrigin(
          kinematics.frame, results::PicturePoint{double(row.x), double(row.y)},
          kinematics.pixelsPerMetre);
      EXPECT_NEAR(std::get<double>(energies->potential.result), 0.2 * 9.81 * h, 1e-12)
          << (yUp ? "y up, frame " : "y down, frame ") << row.frame;
    }
    // Rows without energies are skipped above; the count keeps the test from passing with nothing
    // compared.
    EXPECT_EQ(rows, 6);
  }
}

std::vector<std::string> CsvLines(const std::vector<results::Kinematics>& points) {
  std::ostringstream out;
  EXPECT_TRUE(WritePointsCsv(out, points));
  std::vector<std::string> lines;
  std::string text = out.str();
  // A line counts only once its CRLF is found, so text after the last CRLF is dropped and a
  // missing final line ending shows as a line too few.
  for (std::size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos;
       start = end + 2)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

TEST(ClassResults, WritesEachWeighedPointsEnergiesAfterItsColumnsInTheCsv) {
  Measurement measurement = Drop();
  measurement.points[0].mass = 0.2;
  const results::Kinematics one = results::ComputeKinematics(measurement, kOneMetre);
  std::vector<std::string> lines = CsvLines({one});
  // The header and eight finds.
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_TRUE(lines[0].ends_with(",Ay (m/s²),Ec(J),Epp(J),Em(J)")) << lines[0];
  // The first find has no velocity, so its three energy fields stay empty but keep their commas.
  EXPECT_TRUE(lines[1].ends_with(",,,")) << lines[1];
  const std::optional<RowEnergies> energies = KinematicsRowEnergies(one, one.rows[1]);
  ASSERT_TRUE(energies);
  EXPECT_TRUE(lines[2].ends_with("," + CsvComputed(energies->mechanical.result))) << lines[2];

  measurement.points.resize(1);
  // Five finds against eight: the last three lines have nothing to show for the second point.
  measurement.points.push_back({Drop(5).points[0].trajectory});
  // A mass of zero counts as none, so the first point gets no energy columns and only the P2 ones
  // appear in the header.
  measurement.points[0].mass = 0.0;
  measurement.points[1].mass = 0.3;
  lines = CsvLines(results::ComputePointsKinematics(measurement, kOneMetre));
  EXPECT_EQ(lines[0],
            "Temps(s),Position x(pixels),Position y (pixels),Position x(m),Position y (m),"
            "P2 Position x(pixels),P2 Position y (pixels),P2 Position x(m),P2 Position y (m),"
            "P2 Ec(J),P2 Epp(J),P2 Em(J)");
  // Twelve columns need eleven separators on every line, including those past the second point's
  // last find, or its fields would shift.
  for (const std::string& line : lines)
    EXPECT_EQ(std::count(line.begin(), line.end(), ','), 11) << line;
}

}  // namespace
}  // namespace mobirel::exporting
