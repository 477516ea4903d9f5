// The results of several markers and of hand corrections: the points' common times, the
// remark column and F1, the CSV side by side, and the sheets the workbook is given.
#include <gtest/gtest.h>

#include <QLocale>
#include <QStringList>
#include <optional>
#include <sstream>
#include <vector>

#include "export/AllPointsSheet.h"
#include "export/CsvWriter.h"
#include "export/PngImage.h"
#include "export/PointsCsv.h"
#include "export/RecordingSpreadsheet.h"
#include "export/SheetLayout.h"
#include "export/WorkbookExport.h"
#include "results/PointsResults.h"

namespace mobirel::exporting {
namespace {

// A trajectory found in `frames`, moving 10 px right and 5 px down a frame from `start`.
Trajectory Found(PixelPoint start, const std::vector<std::int16_t>& frames) {
  // The displacement is multiplied by the frame number itself, not by the index in the list: from
  // (100, 200), frame 2 gives (120, 210) even when it is the first position. A frame left out
  // therefore leaves a jump in position as well as in time.
  Trajectory trajectory;
  for (const std::int16_t frame : frames)
    trajectory.push_back({{static_cast<std::int16_t>(start.x + 10 * frame),
                           static_cast<std::int16_t>(start.y + 5 * frame)},
                          frame});
  return trajectory;
}

// 25 frames/s, 50 px a metre (P1 (10, 10), P2 (40, 50), distance 1). Point 1 in frames 2
// to 6; point 2 from frame 1 on, lost in frames 3 and 6.
Measurement TwoPoints() {
  Measurement measurement;
  measurement.timing.frameRate = 25.0;
  // The scale ends differ by 30 px across and 40 px down, so they are 50 px apart and metres are
  // pixels over 50.
  measurement.scale = {{10, 10}, {40, 50}};
  measurement.points[0].trajectory = Found({100, 200}, {2, 3, 4, 5, 6});
  measurement.points.push_back({Found({300, 100}, {1, 2, 4, 5})});
  return measurement;
}

std::vector<double> Times(const results::Kinematics& kinematics) {
  std::vector<double> times;
  for (const results::KinematicsRow& row : kinematics.rows)
    times.push_back(row.time);
  return times;
}

// The size assertion leaves this helper before the loop can index past the shorter list. It
// returns only from the helper, so the calling test goes on to its next check.
void ExpectTimes(const results::Kinematics& kinematics, const std::vector<double>& expected) {
  const std::vector<double> times = Times(kinematics);
  ASSERT_EQ(times.size(), expected.size());
  for (std::size_t i = 0; i < times.size(); ++i)
    EXPECT_NEAR(times[i], expected[i], 1e-12) << "row " << i;
}

TEST(PointsResults, EveryPointsTimesCountFromTheFirstFrameAnyMarkerWasFoundIn) {
  // Pictures 0 to 7 of a video that keeps each one's time.
  const std::vector<double> uneven = {10.0, 10.03, 10.07, 10.1, 10.16, 10.2, 10.25, 10.31};
  // The defaults describe TwoPoints as it stands, so a case names only what it changes besides its
  // expected times. With point 1 first, for example, frame 7 of point 2 is (7 - 2) / 25 = 0.2 s,
  // while an empty second trajectory leaves the origin at frame 2.
  struct Case {
    const char* name;
    std::vector<double> positionTimes = {};
    std::optional<double> captureRate = std::nullopt;
    std::vector<std::int16_t> secondFrames = {1, 2, 4, 5};
    std::vector<double> first;
    std::vector<double> second;
  };
  const Case cases[] = {
      {.name = "frames at the rate, point 2 first",
       .first = {0.04, 0.08, 0.12, 0.16, 0.2},
       .second = {0, 0.04, 0.12, 0.16}},
      {.name = "picture times, point 2 first",
       .positionTimes = uneven,
       .first = {0.04, 0.07, 0.13, 0.17, 0.22},
       .second = {0, 0.04, 0.13, 0.17}},
      {.name = "slow motion: 25 frames/s captured at 100",
       .captureRate = 100,
       .first = {0.01, 0.02, 0.03, 0.04, 0.05},
       .second = {0, 0.01, 0.03, 0.04}},
      {.name = "point 1 first: its times as alone",
       .secondFrames = {4, 5, 7},
       .first = {0, 0.04, 0.08, 0.12, 0.16},
       .second = {0.08, 0.12, 0.2}},
      {.name = "point 2 never found",
       .secondFrames = {},
       .first = {0, 0.04, 0.08, 0.12, 0.16},
       .second = {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh measurement, so picture times or a capture rate set by one
    // case cannot leak into the next.
    Measurement measurement = TwoPoints();
    measurement.timing.positionTimes = c.positionTimes;
    measurement.timing.captureRate = c.captureRate;
    measurement.points[1].trajectory = Found({300, 100}, c.secondFrames);
    const std::vector<results::Kinematics> points =
        results::ComputePointsKinematics(measurement, {});
    ASSERT_EQ(points.size(), 2u);
    ExpectTimes(points[0], c.first);
    ExpectTimes(points[1], c.second);
  }
}

// Turns the written bytes into text, read as UTF-8, and also fails the calling test if the writer
// reports a failure.
QString CsvOf(const std::vector<results::Kinematics>& points) {
  std::ostringstream out;
  EXPECT_TRUE(WritePointsCsv(out, points));
  return QString::fromStdString(out.str());
}

TEST(PointsResults, OneMarkerGivesExactlyItsOwnResults) {
  struct Case {
    const char* name;
    Measurement measurement;
  };
  Measurement late = TwoPoints();
  // Only the point starting in frame 2 remains, so nothing in the measurement begins at an earlier
  // frame.
  late.points.resize(1);
  Measurement timed = late;
  timed.timing.positionTimes = {10.0, 10.03, 10.07, 10.1, 10.16, 10.2, 10.25, 10.31};
  const Case cases[] = {{"frames from frame 2", late}, {"picture times", timed}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<results::Kinematics> points =
        results::ComputePointsKinematics(c.measurement, {});
    ASSERT_EQ(points.size(), 1u);
    // With a single marker no common origin is set, so the times count from its own first
    // position: frame 2 is at 0, not at 0.08. The side by side CSV must then match the single
    // point CSV byte for byte.
    EXPECT_FALSE(results::PointMeasurement(c.measurement, 0).timeOrigin.has_value());
    std::ostringstream alone;
    ASSERT_TRUE(WriteCsv(alone, results::ComputeKinematics(c.measurement, {})));
    EXPECT_EQ(CsvOf(points).toStdString(), alone.str());
    EXPECT_EQ(points[0].rows.front().time, 0.0);
  }
}

TEST(PointsResults, TakesNoMoreThanFourMarkersAndNothingBeyondThem) {
  Measurement measurement = TwoPoints();
  // Shrinking to one point first matters because resize fills only the places it adds. Places 1 to
  // 5 become copies of the same short trajectory, giving six markers where four are accepted.
  measurement.points.resize(1);
  measurement.points.resize(6, {Found({0, 0}, {0, 1})});
  EXPECT_EQ(results::MarkerCount(measurement), kMaxMarkers);
  EXPECT_EQ(results::ComputePointsKinematics(measurement, {}).size(), 4u);
  // An index past the accepted markers yields a measurement whose trajectory is empty, rather than
  // reading outside the list.
  EXPECT_TRUE(results::PointMeasurement(measurement, 7).points[0].trajectory.empty());
  EXPECT_EQ(PointSheetName(2), "Point 2");
  // The earliest frame comes from a further marker, found in frame 0, although point 1 starts only
  // in frame 2. A measurement without positions has no first frame at all.
  EXPECT_EQ(results::FirstFrameOfAnyMarker(measurement), std::optional<std::int16_t>(0));
  EXPECT_EQ(results::FirstFrameOfAnyMarker(Measurement{}), std::nullopt);
}

TEST(PointsCsv, PutsThePointsSideBySideOnEveryFrameAnyWasFoundIn) {
  const QStringList lines = CsvOf(results::ComputePointsKinematics(TwoPoints(), {})).split("\r\n");
  // Frame 1 opens the table at time 0 with point 2 at (310, 105), or 6.2 and 2.1 m. Frames 3 and
  // 6, where point 2 is lost, end in four empty fields. The last empty string comes from splitting
  // after the final line ending, so it also checks that the last record is terminated.
  const QStringList expected = {
      "Temps(s),Position x(pixels),Position y (pixels),Position x(m),Position y (m),"
      "P2 Position x(pixels),P2 Position y (pixels),P2 Position x(m),P2 Position y (m)",
      "0,,,,,310,105,6.2,2.1",
      "0.04,120,210,2.4,4.2,320,110,6.4,2.2",
      "0.08,130,215,2.6,4.3,,,,",
      "0.12,140,220,2.8,4.4,340,120,6.8,2.4",
      "0.16,150,225,3,4.5,350,125,7,2.5",
      "0.2,160,230,3.2,4.6,,,,",
      "",
  };
  EXPECT_EQ(lines, expected);

  std::ostringstream failing;
  // A stream that is already bad accepts no output, so the writer has to report the failure
  // through its return value.
  failing.setstate(std::ios::badbit);
  EXPECT_FALSE(WritePointsCsv(failing, results::ComputePointsKinematics(TwoPoints(), {})));
}

// Under a sensor's readout each point's time is moved by its own row; the shared time of
// a frame is its picture's.
TEST(PointsCsv, GivesEachFrameItsPicturesTimeUnderAReadout) {
  Measurement measurement = TwoPoints();
  measurement.timing.readout = 10;
  measurement.shown = ShownPicture{{800, 400}, 0, false, {800, 400}};
  const std::vector<results::Kinematics> points = results::ComputePointsKinematics(measurement, {});
  const std::vector<results::PointsLine> lines = results::PointsLines(points);
  ASSERT_EQ(lines.size(), 6u);
  const results::PointsLine& both = lines[1];
  ASSERT_NE(both.rows[0], nullptr);
  ASSERT_NE(both.rows[1], nullptr);
  EXPECT_NEAR(both.time, 0.04, 1e-12);
  EXPECT_EQ(both.rows[0]->pictureTime, both.rows[1]->pictureTime);
  EXPECT_NE(lines[3].rows[0]->time, lines[3].rows[0]->pictureTime) << "the readout moved it";
  const QStringList csv = CsvOf(points).split("\r\n");
  // The heading is csv[0], so csv[4] belongs to lines[3], which is frame 4: (4 - 1) / 25 = 0.12 s.
  // The CSV shows this shared time although the row's own time was moved.
  EXPECT_TRUE(csv[4].startsWith("0.12,")) << csv[4].toStdString();
}

// Column J and F1 of a point's sheet: a corrected row says "corrigé", a doubtful one
// "douteux"; F1 counts both, the corrected after the doubtful.
TEST(PointsSheet, MarksCorrectedRowsInTheRemarkColumnAndCountsThemInF1) {
  struct Case {
    const char* name;
    // Both lists hold indexes into the trajectory, and index i is shown in sheet row i + 3, so
    // index 2 appears as J5. With no marks, even the heading in J2 is left out. An index in both
    // lists counts as corrected only.
    std::vector<int> doubtful;
    std::vector<int> corrected;
    QString note;
    QStringList remarks;
  };
  const Case cases[] = {
      {"neither", {}, {}, {}, {}},
      {"one corrected", {}, {2}, "1 points corrigés", {"J2 Remarque", "J5 corrigé"}},
      {"doubtful and corrected",
       {0, 4},
       {1, 3},
       "2 points douteux 2 points corrigés",
       {"J2 Remarque", "J3 douteux", "J4 corrigé", "J6 corrigé", "J7 douteux"}},
      {"a corrected row is never doubtful",
       {2},
       {2},
       "1 points corrigés",
       {"J2 Remarque", "J5 corrigé"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Measurement measurement = TwoPoints();
    measurement.points.resize(1);
    for (const int i : c.doubtful)
      measurement.points[0].trajectory[static_cast<std::size_t>(i)].doubtful = true;
    for (const int i : c.corrected)
      measurement.points[0].trajectory[static_cast<std::size_t>(i)].corrected = true;
    EXPECT_EQ(results::CorrectedPoints(measurement.points[0].trajectory),
              static_cast<int>(c.corrected.size()));
    QString note;
    QStringList remarks;
    for (const SheetCell& cell : SheetCells(results::ComputeKinematics(measurement, {}))) {
      // The pointer is null for cells holding numbers or formulas. It is dereferenced only for F1
      // and column J, whose values are text.
      const QString* text = std::get_if<QString>(&cell.value);
      if (cell.address == "F1")
        note = *text;
      else if (cell.address.startsWith('J'))
        remarks << cell.address + ' ' + *text;
    }
    EXPECT_EQ(note, c.note);
    EXPECT_EQ(remarks, c.remarks);
  }
}

QStringList Steps(const RecordingSpreadsheet& sheet) {
  return QStringList(sheet.steps.begin(), sheet.steps.end());
}

// One overload for each kind of value a cell can hold, so a new kind will not slip through
// unnoticed. Twelve significant digits hide the binary noise of a double, so 3 / 25 reads as 0.12,
// and a formula is shown by its text rather than its result.
QString Shown(const CellValue& value) {
  struct {
    QString operator()(const QString& text) const { return text; }
    QString operator()(std::int16_t number) const { return QString::number(number); }
    QString operator()(double number) const { return QString::number(number, 'g', 12); }
    QString operator()(const Formula& formula) const { return formula.text; }
  } shown;
  return std::visit(shown, value);
}

// Recorded cells and laid out cells are different types. These two overloads bring both to the
// same "address value" strings, so lists can be compared directly, order included.
QStringList Described(const std::vector<RecordingSpreadsheet::Cell>& cells) {
  QStringList described;
  for (const auto& cell : cells)
    described << cell.address + ' ' + Shown(cell.value);
  return described;
}

QStringList Described(const std::vector<SheetCell>& cells) {
  QStringList described;
  for (const auto& cell : cells)
    described << cell.address + ' ' + Shown(cell.value);
  return described;
}

TEST(PointsWorkbook, GivesEachFurtherPointItsSheetThenOneWithEveryPoint) {
  const QByteArray png = EncodePng(2, 2, std::vector<PixelValue>(4, 0x00ff0000u));
  RecordingSpreadsheet sheet;
  ASSERT_EQ(ExportWorkbook(TwoPoints(), {}, sheet, png).status, ExportStatus::Shown);
  const QStringList pointSteps = {"freeze 2 rows", "chart", "chart", "picture"};
  // The first point uses the sheet a new workbook already has, so only the further sheets are
  // added by name. "let go" must come last, once every sheet is filled.
  QStringList steps = {"create", "visible", "add workbook", "first sheet"};
  steps << pointSteps << "add sheet Point 2" << pointSteps;
  steps << "add sheet Tous les points"
        << "freeze 2 rows"
        << "chart"
        << "let go";
  EXPECT_EQ(Steps(sheet).join(" | "), steps.join(" | "));

  // Each point's sheet is laid out from that point's own results, on the common times.
  const Measurement measurement = TwoPoints();
  for (int point = 0; point < 2; ++point) {
    SCOPED_TRACE(point + 1);
    // PointMeasurement passes on the common time origin, so computing one point by itself still
    // gives times counted from frame 1. The cells are expected in writing order: the point's table
    // first, then the cells of the fitted model.
    const results::Kinematics kinematics =
        results::ComputeKinematics(results::PointMeasurement(measurement, point), {});
    std::vector<SheetCell> expected = SheetCells(kinematics);
    for (SheetCell& cell : ModelCells(kinematics, results::FitMotion(kinematics)))
      expected.push_back(std::move(cell));
    // Cells on the initial sheet are recorded under an empty name, since that sheet was never
    // added by name.
    EXPECT_EQ(Described(sheet.CellsOf(point == 0 ? QString() : PointSheetName(2))),
              Described(expected));
  }
  const QStringList second = Described(sheet.CellsOf("Point 2"));
  EXPECT_TRUE(second.contains("A3 0"));
  EXPECT_TRUE(second.contains("B3 310"));
  EXPECT_TRUE(second.contains("A5 0.12")) << "frame 4, after the lost frame 3";
  EXPECT_TRUE(Described(sheet.CellsOf({})).contains("A3 0.04"));

  // Cells run line by line, and a point not found in a frame gets no cell at all: row 3 has no B
  // or C, and rows 5 and 8 have no D or E.
  EXPECT_EQ(Described(sheet.CellsOf(kAllPointsSheetName)),
            QStringList({"A1 Données issues de du logiciel Mobirel",
                         "A2 Temps(s)",
                         "B2 P1 Position x(m)",
                         "C2 P1 Position y (m)",
                         "D2 P2 Position x(m)",
                         "E2 P2 Position y (m)",
                         "A3 0",
                         "D3 6.2",
                         "E3 2.1",
                         "A4 0.04",
                         "B4 2.4",
                         "C4 4.2",
                         "D4 6.4",
                         "E4 2.2",
                         "A5 0.08",
                         "B5 2.6",
                         "C5 4.3",
                         "A6 0.12",
                         "B6 2.8",
                         "C6 4.4",
                         "D6 6.8",
                         "E6 2.4",
                         "A7 0.16",
                         "B7 3",
                         "C7 4.5",
                         "D7 7",
                         "E7 2.5",
                         "A8 0.2",
                         "B8 3.2",
                         "C8 4.6"}));

  // Each of the two point sheets has two charts, and the sheet of all points adds the fifth,
  // recorded last because that sheet is written last.
  ASSERT_EQ(sheet.charts.size(), 5u);
  const RecordingSpreadsheet::Chart& all = sheet.charts.back();
  EXPECT_EQ(all.sheet, kAllPointsSheetName);
  EXPECT_EQ(all.anchor, "K3");
  // Six frames, 1 to 6, fill rows 3 to 8. Both series share this range even though some of their
  // cells are empty, and each takes its x values from its own column.
  EXPECT_EQ(all.firstRow, 3);
  EXPECT_EQ(all.lastRow, 8);
  EXPECT_TRUE(all.yReversed);
  ASSERT_EQ(all.series.size(), 2u);
  EXPECT_EQ(all.series[0].xColumn, 'B');
  EXPECT_EQ(all.series[0].column, 'C');
  EXPECT_EQ(all.series[0].name, "Point 1");
  EXPECT_EQ(all.series[1].xColumn, 'D');
  EXPECT_EQ(all.series[1].column, 'E');
  EXPECT_EQ(all.series[1].name, "Point 2");
  // The picture is placed once on each point's sheet and not on the sheet of all points.
  ASSERT_EQ(sheet.pictures.size(), 2u);
  EXPECT_EQ(sheet.pictures[1].sheet, "Point 2");
}

TEST(PointsWorkbook, NamesASheetPerPointUpToFour) {
  Measurement measurement = TwoPoints();
  // Dropping the second point and adding three others gives exactly four markers, the largest
  // number accepted.
  measurement.points.resize(1);
  for (const Trajectory& further :
       {Found({300, 100}, {1, 2}), Found({400, 100}, {3}), Found({500, 100}, {2, 3})})
    measurement.points.push_back({further});
  RecordingSpreadsheet sheet;
  ASSERT_EQ(ExportWorkbook(measurement, {}, sheet).status, ExportStatus::Shown);
  QStringList added;
  for (const QString& step : sheet.steps)
    if (step.startsWith("add sheet "))
      added << step.mid(10);
  EXPECT_EQ(added, QStringList({"Point 2", "Point 3", "Point 4", "Tous les points"}));
  QStringList headers;
  // The length test keeps only row 2, since an address such as A12 also ends in 2. Four points
  // take two columns each after A, so the last heading is in column I.
  for (const auto& cell : sheet.CellsOf(kAllPointsSheetName))
    if (cell.address.endsWith(QLatin1Char('2')) && cell.address.size() == 2)
      headers << cell.address + ' ' + Shown(cell.value);
  EXPECT_EQ(headers.back(), "I2 P4 Position y (m)");
  EXPECT_EQ(sheet.charts.back().series.size(), 4u);
}

TEST(PointsWorkbook, StopsWhenTheWorkbookRefusesASheet) {
  // Refusing each added sheet in turn covers a stop partway through the points and one at the very
  // last sheet. In both cases the export must end as NotWritten without reaching "let go", so an
  // incomplete workbook is not handed over.
  for (const QString& refused : {PointSheetName(2), kAllPointsSheetName}) {
    SCOPED_TRACE(refused.toStdString());
    RecordingSpreadsheet sheet;
    sheet.refusedSheet = refused;
    EXPECT_EQ(ExportWorkbook(TwoPoints(), {}, sheet).status, ExportStatus::NotWritten);
    EXPECT_NE(Steps(sheet).back(), "let go");
  }
}

}  // namespace
}  // namespace mobirel::exporting

namespace mobirel::exporting {
namespace {

// The trajectories' chart tells the points apart by colour, and shows them as filmed: y down
// the chart in the screen's frame, up it once the chosen frame points y up.
TEST(PointsWorkbook, DrawsEachPointInItsOwnColourTheWayUpTheFrameHasIt) {
  for (const bool yUp : {false, true}) {
    Measurement measurement = TwoPoints();
    if (yUp)
      measurement.frame = {PixelPoint{0, 0}, true, std::nullopt};
    // The chart is built from the results alone, so the direction of y chosen in the measurement
    // has to travel with the computed points to reach it.
    const std::optional<ScatterChart> chart =
        AllPointsChart(results::ComputePointsKinematics(measurement, {}));
    ASSERT_TRUE(chart.has_value());
    EXPECT_EQ(chart->yReversed, !yUp) << (yUp ? "y up" : "y down");
    ASSERT_EQ(chart->series.size(), 2u);
    // A colour is optional in a series. Asserting that both are present comes first because the
    // next line dereferences them.
    ASSERT_TRUE(chart->series[0].colour && chart->series[1].colour);
    EXPECT_NE(*chart->series[0].colour, *chart->series[1].colour);
  }
}

}  // namespace
}  // namespace mobirel::exporting
