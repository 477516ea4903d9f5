// Finding a sensor's readout from a free fall drawn with it: the readout for which the
// fitted 2a is g, within 2 ms under half a pixel of noise, and the refusals when the
// video cannot tell it.
#include "results/ReadoutCalibration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "results/MotionFit.h"
#include "results/ReadoutTimes.h"

namespace mobirel::results {
namespace {

// A fall (or a throw) as a phone held one way or the other films it, at 60 images/s.
// Positions are upright pixels, y downwards; the sensor reads the stored picture's rows.
struct Throw {
  int pictures = 42;
  double rate = 60;
  double pixelsPerMetre = 366.8634;
  double x0 = 768;
  double y0 = 108;
  // Upright pixels per second across, and the acceleration downwards in m/s².
  double vx = 0;
  double g = 9.81;
  // The stored picture's height; portrait: the picture is stored turned a quarter
  // counter-clockwise, so the stored row is storedHeight − 1 − upright x.
  int storedHeight = 1080;
  bool portrait = false;
};

struct Positions {
  std::vector<double> pictureTimes;
  std::vector<double> rows;
  std::vector<double> heights;
};

double RowOf(const Throw& motion, double x, double y) {
  return motion.portrait ? motion.storedHeight - 1 - x : y;
}

// Each picture shows the marker where it was when the sensor read the row through its
// centre, `readoutMs` × row / height after the picture's time (the marker is small:
// the centre row's instant stands for all of it). That instant is solved by iteration,
// which converges since the marker crosses far less than the picture in one readout.
// Noise of up to ±noise pixels is then added to every measured coordinate.
Positions Film(const Throw& motion, double readoutMs, double noise, unsigned seed = 7) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> offset(-noise, noise);
  Positions positions;
  for (int n = 0; n < motion.pictures; ++n) {
    const double t = n / motion.rate;
    double seen = t;
    double x = motion.x0;
    double y = motion.y0;
    for (int step = 0; step < 100; ++step) {
      x = motion.x0 + motion.vx * seen;
      y = motion.y0 + 0.5 * motion.g * motion.pixelsPerMetre * seen * seen;
      seen = t + RowOf(motion, x, y) / motion.storedHeight * readoutMs / 1000;
    }
    if (noise > 0) {
      x += offset(random);
      y += offset(random);
    }
    positions.pictureTimes.push_back(t);
    positions.rows.push_back(RowOf(motion, x, y));
    positions.heights.push_back(y / motion.pixelsPerMetre);
  }
  return positions;
}

// The falls tests/support/make-readout-clip draws: a landscape fall over most of a
// 1080-row picture, and a throw across a portrait phone's picture (1080 x 1920 upright,
// stored on its side), whose stored rows the throw crosses sideways.
Throw LandscapeFall() {
  return {};
}
Throw PortraitThrow() {
  Throw motion;
  motion.pixelsPerMetre = 661.4451;
  motion.x0 = 108;
  motion.y0 = 192;
  motion.vx = 1194.47;
  motion.portrait = true;
  return motion;
}

double FittedTwoA(const Positions& positions, double readoutMs) {
  const std::vector<double> times =
      ReadoutTimes(positions.pictureTimes, positions.rows, 1080, readoutMs);
  return 2 * FitParabola(times, positions.heights)->a;
}

struct FallRow {
  const char* name;
  Throw motion;
  double readoutMs;
  friend void PrintTo(const FallRow& row, std::ostream* out) { *out << row.name; }
};

class ReadoutCalibrationTest : public ::testing::TestWithParam<FallRow> {};

TEST_P(ReadoutCalibrationTest, FindsTheReadoutOfAnExactFall) {
  const FallRow& row = GetParam();
  const Positions positions = Film(row.motion, row.readoutMs, 0);
  const auto found =
      CalibrateReadout(positions.pictureTimes, positions.rows, 1080, positions.heights);
  ASSERT_TRUE(std::holds_alternative<ReadoutFound>(found));
  EXPECT_NEAR(std::get<ReadoutFound>(found).readout, row.readoutMs, 1e-6);
  EXPECT_LT(std::get<ReadoutFound>(found).readoutError, 1e-6);
  // Typed back, it gives g.
  EXPECT_NEAR(FittedTwoA(positions, std::get<ReadoutFound>(found).readout), 9.81, 1e-9);
}

TEST_P(ReadoutCalibrationTest, FindsTheReadoutWithinTwoMillisecondsUnderNoise) {
  const FallRow& row = GetParam();
  for (const unsigned seed : {1u, 2u, 3u}) {
    const Positions positions = Film(row.motion, row.readoutMs, 0.5, seed);
    const auto found =
        CalibrateReadout(positions.pictureTimes, positions.rows, 1080, positions.heights);
    ASSERT_TRUE(std::holds_alternative<ReadoutFound>(found)) << "seed " << seed;
    const ReadoutFound readout = std::get<ReadoutFound>(found);
    EXPECT_NEAR(readout.readout, row.readoutMs, 2.0) << "seed " << seed;
    // The error the fit gives is of the size of the miss: not 0, not far above it.
    EXPECT_GT(readout.readoutError, 0.0) << "seed " << seed;
    EXPECT_LT(readout.readoutError, 2.0) << "seed " << seed;
    EXPECT_LT(std::fabs(readout.readout - row.readoutMs), 5 * readout.readoutError)
        << "seed " << seed;
  }
}

INSTANTIATE_TEST_SUITE_P(Falls, ReadoutCalibrationTest,
                         ::testing::Values(FallRow{"landscape_no_readout", LandscapeFall(), 0},
                                           FallRow{"landscape_16_ms", LandscapeFall(), 16},
                                           FallRow{"landscape_30_ms", LandscapeFall(), 30},
                                           FallRow{"portrait_throw_no_readout", PortraitThrow(), 0},
                                           FallRow{"portrait_throw_16_ms", PortraitThrow(), 16},
                                           FallRow{"portrait_throw_30_ms", PortraitThrow(), 30}),
                         [](const ::testing::TestParamInfo<FallRow>& row) {
                           return std::string(row.param.name);
                         });

// What the readout does to the landscape fall's acceleration, and its correction: the
// figures tests/support/check-readout-clip finds on the clips too.
TEST(ReadoutCalibration, TheReadoutInflatesALandscapeFallsAcceleration) {
  EXPECT_NEAR(FittedTwoA(Film(LandscapeFall(), 16, 0), 0), 10.3785, 1e-3);
  EXPECT_NEAR(FittedTwoA(Film(LandscapeFall(), 30, 0), 0), 10.9355, 1e-3);
  EXPECT_NEAR(FittedTwoA(Film(LandscapeFall(), 30, 0), 30), 9.81, 1e-9);
}

struct RefusalRow {
  const char* name;
  Positions positions;
  ReadoutCalibrationError expected;
  friend void PrintTo(const RefusalRow& row, std::ostream* out) { *out << row.name; }
};

class RefusalTest : public ::testing::TestWithParam<RefusalRow> {};

TEST_P(RefusalTest, SaysWhyTheVideoCannotTell) {
  const Positions& positions = GetParam().positions;
  const auto found =
      CalibrateReadout(positions.pictureTimes, positions.rows, 1080, positions.heights);
  ASSERT_TRUE(std::holds_alternative<ReadoutCalibrationError>(found));
  EXPECT_EQ(std::get<ReadoutCalibrationError>(found), GetParam().expected);
  EXPECT_FALSE(ReadoutCalibrationMessage(GetParam().expected).isEmpty());
}

Positions FirstOf(Positions positions, std::size_t n) {
  positions.pictureTimes.resize(n);
  positions.rows.resize(n);
  positions.heights.resize(n);
  return positions;
}

// A vertical drop filmed upright: the marker never leaves its stored row.
Positions PortraitDrop() {
  Throw motion = PortraitThrow();
  motion.vx = 0;
  return Film(motion, 16, 0.5);
}

// A slide across a portrait picture: the rows change, the height does not.
Positions PortraitSlide() {
  Throw motion = PortraitThrow();
  motion.g = 0;
  return Film(motion, 16, 0.5);
}

// A fall a twentieth as high as the landscape one: its rows barely change.
Positions ShortFall() {
  Throw motion = LandscapeFall();
  motion.pixelsPerMetre /= 20;
  return Film(motion, 16, 0.5);
}

// A ball rolling down a slope, 2a = 3 m/s²: no readout makes it a free fall.
Positions RollingBall() {
  Throw motion = LandscapeFall();
  motion.g = 3;
  motion.pixelsPerMetre *= 9.81 / 3;
  return Film(motion, 16, 0.5);
}

INSTANTIATE_TEST_SUITE_P(
    Videos, RefusalTest,
    ::testing::Values(
        RefusalRow{"three_positions", FirstOf(Film(LandscapeFall(), 16, 0), 3),
                   ReadoutCalibrationError::TooFewPositions},
        RefusalRow{"rows_and_heights_differ",
                   [] {
                     Positions positions = Film(LandscapeFall(), 16, 0);
                     positions.rows.pop_back();
                     return positions;
                   }(),
                   ReadoutCalibrationError::TooFewPositions},
        RefusalRow{"portrait_drop", PortraitDrop(), ReadoutCalibrationError::SameSensorRows},
        RefusalRow{"short_fall", ShortFall(), ReadoutCalibrationError::SameSensorRows},
        RefusalRow{"portrait_slide", PortraitSlide(),
                   ReadoutCalibrationError::TooLittleVerticalMotion},
        RefusalRow{"rolling_ball", RollingBall(), ReadoutCalibrationError::NoFreeFall}),
    [](const ::testing::TestParamInfo<RefusalRow>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace mobirel::results
