// Positions measured to the hundredth of a pixel, as every output gives them: the pixel
// columns, the metres and what follows from them, the CSVs and Regressi's file; a position
// known to the whole pixel only is written as it always was.
#include <gtest/gtest.h>

#include <QString>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "export/AllPointsSheet.h"
#include "export/ClassCsvExport.h"
#include "export/CsvWriter.h"
#include "export/EnergySheet.h"
#include "export/PointsCsv.h"
#include "export/RegressiExport.h"
#include "export/SheetLayout.h"
#include "results/PointsResults.h"
#include "support/WorkbookReadBack.h"

namespace mobirel::exporting {
namespace {

// Four positions at 10 frames/s and 100 px/m: the first and the third with a centre, the
// second and the fourth known to the whole pixel (put there by hand).
Measurement Measured() {
  // Frames 0 to 3 at 10 frames/s stand at 0, 0.1, 0.2 and 0.3 s. The scale points are 100 px
  // apart, which makes 100 px/m once kOneMetre gives that length as 1 m, so 120.35 px becomes
  // 1.2035 m.
  Measurement measurement;
  measurement.timing.frameRate = 10.0;
  measurement.scale = {{0, 0}, {100, 0}};
  // The whole pixel beside a centre differs from it on purpose, as 141 against 140.5: an output
  // that read the pixel where a centre exists would give 1.41 m instead of 1.405 m and fail.
  measurement.points[0].trajectory = {
      {{120, 200}, 0, false, false, FinePoint{120.35, 199.62}},
      {{130, 210}, 1, false, true},
      {{141, 221}, 2, false, false, FinePoint{140.5, 221.25}},
      {{150, 232}, 3, false, true},
  };
  return measurement;
}

// The distance as typed, the last confirmed distance and the locale that reads the text.
const results::ExportInputs kOneMetre{QStringLiteral("1"), 1.0, QLocale::c()};

// EXPECT_TRUE rather than ASSERT_TRUE, since a fatal assertion returns without a value and does
// not compile in a function that returns one.
std::string Csv(const std::vector<results::Kinematics>& points) {
  std::ostringstream out;
  EXPECT_TRUE(WritePointsCsv(out, points));
  return out.str();
}

// Row 0 is the header, so position n of the trajectory is found in row n + 1.
std::vector<QStringList> CsvRows(const std::string& text) {
  return testing::ParseCsv(QString::fromStdString(text));
}

// Exact comparison for the pixels: a centre already at the hundredth must come out as the same
// double as its literal.
TEST(FinePositions, GiveTheCentreToTheHundredthAndTheWholePixelOfAHandPosition) {
  const results::Kinematics kinematics = results::ComputeKinematics(Measured(), kOneMetre);
  ASSERT_EQ(kinematics.rows.size(), 4u);
  EXPECT_EQ(kinematics.rows[0].x, 120.35);
  EXPECT_EQ(kinematics.rows[0].y, 199.62);
  EXPECT_EQ(kinematics.rows[1].x, 130.0);
  EXPECT_EQ(kinematics.rows[2].y, 221.25);
  // The metres follow from the centre, and the velocities from the metres.
  EXPECT_DOUBLE_EQ(kinematics.rows[0].xMetres, 1.2035);
  EXPECT_DOUBLE_EQ(kinematics.rows[2].yMetres, 2.2125);
  // Central difference over the neighbours at 0 and 0.2 s: 0.2015 / 0.2 = 1.0075 m/s. The whole
  // pixels would give (1.41 - 1.2) / 0.2 = 1.05.
  EXPECT_NEAR(std::get<double>(*kinematics.rows[1].vx), (1.405 - 1.2035) / 0.2, 1e-12);
}

TEST(FinePositions, AreRoundedToTheHundredthWhateverTheTrackerHandsOver) {
  Measurement measurement = Measured();
  // One value just under the half hundredth and one just over it: 120.3549 goes down to 120.35 and
  // 199.6251 up to 199.63, so cutting the digits off would fail on y.
  measurement.points[0].trajectory[0].centre = FinePoint{120.3549, 199.6251};
  const results::Kinematics kinematics = results::ComputeKinematics(measurement, kOneMetre);
  EXPECT_EQ(kinematics.rows[0].x, 120.35);
  EXPECT_EQ(kinematics.rows[0].y, 199.63);
}

TEST(FinePositions, StandInThePixelColumnsAsNumbersWithDecimalsAndWholePixelsAsBefore) {
  const std::vector<SheetCell> cells =
      SheetCells(results::ComputeKinematics(Measured(), kOneMetre));
  // Finds a cell by its address. It returns a reference into cells, so the fallback has to be
  // static to outlive the call; a missing address is recorded as a failure before the fallback is
  // returned.
  const auto at = [&cells](const char* address) -> const CellValue& {
    for (const SheetCell& cell : cells)
      if (cell.address == QLatin1String(address))
        return cell.value;
    static const CellValue none;
    ADD_FAILURE() << address << " is not written";
    return none;
  };
  // Row 3 of the sheet holds the first position, so B5 belongs to the third.
  EXPECT_EQ(std::get<double>(at("B3")), 120.35);
  EXPECT_EQ(std::get<double>(at("C3")), 199.62);
  // std::get checks the type as well as the value: it throws if the cell holds 130 as a double, so
  // a hand position has to stay a 16-bit integer cell.
  EXPECT_EQ(std::get<std::int16_t>(at("B4")), 130);
  EXPECT_EQ(std::get<std::int16_t>(at("C4")), 210);
  EXPECT_EQ(std::get<double>(at("B5")), 140.5);
}

TEST(FinePositions, AreWrittenWithTheirDecimalsInEveryCsv) {
  const std::vector<results::Kinematics> one =
      results::ComputePointsKinematics(Measured(), kOneMetre);
  const std::vector<QStringList> rows = CsvRows(Csv(one));
  // The header and four positions; the assertion is fatal because the rows are indexed next.
  ASSERT_EQ(rows.size(), 5u);
  // Time, x and y in pixels, then x and y in metres; the columns after them are not compared here.
  EXPECT_EQ(rows[1].mid(0, 5), QStringList({"0", "120.35", "199.62", "1.2035", "1.9962"}));
  EXPECT_EQ(rows[2].mid(0, 5), QStringList({"0.1", "130", "210", "1.3", "2.1"}));

  // Several points side by side.
  Measurement two = Measured();
  // The second point gets a copy of the first one's trajectory, so both groups of columns must
  // show the same numbers.
  two.points.push_back({Measured().points[0].trajectory});
  const std::vector<QStringList> side =
      CsvRows(Csv(results::ComputePointsKinematics(two, kOneMetre)));
  ASSERT_EQ(side.size(), 5u);
  // The third position: the time stands once, then the four position columns of one point are
  // followed directly by those of the other.
  EXPECT_EQ(side[3].mid(0, 9), QStringList({"0.2", "140.5", "221.25", "1.405", "2.2125", "140.5",
                                            "221.25", "1.405", "2.2125"}));

  // The class CSVs: decimal commas for a spreadsheet, points for Python.
  for (const auto& [style, expected] :
       {std::pair{ClassCsvStyle::Spreadsheet, std::string("0;120,35;199,62;1,2035;1,9962;")},
        std::pair{ClassCsvStyle::Python, std::string("0;120.35;199.62;1.2035;1.9962;")}}) {
    std::ostringstream out;
    ASSERT_TRUE(WriteClassCsv(out, Measured(), kOneMetre, style));
    // The line end in front ties the match to the start of a row. Both styles separate fields with
    // semicolons, and the decimal mark alone tells them apart.
    EXPECT_NE(out.str().find("\r\n" + expected), std::string::npos) << out.str();
  }
}

TEST(FinePositions, GiveRegressiTheMetresOfTheCentre) {
  const Rw3Table table =
      PointsRw3Table(results::ComputePointsKinematics(Measured(), kOneMetre), "v.mp4");
  ASSERT_EQ(table.rows.size(), 4u);
  // A row holds the time, x and y in metres, without pixel columns.
  ASSERT_EQ(table.rows[0].size(), 3u);
  EXPECT_DOUBLE_EQ(*table.rows[0][1], 1.2035);
  EXPECT_DOUBLE_EQ(*table.rows[0][2], 1.9962);
  // A hand position has no centre, so its metres come from the whole pixel: 130 / 100 = 1.3.
  EXPECT_DOUBLE_EQ(*table.rows[1][1], 1.3);
  const QByteArray bytes = Rw3Bytes(table);
  // In the file a value is followed by a space, the last one of the row too, before the line end.
  EXPECT_TRUE(bytes.contains("0 1.2035 1.9962 \r\n")) << bytes.toStdString();
}

TEST(FinePositions, GiveTheSheetOfEveryPointAndTheEnergiesTheMetresOfTheCentre) {
  Measurement two = Measured();
  two.points.push_back({Measured().points[0].trajectory});
  // The potential energy needs a mass; 0.5 enters the expected value below.
  two.points[0].mass = 0.5;
  two.points[1].mass = 0.5;
  const std::vector<results::Kinematics> points = results::ComputePointsKinematics(two, kOneMetre);
  // This sheet gives metres rather than pixels: B3 is an x of the first position, 120.35 px, and
  // E5 a y of the third, 221.25 px.
  for (const SheetCell& cell : AllPointsCells(points)) {
    if (cell.address == QLatin1String("B3")) {
      EXPECT_DOUBLE_EQ(std::get<double>(cell.value), 1.2035);
    }
    if (cell.address == QLatin1String("E5")) {
      EXPECT_DOUBLE_EQ(std::get<double>(cell.value), 2.2125);
    }
  }
  // Epp = m·g·h with h = −y in the screen's frame (y down).
  const std::optional<RowEnergies> energies = KinematicsRowEnergies(points[0], points[0].rows[2]);
  ASSERT_TRUE(energies.has_value());
  // 0.5 · 9.81 · -2.2125 is about -10.852 J; the whole pixel 221 would give about -10.840, far
  // outside the tolerance.
  EXPECT_NEAR(std::get<double>(energies->potential.result), 0.5 * 9.81 * -2.2125, 1e-12);
}

TEST(FinePositions, MoveTheReadoutTimesByTheCentresRow) {
  Measurement measurement = Measured();
  // The readout is in milliseconds and spreads over the picture's 1000 rows, so a position's time
  // depends on its row as well as on its frame.
  measurement.timing.readout = 10.0;
  measurement.shown = ShownPicture{{400, 1000}, 0, false, {400, 1000}};
  const results::Kinematics kinematics = results::ComputeKinematics(measurement, kOneMetre);
  // 10 ms over 1000 rows: 10 µs a row, from the first position's row 199.62.
  EXPECT_NEAR(kinematics.rows[1].time, 0.1 + (210 - 199.62) * 1e-5, 1e-12);
  EXPECT_NEAR(kinematics.rows[2].time, 0.2 + (221.25 - 199.62) * 1e-5, 1e-12);
}

TEST(FinePositions, LeaveAMeasurementWithoutCentresWrittenExactlyAsBefore) {
  Measurement whole = Measured();
  // Without the centres the same trajectory must fall back on its whole pixels: 120 and 200
  // instead of 120.35 and 199.62.
  for (TrackedPoint& point : whole.points[0].trajectory)
    point.centre.reset();
  const std::vector<QStringList> rows =
      CsvRows(Csv(results::ComputePointsKinematics(whole, kOneMetre)));
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[1].mid(0, 3), QStringList({"0", "120", "200"}));
  // Positions start in row 3, so B2 is left out; below it, column B must hold 16-bit integers.
  for (const SheetCell& cell : SheetCells(results::ComputeKinematics(whole, kOneMetre)))
    if (cell.address.startsWith('B') && cell.address != QLatin1String("B2")) {
      EXPECT_TRUE(std::holds_alternative<std::int16_t>(cell.value)) << cell.address.toStdString();
    }
}

}  // namespace
}  // namespace mobirel::exporting
