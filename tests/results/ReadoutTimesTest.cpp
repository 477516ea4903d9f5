// Each position's own time under a sensor that reads its rows one after the other: its
// picture's time plus its row's share of the readout, from the first position's.
#include "results/ReadoutTimes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "results/Kinematics.h"

namespace mobirel::results {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct TimesRow {
  const char* name;
  std::vector<double> pictureTimes;
  std::vector<double> rows;
  int height;
  double readoutMs;
  std::vector<double> expected;
  friend void PrintTo(const TimesRow& row, std::ostream* out) { *out << row.name; }
};

class ReadoutTimesTest : public ::testing::TestWithParam<TimesRow> {};

TEST_P(ReadoutTimesTest, AddEachRowsShareOfTheReadout) {
  const TimesRow& row = GetParam();
  const std::vector<double> times =
      ReadoutTimes(row.pictureTimes, row.rows, row.height, row.readoutMs);
  ASSERT_EQ(times.size(), row.expected.size());
  for (std::size_t i = 0; i < times.size(); ++i)
    EXPECT_NEAR(times[i], row.expected[i], 1e-15) << "position " << i;
}

// The picture times of a 240 images/s capture played at 30 images/s, as the export gives
// them: already multiplied by the slow-motion factor.
std::vector<double> SlowMotionPictureTimes() {
  FrameTiming timing;
  timing.frameRate = 30;
  timing.captureRate = 240;
  const double factor = *SlowMotionFactor(timing);
  return {0, factor / 30, 2 * factor / 30};
}

INSTANTIATE_TEST_SUITE_P(
    Readouts, ReadoutTimesTest,
    ::testing::Values(
        // Rows 108, 378 and 1080 of 1080: 0, a quarter and the whole readout after the first.
        TimesRow{"falling_marker_seen_later",
                 {0, 1.0 / 60, 2.0 / 60},
                 {108, 378, 1080},
                 1080,
                 30,
                 {0, 1.0 / 60 + 0.0075, 2.0 / 60 + 0.027}},
        TimesRow{"rising_marker_seen_earlier",
                 {0, 0.04, 0.08},
                 {800, 500, 200},
                 1000,
                 20,
                 {0, 0.04 - 0.006, 0.08 - 0.012}},
        // The first position keeps its time, whatever its row; the others follow it.
        TimesRow{"first_position_keeps_its_time", {0, 0.5}, {1079, 1079}, 1080, 30, {0, 0.5}},
        // A video's own uneven times; the first position's picture at 1.25 s.
        TimesRow{"variable_rate_times_from_the_first_position",
                 {1.25, 1.2667, 1.3, 1.3502},
                 {0, 100, 300, 600},
                 1000,
                 10,
                 {0, 0.0167 + 0.001, 0.05 + 0.003, 0.1002 + 0.006}},
        // The readout is real time: it is not slowed down with the pictures' times.
        TimesRow{"slow_motion_adds_real_time",
                 SlowMotionPictureTimes(),
                 {0, 540, 1080},
                 1080,
                 16,
                 {0, 1.0 / 240 + 0.008, 2.0 / 240 + 0.016}}),
    [](const ::testing::TestParamInfo<TimesRow>& row) { return std::string(row.param.name); });

struct UnchangedRow {
  const char* name;
  std::vector<double> rows;
  int height;
  double readoutMs;
  friend void PrintTo(const UnchangedRow& row, std::ostream* out) { *out << row.name; }
};

class NoReadoutTest : public ::testing::TestWithParam<UnchangedRow> {};

// Without a readout the times are the export's own, to the last bit, so that every file
// stays as it was.
TEST_P(NoReadoutTest, LeavesTheTimesAsTheyAre) {
  const std::vector<double> pictureTimes = {0, 0.1 / 3, 0.2 / 3, 0.1};
  const UnchangedRow& row = GetParam();
  const std::vector<double> times = ReadoutTimes(pictureTimes, row.rows, row.height, row.readoutMs);
  EXPECT_EQ(times, pictureTimes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoReadoutTest,
    ::testing::Values(UnchangedRow{"readout_of_zero", {0, 10, 20, 30}, 1080, 0},
                      UnchangedRow{"readout_not_a_number", {0, 10, 20, 30}, 1080, kNaN},
                      UnchangedRow{"readout_infinite",
                                   {0, 10, 20, 30},
                                   1080,
                                   std::numeric_limits<double>::infinity()},
                      UnchangedRow{"no_picture_height", {0, 10, 20, 30}, 0, 16},
                      UnchangedRow{"rows_missing", {0, 10}, 1080, 16}),
    [](const ::testing::TestParamInfo<UnchangedRow>& row) { return std::string(row.param.name); });

TEST(ReadoutTimes, NoPositionsGiveNoTimes) {
  EXPECT_TRUE(ReadoutTimes({}, {}, 1080, 16).empty());
}

TEST(ReadoutNote, GivesTheReadoutInFrenchNumbers) {
  EXPECT_EQ(ReadoutNoteText(16),
            QStringLiteral("Temps corrigés de la lecture du capteur : 16 ms."));
  EXPECT_EQ(ReadoutNoteText(16.5),
            QStringLiteral("Temps corrigés de la lecture du capteur : 16,5 ms."));
}

}  // namespace
}  // namespace mobirel::results
