/*
 * Checks how MeasurementOf joins trajectories, video data, settings and an analysed range into one
 * Measurement. The first test runs a table of trajectories and masses and compares the whole list
 * of points, so their number and order count too. The second fills the video and the settings and
 * expects those values back unchanged, with the time origin left unset.
 */
#include "tracking/MeasurementOf.h"

#include <gtest/gtest.h>

#include <vector>

namespace mobirel::tracking {
namespace {

// The frame also shifts x, so FoundOn(2) is one row at (12, 20) on frame 2 and trajectories put in
// the wrong order compare unequal.
Trajectory FoundOn(std::int16_t frame) {
  return {{{static_cast<std::int16_t>(10 + frame), 20}, frame}};
}

// Masses pair with trajectories by position; a point without one gets 0.0, so {0.25} with two
// trajectories gives 0.25 and 0.0.
struct PointsCase {
  const char* name;
  std::vector<Trajectory> trajectories;
  std::vector<double> masses;
  std::vector<MeasuredPoint> points;
};

TEST(MeasurementOf, GivesEachTrajectoryItsPointWithItsMass) {
  const PointsCase cases[] = {
      {"NoTrajectoryStillHasPointOne", {}, {}, {MeasuredPoint{}}},
      {"OneMarkerWithoutMass", {FoundOn(1)}, {}, {{FoundOn(1), 0.0}}},
      {"FewerMassesThanPoints",
       {FoundOn(1), FoundOn(2)},
       {0.25},
       {{FoundOn(1), 0.25}, {FoundOn(2), 0.0}}},
      {"AMassForEveryPoint",
       {FoundOn(1), FoundOn(2), FoundOn(3)},
       {0.0, 0.1, 0.3},
       {{FoundOn(1), 0.0}, {FoundOn(2), 0.1}, {FoundOn(3), 0.3}}},
      {"NoMoreThanFourPoints",
       {FoundOn(1), FoundOn(2), FoundOn(3), FoundOn(4), FoundOn(5)},
       {},
       {{FoundOn(1), 0.0}, {FoundOn(2), 0.0}, {FoundOn(3), 0.0}, {FoundOn(4), 0.0}}},
  };
  for (const PointsCase& c : cases) {
    MeasurementSettings settings;
    settings.masses = c.masses;
    EXPECT_EQ(MeasurementOf(c.trajectories, {}, settings, std::nullopt).points, c.points) << c.name;
  }
}

TEST(MeasurementOf, TakesTheRestFromTheVideoAndTheSettings) {
  MeasuredVideo video;
  video.timing.frameRate = 30.0;
  video.timing.readout = 12.5;
  video.reducedTo = FrameSize{320, 240};
  video.shown = ShownPicture{{640, 480}, 90, true, {240, 320}};
  video.videoEndsAt = 17;
  MeasurementSettings settings;
  settings.scale = {{1, 2}, {3, 4}};
  settings.frame.origin = PixelPoint{5, 6};
  settings.frame.yUp = true;
  // Differs from the frame's origin (5, 6), so exchanging the two origins would fail the
  // comparisons below.
  settings.shownOrigin = PixelPoint{7, 8};
  const Measurement measurement = MeasurementOf({FoundOn(0)}, video, settings, FrameRange{0, 16});
  EXPECT_EQ(measurement.timing, video.timing);
  EXPECT_EQ(measurement.reducedTo, video.reducedTo);
  EXPECT_EQ(measurement.shown, video.shown);
  EXPECT_EQ(measurement.videoEndsAt, video.videoEndsAt);
  EXPECT_EQ(measurement.scale, settings.scale);
  EXPECT_EQ(measurement.frame.origin, settings.frame.origin);
  EXPECT_TRUE(measurement.frame.yUp);
  EXPECT_EQ(measurement.shownOrigin, settings.shownOrigin);
  EXPECT_EQ(measurement.analysed, (FrameRange{0, 16}));
  // The frame the times count from is the results' to choose.
  EXPECT_FALSE(measurement.timeOrigin);
}

}  // namespace
}  // namespace mobirel::tracking
