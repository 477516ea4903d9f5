// The one rule by which the import, the batch tool and --info read a video's times.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "video/FrameTiming.h"

namespace mobirel::video {
namespace {

// One row of the table. The rows are filled by position, so the order of the fields must match
// them. PrintTo makes a failure show the row's name instead of its raw bytes.
struct TimingCase {
  const char* name;
  friend void PrintTo(const TimingCase& c, std::ostream* out) { *out << c.name; }
  VideoDescription description;
  std::vector<double> times;
  std::optional<double> captureRate;
  FrameTiming expected;
};

// Leaves the container and ownTimes at their defaults, which is what makes TimingOf drop the times
// it is given: AviHeaderRate passes kSteady and expects an empty list.
VideoDescription Avi(double rate, bool forced) {
  VideoDescription description;
  description.frameRate = rate;
  description.rateForced = forced;
  return description;
}

// An average rate of 0 stands for a file that gives none. The tick is much finer than the gaps in
// the tables: 0.04 s is 2400 ticks.
VideoDescription OwnTimes(double averageRate) {
  VideoDescription description;
  description.container = ContainerKind::Mp4;
  description.ownTimes = true;
  description.frameRate = averageRate;
  description.timestampTick = 1.0 / 60000;
  return description;
}

const std::vector<double> kSteady{0.0, 0.04, 0.08, 0.12};
// The middle gap is 0.08 s between two of 0.04 s, which is what makes the rate variable.
const std::vector<double> kUneven{0.0, 0.04, 0.12, 0.16};

class TimingRule : public ::testing::TestWithParam<TimingCase> {};

TEST_P(TimingRule, GivesTheRateTheTimesAndTheCaptureRate) {
  const TimingCase& c = GetParam();
  EXPECT_EQ(TimingOf(c.description, c.times, c.captureRate), c.expected);
}

// Without an average rate, four times make three gaps over 0.12 s, hence 3 / 0.12 = 25 pictures a
// second. A single picture spans no time, so the fallback rate is used, yet it is not marked as
// forced. The capture rate of 240 is handed through and changes neither the rate nor the times.
INSTANTIATE_TEST_SUITE_P(
    Videos, TimingRule,
    ::testing::Values(
        // AVI: the header's rate; its times are the positions at it, none kept.
        TimingCase{"AviHeaderRate", Avi(25, false), kSteady, std::nullopt,
                   FrameTiming{25, false, {}, false, std::nullopt}},
        TimingCase{"AviForcedRate",
                   Avi(kFallbackFrameRate, true),
                   {},
                   240.0,
                   FrameTiming{kFallbackFrameRate, true, {}, false, 240.0}},
        TimingCase{"AverageRate", OwnTimes(25), kSteady, std::nullopt,
                   FrameTiming{25, false, kSteady, false, std::nullopt}},
        TimingCase{"AverageRateAtCaptureRate", OwnTimes(25), kSteady, 240.0,
                   FrameTiming{25, false, kSteady, false, 240.0}},
        TimingCase{"VariableRate", OwnTimes(25), kUneven, std::nullopt,
                   FrameTiming{25, false, kUneven, true, std::nullopt}},
        // Without an average rate the first and last times give it, so that a capture
        // rate still stretches the times.
        TimingCase{"NoAverageRate", OwnTimes(0), kSteady, std::nullopt,
                   FrameTiming{3 / 0.12, false, kSteady, false, std::nullopt}},
        TimingCase{"NoAverageRateAtCaptureRate", OwnTimes(0), kSteady, 240.0,
                   FrameTiming{3 / 0.12, false, kSteady, false, 240.0}},
        TimingCase{"NoAverageRateOnePicture",
                   OwnTimes(0),
                   {0.5},
                   std::nullopt,
                   FrameTiming{kFallbackFrameRate, false, {0.5}, false, std::nullopt}}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace mobirel::video
