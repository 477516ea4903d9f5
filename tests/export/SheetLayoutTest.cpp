// The sheet as the automation layer receives it: every cell's address, kind and content,
// in order, and the steps around them.
#include <gtest/gtest.h>

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "export/RecordingSpreadsheet.h"
#include "export/WorkbookExport.h"

namespace mobirel::exporting {
namespace {

// Exports small measurements through ExportWorkbook into a RecordingSpreadsheet and checks what
// the recorder holds. WorkedExample builds the input, and Describe turns each recorded cell into a
// line "address kind content", so that whole sheets compare as string lists and a number written
// with the wrong type shows up. DataCells separates the data from the model block that must follow
// it, while ChartAt and Column pick out one chart or one column of numbers. Each export gets its
// own recorder, because recordings only add up.
QString Describe(const RecordingSpreadsheet::Cell& cell) {
  struct {
    QString operator()(const QString& text) const { return "text " + text; }
    QString operator()(std::int16_t number) const { return "int " + QString::number(number); }
    // Fifteen digits hide the rounding of binary fractions: 2.2 shows as "2.2", where seventeen
    // digits would show 2.2000000000000002.
    QString operator()(double number) const { return "double " + QString::number(number, 'g', 15); }
    QString operator()(const Formula& formula) const { return "formula " + formula.text; }
  } kind;
  return cell.address + ' ' + std::visit(kind, cell.value);
}

// Ten cells, so whatever follows the headers has index 10 in the written list; the tests of F1
// rely on that. The texts are compared literally, spaces included.
const QStringList kHeaderCells = {
    "A1 text Données issues de du logiciel Mobirel",
    "A2 text Temps(s)",
    "B2 text Position x(pixels)",
    "C2 text Position y (pixels)",
    "D2 text Position x(m)",
    "E2 text Position y (m)",
    "F2 text Vx(m/s)",
    "G2 text Vy (m/s)",
    "H2 text Ax(m/s²)",
    "I2 text Ay (m/s²)",
};

// The five rows of the worked example: P1 (10, 10), P2 (40, 50), distance "1", 25 frames/s.
const QStringList kWorkedExampleRows = {
    "A3 double 0",
    "B3 int 100",
    "C3 int 200",
    "D3 double 2",
    "E3 double 4",
    "A4 double 0.04",
    "B4 int 110",
    "C4 int 198",
    "D4 double 2.2",
    "E4 double 3.96",
    "F4 formula =(D5-D3)/(A5-A3)",
    "G4 formula =(E5-E3)/(A5-A3)",
    "A5 double 0.08",
    "B5 int 121",
    "C5 int 195",
    "D5 double 2.42",
    "E5 double 3.9",
    "F5 formula =(D6-D4)/(A6-A4)",
    "G5 formula =(E6-E4)/(A6-A4)",
    "H5 formula =(F6-F4)/(A6-A4)",
    "I5 formula =(G6-G4)/(A6-A4)",
    "A6 double 0.12",
    "B6 int 133",
    "C6 int 191",
    "D6 double 2.66",
    "E6 double 3.82",
    "F6 formula =(D7-D5)/(A7-A5)",
    "G6 formula =(E7-E5)/(A7-A5)",
    "A7 double 0.16",
    "B7 int 146",
    "C7 int 186",
    "D7 double 2.92",
    "E7 double 3.72",
};

// Five points, hence the limit of 5 on the argument of WorkedExample.
const PixelPoint kWorkedExamplePoints[] = {
    {100, 200}, {110, 198}, {121, 195}, {133, 191}, {146, 186}};

// Takes n from 0 to 5. The scale points lie 30 and 40 pixels apart, thus 50 along the diagonal,
// and with a distance of 1 m the first point (100, 200) becomes (2, 4) metres. Frames start at 8,
// not 0, so a time that was not counted from the first entry would show: frame 9 must give 1/25 =
// 0.04 s.
Measurement WorkedExample(int n) {
  Measurement measurement;
  measurement.timing.frameRate = 25.0;
  measurement.scale = {{10, 10}, {40, 50}};
  for (int i = 1; i <= n; ++i)
    measurement.points[0].trajectory.push_back(
        {kWorkedExamplePoints[i - 1], static_cast<std::int16_t>(7 + i)});
  return measurement;
}

// Keeps the order of writing, which the tests check along with the content.
QStringList Written(const RecordingSpreadsheet& sheet) {
  QStringList written;
  for (const auto& cell : sheet.cells)
    written << Describe(cell);
  return written;
}

// The model block's agreed place: columns K to P, rows 20 to 33 at most, so that the
// charts above it and what stands from row 35 on keep theirs.
bool InModelBlock(const QString& address) {
  // Reads addresses with a one-letter column: "K20" gives row 20. A two-letter column leaves a
  // letter in the number, toInt gives 0, and the cell counts as outside.
  const int row = address.mid(1).toInt();
  return address[0] >= QLatin1Char('K') && address[0] <= QLatin1Char('P') && row >= 20 && row <= 33;
}

// The cells written before the first one of the model block, which must all follow.
QStringList DataCells(const RecordingSpreadsheet& sheet) {
  QStringList data;
  bool blockSeen = false;
  for (const auto& cell : sheet.cells) {
    if (InModelBlock(cell.address)) {
      // From here on a cell outside the block is an error, though the walk goes on so that the
      // list is complete when the caller compares it.
      blockSeen = true;
      continue;
    }
    EXPECT_FALSE(blockSeen) << cell.address.toStdString() << " written after the model block";
    data << Describe(cell);
  }
  return data;
}

// A number of entries and the formula cells they allow.
struct CountCase {
  int n;
  // A velocity needs a neighbour on each side, an acceleration needs a velocity on each side.
  // Three entries fill rows 3 to 5 and allow F4 and G4 only; the first acceleration, in row 5,
  // needs F4 and F6 and so five entries.
  std::set<QString> formulaCells;
};

TEST(SheetLayout, WritesTheCellsOfTheFirstNEntriesOfTheWorkedExample) {
  const CountCase cases[] = {
      {0, {}},
      {1, {}},
      {2, {}},
      {3, {"F4", "G4"}},
      {4, {"F4", "G4", "F5", "G5"}},
      {5, {"F4", "G4", "F5", "G5", "H5", "I5", "F6", "G6"}},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.n);
    const Measurement measurement = WorkedExample(c.n);
    RecordingSpreadsheet sheet;
    const ExportResult result = ExportWorkbook(measurement, {"1", 1.0, QLocale::c()}, sheet);

    QStringList expected = kHeaderCells;
    for (const QString& cell : kWorkedExampleRows) {
      const QString address = cell.section(' ', 0, 0);
      const bool formula = cell.contains(" formula ");
      // Entry i, counted from 1, lies on sheet row i + 2 below the two header rows, so plain
      // values are expected up to row n + 2. Formula cells cannot follow that rule and come from
      // the case's own set.
      if (formula ? c.formulaCells.count(address) > 0 : address.mid(1).toInt() <= c.n + 2)
        expected << cell;
    }
    EXPECT_EQ(DataCells(sheet), expected);
    // The comparison is true only if cells exist beyond the data cells; with no entries there must
    // be none.
    EXPECT_EQ(Written(sheet).size() > expected.size(), c.n > 0) << "a model block with data";
    QStringList steps = {"create", "visible", "add workbook", "first sheet", "freeze 2 rows"};
    if (c.n >= 3)
      steps << "chart";  // velocities
    if (c.n > 0)
      steps << "chart";  // positions
    steps << "let go";
    // Even an empty measurement goes through all the steps and ends with "let go"; it only lacks
    // the charts.
    EXPECT_EQ(QStringList(sheet.steps.begin(), sheet.steps.end()), steps);
    EXPECT_EQ(result.status, ExportStatus::Shown);
  }
}

// Finds a chart by its place, so callers do not depend on the order of creation. The pointer leads
// into sheet.charts and is good only while the recorder lives and gets no further chart; nullptr
// means that no chart has this anchor.
const ScatterChart* ChartAt(const RecordingSpreadsheet& sheet, const QString& anchor) {
  for (const ScatterChart& chart : sheet.charts) {
    if (chart.anchor == anchor)
      return &chart;
  }
  return nullptr;
}

TEST(SheetLayout, ChartsBothPositionsAgainstTimeBesideTheData) {
  const Measurement measurement = WorkedExample(5);
  RecordingSpreadsheet sheet;
  ASSERT_EQ(ExportWorkbook(measurement, {}, sheet).status, ExportStatus::Shown);
  ASSERT_EQ(sheet.charts.size(), 2u);
  const ScatterChart* found = ChartAt(sheet, "K3");
  ASSERT_NE(found, nullptr);
  const ScatterChart& chart = *found;
  EXPECT_EQ(chart.xColumn, 'A');
  ASSERT_EQ(chart.series.size(), 2u);
  EXPECT_EQ(chart.series[0].column, 'D');
  EXPECT_EQ(chart.series[1].column, 'E');
  // Five entries fill rows 3 to 7, and every one of them has a position.
  EXPECT_EQ(chart.firstRow, 3);
  EXPECT_EQ(chart.lastRow, 7);
  EXPECT_EQ(chart.anchor, "K3");
}

// The first and the last entry have no velocity, so the chart covers rows 4 to n + 1: five entries
// give 4 to 6, three give row 4 alone, and two give no chart.
TEST(SheetLayout, ChartsBothVelocitiesAgainstTimeBesideThePositions) {
  struct Case {
    int n;
    std::optional<std::pair<int, int>> rows;  // first and last row charted; none: no chart
  };
  const Case cases[] = {{2, std::nullopt}, {3, std::pair{4, 4}}, {5, std::pair{4, 6}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    const Measurement measurement = WorkedExample(c.n);
    RecordingSpreadsheet sheet;
    ASSERT_EQ(ExportWorkbook(measurement, {}, sheet).status, ExportStatus::Shown);
    const ScatterChart* chart = ChartAt(sheet, "S3");
    // Fatal if a chart is missing or unexpected, so a null pointer past this line belongs to a
    // case that wants none.
    ASSERT_EQ(chart != nullptr, c.rows.has_value());
    if (!chart)
      continue;
    EXPECT_EQ(chart->title, "Vitesse en fonction du temps");
    EXPECT_EQ(chart->xAxisTitle, "Temps(s)");
    EXPECT_EQ(chart->yAxisTitle, "Vitesse (m/s)");
    EXPECT_EQ(chart->xColumn, 'A');
    ASSERT_EQ(chart->series.size(), 2u);
    EXPECT_EQ(chart->series[0].column, 'F');
    // Row 2 holds the headers of F and G.
    EXPECT_EQ(chart->series[0].nameRow, 2);
    EXPECT_EQ(chart->series[1].column, 'G');
    EXPECT_EQ(chart->series[1].nameRow, 2);
    EXPECT_EQ(chart->firstRow, c.rows->first);
    EXPECT_EQ(chart->lastRow, c.rows->second);
  }
}

TEST(SheetLayout, WidensEveryHeaderColumnAndTheModelsNumberColumns) {
  const Measurement measurement = WorkedExample(5);
  RecordingSpreadsheet sheet;
  ASSERT_EQ(ExportWorkbook(measurement, {}, sheet).status, ExportStatus::Shown);
  std::map<char, double> widths(sheet.widths.begin(), sheet.widths.end());
  // The map keeps one entry for each letter, so a column set twice would make it smaller than the
  // recorded list.
  ASSERT_EQ(widths.size(), sheet.widths.size()) << "each column set once";
  const QString headers[] = {"Temps(s)",      "Position x(pixels)", "Position y (pixels)",
                             "Position x(m)", "Position y (m)",     "Vx(m/s)",
                             "Vy (m/s)",      "Ax(m/s²)",           "Ay (m/s²)"};
  for (int column = 0; column < 9; ++column) {
    const char letter = static_cast<char>('A' + column);
    // Must come before the lookup, since operator[] would add a missing column with width 0.
    ASSERT_TRUE(widths.count(letter)) << letter;
    // A width counts digits; the header's letters average about four fifths of one, and
    // a character of margin keeps the text off the cell's edge.
    EXPECT_GE(widths[letter], 0.8 * headers[column].size() + 1) << letter;
  }
  // "-1962.000" in O, "Incertitude-type" in P.
  EXPECT_GE(widths['O'], 10.0);
  // The text has 16 characters, which asks for at least 13.8.
  EXPECT_GE(widths['P'], 0.8 * 16 + 1);
  // Nine columns from A to I, then O and P. The remark column J is not among them, as no point is
  // doubtful here.
  EXPECT_EQ(widths.size(), 11u);
}

// Four entries of the worked example, varied one input at a time.
struct InputCase {
  const char* name;
  double frameRate = 25.0;
  bool frameRateForced = false;
  // Frame numbers of the four entries, replacing the 8 to 11 of the worked example.
  std::vector<std::int16_t> frames = {0, 1, 2, 3};
  PixelPoint p1{10, 10};
  PixelPoint p2{40, 50};
  QString distanceText = "1";
  // The distance that applies when distanceText gives no usable number, as with "1,", "0" or an
  // empty box.
  double confirmedDistance = 1.0;
  QLocale locale = QLocale::c();
  // Expected contents of columns A and D from row 3 on.
  std::vector<double> times;
  std::vector<double> xMetres;
  // Whether F1 must carry the note about the forced frame rate.
  bool note = false;
};

// Meant for columns that hold doubles from row 3 down, such as A and D; std::get throws on a cell
// of another kind, which fails the test.
std::vector<double> Column(const RecordingSpreadsheet& sheet, char column) {
  std::vector<double> values;
  for (const auto& cell : sheet.cells) {
    if (cell.address[0] == QLatin1Char(column) && cell.address.mid(1).toInt() >= 3)
      values.push_back(std::get<double>(cell.value));
  }
  return values;
}

TEST(SheetLayout, ReadsScaleRatesAndFramesIntoTimesMetresAndNote) {
  const std::vector<double> kPixelTimes = {0, 0.04, 0.08, 0.12};
  // Pixels 100, 110, 121 and 133 divided by 50. Without a usable scale, with both points equal,
  // the pixels themselves are expected as metres.
  const std::vector<double> kOneMetrePer50 = {2, 2.2, 2.42, 2.66};
  // Times count from the first frame: 40, 41, 43, 44 at 25 frames/s give 0, 0.04, 0.12 and 0.16,
  // so a skipped frame leaves its gap. When all the frames are 0 they tell nothing, and the row
  // index takes their place.
  const InputCase cases[] = {
      {.name = "scale 50 pixels for 1 m", .times = kPixelTimes, .xMetres = kOneMetrePer50},
      {.name = "no scale",
       .p1 = {0, 0},
       .p2 = {0, 0},
       .distanceText = "2",
       .times = kPixelTimes,
       .xMetres = {100, 110, 121, 133}},
      {.name = "same scale points",
       .p1 = {40, 50},
       .times = kPixelTimes,
       .xMetres = {100, 110, 121, 133}},
      {.name = "negative distance",
       .distanceText = "-1",
       .times = kPixelTimes,
       .xMetres = {-2, -2.2, -2.42, -2.66}},
      {.name = "comma locale",
       .distanceText = "0,5",
       .locale = QLocale(QLocale::French, QLocale::France),
       .times = kPixelTimes,
       .xMetres = {1, 1.1, 1.21, 1.33}},
      {.name = "box not a number: last confirmed distance",
       .distanceText = "1,",
       .confirmedDistance = 0.5,
       .times = kPixelTimes,
       .xMetres = {1, 1.1, 1.21, 1.33}},
      {.name = "box 0: last confirmed distance",
       .distanceText = "0",
       .confirmedDistance = 0.5,
       .times = kPixelTimes,
       .xMetres = {1, 1.1, 1.21, 1.33}},
      {.name = "box empty, nothing confirmed",
       .distanceText = "",
       .times = kPixelTimes,
       .xMetres = kOneMetrePer50},
      {.name = "frame rate 0: the times use 1",
       .frameRate = 0,
       .times = {0, 1, 2, 3},
       .xMetres = kOneMetrePer50},
      {.name = "forced rate",
       .frameRate = 20,
       .frameRateForced = true,
       .times = {0, 0.05, 0.1, 0.15},
       .xMetres = kOneMetrePer50,
       .note = true},
      {.name = "rate 10,000,000 used as such",
       .frameRate = 1e7,
       .times = {0, 1e-7, 2e-7, 3e-7},
       .xMetres = kOneMetrePer50},
      {.name = "frame without a find",
       .frames = {40, 41, 43, 44},
       .times = {0, 0.04, 0.12, 0.16},
       .xMetres = kOneMetrePer50},
      {.name = "frames unknown: rows counted",
       .frames = {0, 0, 0, 0},
       .times = kPixelTimes,
       .xMetres = kOneMetrePer50},
  };
  for (const InputCase& c : cases) {
    SCOPED_TRACE(c.name);
    Measurement measurement = WorkedExample(4);
    measurement.timing.frameRate = c.frameRate;
    measurement.timing.frameRateForced = c.frameRateForced;
    // Copied after the case's inputs are set and before the export, to compare with afterwards.
    const FrameTiming timingBefore = measurement.timing;
    for (std::size_t i = 0; i < c.frames.size(); ++i)
      measurement.points[0].trajectory[i].frame = c.frames[i];
    measurement.scale = {c.p1, c.p2};
    const Trajectory trajectoryBefore = measurement.points[0].trajectory;
    RecordingSpreadsheet sheet;
    ASSERT_EQ(
        ExportWorkbook(measurement, {c.distanceText, c.confirmedDistance, c.locale}, sheet).status,
        ExportStatus::Shown);

    const std::vector<double> times = Column(sheet, 'A');
    const std::vector<double> xMetres = Column(sheet, 'D');
    // Both sizes are checked first because the loop below indexes the written and the expected
    // lists together.
    ASSERT_EQ(times.size(), c.times.size());
    ASSERT_EQ(xMetres.size(), c.xMetres.size());
    for (std::size_t i = 0; i < times.size(); ++i) {
      // Allows a few units in the last place, since expected decimals such as 0.12 need not round
      // exactly as a quotient does.
      EXPECT_DOUBLE_EQ(times[i], c.times[i]) << "row " << i + 3;
      EXPECT_DOUBLE_EQ(xMetres[i], c.xMetres[i]) << "row " << i + 3;
    }
    const QStringList written = Written(sheet);
    const bool noteWritten = written.contains(
        "F1 text Fréquence d'image non accessible pour cette vidéo (est forcée à 20Hz)");
    EXPECT_EQ(noteWritten, c.note);
    if (c.note) {
      EXPECT_EQ(written.indexOf(QRegularExpression("F1 .*")), 10) << "after the headers";
    }
    EXPECT_EQ(measurement.timing, timingBefore) << "the export leaves its input as it is";
    EXPECT_EQ(measurement.scale, (ScalePoints{c.p1, c.p2}));
    EXPECT_EQ(measurement.points[0].trajectory, trajectoryBefore);
  }
}

// The notes of F1, one input at a time and all together, on four entries of the worked
// example (frames 8 to 11).
struct NoteCase {
  const char* name;
  bool frameRateForced = false;
  // One time for each picture of the video, indexed by frame number.
  std::vector<double> positionTimes = {};
  bool variableRate = false;
  std::optional<double> captureRate = std::nullopt;
  std::optional<FrameSize> reducedTo = std::nullopt;
  // Entries (from 0) the tracker marked doubtful.
  std::vector<std::size_t> doubtful = {};
  // The whole text expected in F1; empty means that the cell must not be written at all.
  QString note;
};

TEST(SheetLayout, SaysInF1WhatShapedTheTimesAndFrames) {
  const QString forced =
      QStringLiteral("Fréquence d'image non accessible pour cette vidéo (est forcée à 20Hz)");
  const QString variable = QStringLiteral("Cadence variable : les temps sont ceux de la vidéo.");
  const QString reduced = QStringLiteral("Images réduites à 1280 × 720 pixels pour l'affichage.");
  // Twelve times, indexes 0 to 11, just cover frames 8 to 11, which fall on 0.37, 0.4, 0.45 and
  // 0.5. With only three times those frames lie beyond the list, and the note on the variable rate
  // must stay away.
  const std::vector<double> twelvePictures = {0,   0.04, 0.08, 0.12, 0.17, 0.2,
                                              0.3, 0.33, 0.37, 0.4,  0.45, 0.5};
  // Whole rates appear without decimals or digit grouping, as 240 and 1000, and 29.97 appears with
  // a comma. Notes that apply together are joined by one space in a fixed order, the count of
  // doubtful points last.
  const NoteCase cases[] = {
      {.name = "nothing to say", .note = ""},
      {.name = "picture times at a steady rate", .positionTimes = twelvePictures, .note = ""},
      {.name = "forced rate", .frameRateForced = true, .note = forced},
      {.name = "variable rate",
       .positionTimes = twelvePictures,
       .variableRate = true,
       .note = variable},
      {.name = "variable rate, frames beyond the picture times: no note",
       .positionTimes = {0, 0.04, 0.1},
       .variableRate = true,
       .note = ""},
      {.name = "whole capture rate",
       .captureRate = 240,
       .note = "Cadence de prise de vue saisie : 240 images/s."},
      {.name = "capture rate with decimals, French separator",
       .captureRate = 29.97,
       .note = "Cadence de prise de vue saisie : 29,97 images/s."},
      {.name = "capture rate ignored, no note",
       .captureRate = std::numeric_limits<double>::quiet_NaN(),
       .note = ""},
      {.name = "frames reduced", .reducedTo = FrameSize{1280, 720}, .note = reduced},
      {.name = "doubtful points", .doubtful = {1, 3}, .note = "2 points douteux"},
      {.name = "all, in order",
       .frameRateForced = true,
       .positionTimes = twelvePictures,
       .variableRate = true,
       .captureRate = 1000,
       .reducedTo = FrameSize{1280, 720},
       .doubtful = {0},
       .note = forced + ' ' + variable + " Cadence de prise de vue saisie : 1000 images/s. " +
               reduced + " 1 points douteux"},
  };
  for (const NoteCase& c : cases) {
    SCOPED_TRACE(c.name);
    Measurement measurement = WorkedExample(4);
    measurement.timing.frameRateForced = c.frameRateForced;
    measurement.timing.positionTimes = c.positionTimes;
    measurement.timing.variableRate = c.variableRate;
    measurement.timing.captureRate = c.captureRate;
    measurement.reducedTo = c.reducedTo;
    for (const std::size_t entry : c.doubtful)
      measurement.points[0].trajectory[entry].doubtful = true;
    RecordingSpreadsheet sheet;
    ASSERT_EQ(ExportWorkbook(measurement, {}, sheet).status, ExportStatus::Shown);

    const QStringList written = Written(sheet);
    // The space after F1 keeps out addresses such as F10.
    const QStringList notes = written.filter(QRegularExpression("^F1 "));
    if (c.note.isEmpty()) {
      EXPECT_TRUE(notes.isEmpty()) << notes.join('|').toStdString();
    } else {
      // Comparing the whole list also proves that F1 is written only once.
      EXPECT_EQ(notes, QStringList{"F1 text " + c.note});
      // value(0) gives an empty string when the list is empty, so a missing note fails the check
      // and does not read out of range.
      EXPECT_EQ(written.indexOf(notes.value(0)), 10) << "after the headers";
    }
  }
}

// The same measurement is exported twice, before and after one entry is marked, each time into a
// fresh recorder. Rows without doubt get no cell in J, not even an empty one.
TEST(SheetLayout, WritesTheRemarkColumnOnlyWhenSomePositionIsDoubtful) {
  Measurement measurement = WorkedExample(4);
  {
    RecordingSpreadsheet sheet;
    ASSERT_EQ(ExportWorkbook(measurement, {}, sheet).status, ExportStatus::Shown);
    EXPECT_TRUE(Written(sheet).filter(QRegularExpression("^J")).isEmpty());
  }
  measurement.points[0].trajectory[2].doubtful = true;
  RecordingSpreadsheet sheet;
  ASSERT_EQ(ExportWorkbook(measurement, {}, sheet).status, ExportStatus::Shown);
  // Entry 2 (from 0) lies on sheet row 5.
  EXPECT_EQ(Written(sheet).filter(QRegularExpression("^J")),
            (QStringList{"J2 text Remarque", "J5 text douteux"}));
}

TEST(SheetLayout, StopsAtTheFirstFailingOperation) {
  {
    const Measurement measurement = WorkedExample(5);
    RecordingSpreadsheet sheet;
    // Create then returns nullptr, and the export has to end before it touches any cell.
    sheet.refuseCreate = true;
    EXPECT_EQ(ExportWorkbook(measurement, {}, sheet).status, ExportStatus::NoApplication);
    EXPECT_TRUE(sheet.cells.empty());
  }
  {
    const Measurement measurement = WorkedExample(5);
    RecordingSpreadsheet sheet;
    // Writes 0 to 11 succeed, that is the ten headers, A3 and B3; the write of C3 is refused.
    sheet.failingCell = 12;
    EXPECT_EQ(ExportWorkbook(measurement, {}, sheet).status, ExportStatus::NotWritten);
    // A refused write is not recorded, so the recorder would refuse further writes too and the
    // count would stay at 12 in any case.
    EXPECT_EQ(sheet.cells.size(), 12u);
    // This shows the stop: no freezing, no chart and no "let go" came after the refusal.
    EXPECT_EQ(sheet.steps.back(), "first sheet");
    EXPECT_EQ(measurement.points[0].trajectory.size(), 5u) << "the trajectory stays";
  }
}

}  // namespace
}  // namespace mobirel::exporting
