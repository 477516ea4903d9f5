// The computed results every output shares, and their CSV form.
#include <gtest/gtest.h>

#include <QLocale>
#include <QStringList>
#include <cmath>
#include <limits>
#include <optional>
#include <sstream>
#include <vector>

#include "export/CellValue.h"
#include "export/CsvWriter.h"
#include "results/Kinematics.h"

namespace mobirel::exporting {
namespace {

// Five positions in frames 1 to 5. The scale points are 30 px and 40 px apart along the axes,
// hence 50 px in length, and with the default inputs that length is 1 m: x = 100 px becomes 2 m.
// Frames start at 1, so the tests also see that times count from the first entry and not from
// frame 0.
Measurement FiveEntries(double frameRate) {
  const PixelPoint points[] = {{100, 200}, {110, 198}, {121, 195}, {133, 191}, {146, 186}};
  Measurement measurement;
  measurement.timing.frameRate = frameRate;
  measurement.scale = {{10, 10}, {40, 50}};
  for (int i = 1; i <= 5; ++i)
    measurement.points[0].trajectory.push_back({points[i - 1], static_cast<std::int16_t>(i)});
  return measurement;
}

// A computed result as text: the number to 12 significant digits, an error's text, or
// "-" where the sheet has no formula.
QString Shown(const std::optional<results::Computed>& value) {
  // Three states are kept apart: no formula in the cell, a formula that ends in an error, and a
  // number. Twelve digits hide noise in the last bits without hiding a wrong result.
  if (!value)
    return "-";
  if (const auto* error = std::get_if<results::Uncomputable>(&*value))
    return SheetErrorText(*error);
  return QString::number(std::get<double>(*value), 'g', 12);
}

// One text per row, "vx vy ax ay", so that a mismatch shows the whole row at once.
QStringList Results(const results::Kinematics& kinematics) {
  QStringList shown;
  for (const results::KinematicsRow& row : kinematics.rows)
    shown << Shown(row.vx) + ' ' + Shown(row.vy) + ' ' + Shown(row.ax) + ' ' + Shown(row.ay);
  return shown;
}

TEST(Kinematics, ComputesWhatTheFormulasShow) {
  struct Case {
    const char* name;
    double frameRate;
    QStringList results;
  };
  const double infinity = std::numeric_limits<double>::infinity();
  // Second row of the worked example: vx = (121 - 100) / 50 / 0.08 = 5.25 and vy = (195 - 200) /
  // 50 / 0.08 = -1.25. The end rows lack a neighbour and have no velocity; an acceleration needs a
  // velocity on both sides, which leaves the middle row: ax = (6.25 - 5.25) / 0.08 = 12.5.
  const Case cases[] = {
      {"worked example",
       25,
       {"- - - -", "5.25 -1.25 - -", "5.75 -1.75 12.5 -12.5", "6.25 -2.25 - -", "- - - -"}},
      // Every time is 0: Calc shows #DIV/0!, and so does every formula that reads one.
      {"times all equal",
       infinity,
       {"- - - -", "#DIV/0! #DIV/0! - -", "#DIV/0! #DIV/0! #DIV/0! #DIV/0!", "#DIV/0! #DIV/0! - -",
        "- - - -"}},
      {"times not numbers",
       std::numeric_limits<double>::quiet_NaN(),
       {"- - - -", "#NUM! #NUM! - -", "#NUM! #NUM! #NUM! #NUM!", "#NUM! #NUM! - -", "- - - -"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Results(results::ComputeKinematics(FiveEntries(c.frameRate), {})), c.results);
  }
}

// Velocities that differ only in their last bits subtract to 0, as in the spreadsheet.
TEST(Kinematics, ConstantVelocityGivesNoAcceleration) {
  // Steps of 7 px with a scale point at 300, and times in steps of 0.04 s, have no exact binary
  // form, so velocities equal on paper can differ in their last bits. Dividing that difference by
  // 0.08 s would show a tiny acceleration instead of 0.
  Measurement measurement;
  measurement.timing.frameRate = 25;
  measurement.scale.p2 = {300, 0};
  for (int i = 1; i <= 12; ++i)
    measurement.points[0].trajectory.push_back(
        {{static_cast<std::int16_t>(100 + 7 * i), 10}, static_cast<std::int16_t>(i)});
  // The loop binds to a member of the returned object, which keeps the whole temporary alive until
  // the loop ends.
  for (const results::KinematicsRow& row : results::ComputeKinematics(measurement, {}).rows) {
    if (row.ax) {
      // Compared exactly, not within a tolerance: the near-equal velocities have to cancel to 0.
      EXPECT_EQ(std::get<double>(*row.ax), 0.0) << "frame " << row.frame;
    }
  }
}

// One input of the times varied per row; five entries of the worked example.
struct TimesCase {
  const char* name;
  double frameRate = 25.0;
  // Empty means that no picture times are known, and the times then come from the frames and the
  // rate.
  std::vector<double> positionTimes = {};
  std::optional<double> captureRate = std::nullopt;
  std::vector<std::int16_t> frames = {1, 2, 3, 4, 5};
  // The expected times in seconds, one per entry, counted from the first entry.
  std::vector<double> times;
};

TEST(Kinematics, TimesComeFromThePicturesOrTheFramesAndTheCaptureRate) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  // Positions 0 to 7 of a video whose pictures come at uneven intervals.
  const std::vector<double> uneven = {10.0, 10.03, 10.07, 10.1, 10.16, 10.2, 10.25, 10.31};
  // A frame is an index into the picture times: frames 1 and 2 give 10.07 - 10.03 = 0.04 s. If one
  // frame has no picture time, all entries go back to the rate, so the two sources are never
  // mixed. A usable capture rate multiplies the times by frame rate / capture rate: 25 / 200 turns
  // 0.04 s into 0.005 s, and 30 / 240 turns 0.07 s into 0.00875 s. With a frame rate of 0, the
  // entries stand one second apart.
  const TimesCase cases[] = {
      {.name = "AVI: frames at the rate", .times = {0, 0.04, 0.08, 0.12, 0.16}},
      {.name = "AVI: frame without a find",
       .frames = {1, 2, 4, 5, 6},
       .times = {0, 0.04, 0.12, 0.16, 0.2}},
      {.name = "AVI: frames unknown, rows counted",
       .frames = {0, 0, 0, 0, 0},
       .times = {0, 0.04, 0.08, 0.12, 0.16}},
      {.name = "picture times: uneven, from the first entry's",
       .positionTimes = uneven,
       .times = {0, 0.04, 0.07, 0.13, 0.17}},
      {.name = "picture times: a position without a find",
       .positionTimes = uneven,
       .frames = {2, 3, 5, 6, 7},
       .times = {0, 0.03, 0.13, 0.18, 0.24}},
      {.name = "picture times: not the rate's",
       .frameRate = 1,
       .positionTimes = uneven,
       .times = {0, 0.04, 0.07, 0.13, 0.17}},
      {.name = "frame beyond the picture times: frames at the rate for all",
       .positionTimes = {0, 0.03, 0.07},
       .times = {0, 0.04, 0.08, 0.12, 0.16}},
      {.name = "negative frame: frames at the rate for all",
       .positionTimes = uneven,
       .frames = {-1, 0, 1, 2, 3},
       .times = {0, 0.04, 0.08, 0.12, 0.16}},
      {.name = "capture rate 200 for 25 frames/s",
       .captureRate = 200,
       .times = {0, 0.005, 0.01, 0.015, 0.02}},
      {.name = "capture rate and picture times",
       .frameRate = 30,
       .positionTimes = uneven,
       .captureRate = 240,
       .times = {0, 0.005, 0.00875, 0.01625, 0.02125}},
      {.name = "capture rate 0 ignored", .captureRate = 0, .times = {0, 0.04, 0.08, 0.12, 0.16}},
      {.name = "capture rate negative ignored",
       .captureRate = -240,
       .times = {0, 0.04, 0.08, 0.12, 0.16}},
      {.name = "capture rate not a number ignored",
       .captureRate = nan,
       .times = {0, 0.04, 0.08, 0.12, 0.16}},
      {.name = "capture rate infinite ignored",
       .captureRate = infinity,
       .times = {0, 0.04, 0.08, 0.12, 0.16}},
      {.name = "capture rate with a frame rate of 0 ignored",
       .frameRate = 0,
       .captureRate = 240,
       .times = {0, 1, 2, 3, 4}},
  };
  for (const TimesCase& c : cases) {
    SCOPED_TRACE(c.name);
    Measurement measurement = FiveEntries(c.frameRate);
    measurement.timing.positionTimes = c.positionTimes;
    measurement.timing.captureRate = c.captureRate;
    // FiveEntries gives five positions, so a case may list five frames at most; a sixth would
    // index past the trajectory.
    for (std::size_t i = 0; i < c.frames.size(); ++i)
      measurement.points[0].trajectory[i].frame = c.frames[i];
    const results::Kinematics kinematics = results::ComputeKinematics(measurement, {});
    // Fatal, because the loop below indexes the rows by the expected times.
    ASSERT_EQ(kinematics.rows.size(), c.times.size());
    for (std::size_t i = 0; i < c.times.size(); ++i)
      EXPECT_NEAR(kinematics.rows[i].time, c.times[i], 1e-12) << "entry " << i + 1;
  }
}

// Central differences over the true intervals: 0.1, 0.2, 0.05, 0.25 and 0.1 s apart.
TEST(Kinematics, VelocitiesDivideByTheTrueIntervals) {
  // At the constant rate the third row would give (1.5 - 1.1) / 0.2 = 2 m/s; over the true 0.25 s
  // it is 1.6, so the rate of 10 set below must not be what divides.
  const std::int16_t xs[] = {100, 110, 130, 150, 160, 200};
  Measurement measurement;
  measurement.timing.frameRate = 10;
  measurement.timing.positionTimes = {0, 0.1, 0.3, 0.35, 0.6, 0.7};
  measurement.timing.variableRate = true;
  measurement.scale = {{0, 0}, {100, 0}};
  for (std::int16_t frame = 0; frame < 6; ++frame)
    measurement.points[0].trajectory.push_back({{xs[frame], 50}, frame});
  // Vx: (1.3 - 1) / 0.3, (1.5 - 1.1) / 0.25, (1.6 - 1.3) / 0.3, (2 - 1.5) / 0.35;
  // Ax: (1 - 1) / 0.25, (0.5 / 0.35 - 1.6) / 0.3.
  EXPECT_EQ(Results(results::ComputeKinematics(measurement, {})),
            QStringList({"- - - -", "1 0 - -", "1.6 0 0 0", "1 0 -0.571428571429 0",
                         "1.42857142857 0 - -", "- - - -"}));
}

TEST(Kinematics, KeepsToTheTrajectoryBounds) {
  // Both sides of the limit, the empty trajectory and the largest 16-bit count. Entries beyond
  // kMaxPoints are dropped and the rest is still computed.
  for (const int count : {0, 1, kMaxPoints, kMaxPoints + 1, 32767}) {
    SCOPED_TRACE(count);
    Measurement measurement;
    measurement.points[0].trajectory.resize(static_cast<std::size_t>(count));
    const results::Kinematics kinematics = results::ComputeKinematics(measurement, {});
    EXPECT_EQ(static_cast<int>(kinematics.rows.size()), std::clamp(count, 0, kMaxPoints));
  }
}

// The difference of the extremes, 32767 - (-32768) = 65535, does not fit in 16 bits, and its
// square does not fit in a signed 32-bit integer. The length is right only if both steps use a
// wider type.
TEST(Kinematics, ScaleLengthSpansTheWholeCoordinateRange) {
  struct Case {
    const char* name;
    ScalePoints scale;
  };
  const Case cases[] = {
      {"P1 highest, P2 lowest", {{32767, 32767}, {-32768, -32768}}},
      {"P1 lowest, P2 highest", {{-32768, -32768}, {32767, 32767}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(results::ScaleLength(c.scale), 65535.0 * std::sqrt(2.0));
  }
}

TEST(Kinematics, DistanceFallsBackOnTheLastConfirmedOne) {
  struct Case {
    QString text;
    double confirmed;
    double expected;
  };
  const QLocale french(QLocale::French, QLocale::France);
  // The text wins when it reads as a finite number other than 0, negative ones included. Otherwise
  // the confirmed distance is taken, and 1 m if that is 0 or not a number either. "0,25" needs the
  // French locale for its decimal comma, and "1e999" is beyond the range of a double.
  const Case cases[] = {
      {"0,25", 3, 0.25},
      {"-2", 3, -2},
      {"abc", 3, 3},
      {"0", 3, 3},
      {"1e999", 3, 3},
      {"", 0, 1},
      {"x", std::numeric_limits<double>::quiet_NaN(), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(results::DistanceInMetres({c.text, c.confirmed, french}), c.expected);
  }
}

TEST(CsvWriter, WritesHeaderAndOneLinePerRowWithComputedResults) {
  Measurement measurement = FiveEntries(25);
  // With four entries the two inner rows have velocities but no row has a velocity on both sides,
  // so the acceleration fields stay empty while their commas remain.
  measurement.points[0].trajectory.pop_back();
  std::ostringstream out;
  ASSERT_TRUE(WriteCsv(out, results::ComputeKinematics(measurement, {})));

  const QStringList lines = QString::fromStdString(out.str()).split("\r\n");
  // Splitting at the line ends leaves an empty last piece after the final one: 1 + 4 + 1 = 6.
  ASSERT_EQ(lines.size(), 6) << "header, four rows, nothing after the last line end";
  EXPECT_EQ(lines[0],
            "Temps(s),Position x(pixels),Position y (pixels),Position x(m),Position y (m),"
            "Vx(m/s),Vy (m/s),Ax(m/s²),Ay (m/s²)");
  EXPECT_EQ(lines[1], "0,100,200,2,4,,,,");
  EXPECT_EQ(lines[4], "0.12,133,191,2.66,3.82,,,,");
  EXPECT_EQ(lines[5], "");
  // Velocities with 15 significant digits, without the rounding noise of the quotient.
  EXPECT_EQ(lines[2], "0.04,110,198,2.2,3.96,5.25,-1.25,,");
}

TEST(CsvWriter, WritesErrorsAsTheSpreadsheetShowsThem) {
  std::ostringstream out;
  ASSERT_TRUE(WriteCsv(
      out, results::ComputeKinematics(FiveEntries(std::numeric_limits<double>::infinity()), {})));
  const QStringList lines = QString::fromStdString(out.str()).split("\r\n");
  ASSERT_GE(lines.size(), 4);
  // The third of five entries is the one row with all four results, so every kind of result shows
  // its error here. The positions do not depend on the times and keep their numbers.
  EXPECT_EQ(lines[3], "0,121,195,2.42,3.9,#DIV/0!,#DIV/0!,#DIV/0!,#DIV/0!");
}

TEST(CsvWriter, ReportsAFailingStream) {
  std::ostringstream out;
  // The stream is broken before the first write, so nothing can reach it, and the writer has to
  // report that instead of success.
  out.setstate(std::ios::badbit);
  EXPECT_FALSE(WriteCsv(out, results::ComputeKinematics(FiveEntries(25), {})));
}

}  // namespace
}  // namespace mobirel::exporting
