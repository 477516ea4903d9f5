#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tracking/FrameTracker.h"
#include "tracking/TrackerFixture.h"

namespace mobirel::tracking {
namespace {

FrameEnd Frame(TrackerFixture& f, std::int16_t frame = 0) {
  return AnalyseFrame(f.screen, f.centre, f.reference, f.pump, frame, f.trajectory);
}

struct PairCase {
  std::int16_t left;  // x of the first of two matching pixels on one row
  std::int16_t expectedX;
};

TEST(FrameTracker, CentroidRoundsHalvesToEven) {
  const PairCase cases[] = {{10, 10}, {11, 12}, {-9, -8}};
  for (const PairCase& c : cases) {
    TrackerFixture f;
    f.SetOrigin(-40, 0);
    f.PutScreen(c.left, 50, kTarget);
    f.PutScreen(c.left + 1, 50, kTarget);
    f.PlaceTrack(c.left, 50);
    ASSERT_EQ(Frame(f, 4), FrameEnd::Found) << c.left;
    EXPECT_EQ(f.centre, (PixelPoint{c.expectedX, 50})) << c.left;
    EXPECT_EQ(f.trajectory, (Trajectory{{{c.expectedX, 50}, 4}})) << c.left;
  }
}

TEST(FrameTracker, ABlobLargerThanTheWindowCountsOnlyInsideTheWindow) {
  TrackerFixture f;
  // Blob covers screen x >= 100 (to the picture's edge), all rows.
  for (int y = 0; y < 300; ++y)
    for (int u = 95; u < 400; ++u)
      f.memory.Put(u, y, kTarget);
  f.PlaceTrack(100, 150);
  ASSERT_EQ(Frame(f), FrameEnd::Found);
  // Find at the centre; the window spans x 80..120, of which 100..120 is blob.
  EXPECT_EQ(f.trajectory, (Trajectory{{{110, 150}, 0}}));
  EXPECT_EQ(f.screen.marks.size(), 21u * 41u);
  EXPECT_EQ(f.pumps, kWindowPoints);
  for (const ScreenPoint& m : f.screen.marks) {
    EXPECT_TRUE(m.x >= 100 && m.x <= 120 && m.y >= 130 && m.y <= 170);
    EXPECT_EQ(f.memory.ReadPixel(0, m.x, m.y), kMarkColour);
  }
  EXPECT_EQ(f.memory.ReadPixel(0, 121, 150), kTarget);
  EXPECT_EQ(f.memory.ReadPixel(0, 100, 171), kTarget);
  EXPECT_EQ(f.memory.OpenContexts(), 0);
}

TEST(FrameTracker, ScansTheWindowRowByRowFromItsTopLeft) {
  TrackerFixture f;
  f.PutScreen(60, 60, kTarget);
  f.PlaceTrack(60, 60);
  ASSERT_EQ(Frame(f), FrameEnd::Found);
  ASSERT_EQ(f.screen.reads.size(), 1u + kWindowPoints);
  EXPECT_EQ(f.screen.reads[1], (ScreenPoint{40, 40}));
  EXPECT_EQ(f.screen.reads[2], (ScreenPoint{41, 40}));
  EXPECT_EQ(f.screen.reads[1 + kWindowSide], (ScreenPoint{40, 41}));
  EXPECT_EQ(f.screen.reads.back(), (ScreenPoint{80, 80}));
}

TEST(FrameTracker, AFrameWithoutAFindChangesNothingButGivesTheContextBack) {
  TrackerFixture f;
  f.PlaceTrack(60, 70);
  f.trajectory = {{{3, 4}, 0}, {{1, 2}, 1}};
  const Trajectory before = f.trajectory;
  ASSERT_EQ(Frame(f, 2), FrameEnd::NotFound);
  EXPECT_EQ(f.centre, (PixelPoint{60, 70}));
  EXPECT_EQ(f.trajectory, before);
  EXPECT_EQ(f.screen.reads.size(), 41006u);
  EXPECT_EQ(f.memory.OpenContexts(), 0);
}

TEST(FrameTracker, AWindowThatFindsNothingCountsAsNoFind) {
  TrackerFixture f;
  f.PutScreen(60, 60, kTarget);
  f.PlaceTrack(60, 60);
  // The picker changes the reference during the first event round of the scan.
  f.onPump = 1;
  f.action = [&f] {
    f.reference = {};
    return true;
  };
  ASSERT_EQ(Frame(f), FrameEnd::NotFound);
  EXPECT_TRUE(f.trajectory.empty());
  EXPECT_EQ(f.centre, (PixelPoint{60, 60}));
}

TEST(FrameTracker, AFullTrajectoryRefusesTheFindAndKeepsEverything) {
  TrackerFixture f;
  f.PutScreen(60, 60, kTarget);
  f.PlaceTrack(59, 60);
  f.trajectory.assign(kMaxPoints, TrackedPoint{{7, 8}, 1});
  ASSERT_EQ(Frame(f, 2), FrameEnd::Full);
  EXPECT_EQ(f.trajectory.size(), static_cast<std::size_t>(kMaxPoints));
  EXPECT_EQ(f.trajectory.back(), (TrackedPoint{{7, 8}, 1}));
  EXPECT_EQ(f.centre, (PixelPoint{59, 60}));
  EXPECT_EQ(f.memory.OpenContexts(), 0);
}

TEST(FrameTracker, StoppingDuringTheScanAddsNothing) {
  TrackerFixture f;
  for (int y = 50; y < 70; ++y)
    for (int x = 50; x < 70; ++x)
      f.PutScreen(x, y, kTarget);
  f.PlaceTrack(60, 60);
  f.onPump = 900;
  f.action = [] { return false; };
  ASSERT_EQ(Frame(f), FrameEnd::Stopped);
  EXPECT_TRUE(f.trajectory.empty());
  EXPECT_EQ(f.centre, (PixelPoint{60, 60}));
  EXPECT_EQ(f.memory.OpenContexts(), 0);
}

TEST(FrameTracker, OffScreenMatchesCountInTheCentroid) {
  TrackerFixture f;
  f.SetOrigin(0, 0);
  f.memory.Fill(0x00000001u);  // matches nothing white-ish
  f.reference = ReferenceOf(0x00F0F0F0u);
  f.PlaceTrack(-1, 50);
  // The find is the start point; of its window, columns x = -21..-1 lie off the
  // picture, read white and match.
  ASSERT_EQ(Frame(f), FrameEnd::Found);
  EXPECT_EQ(f.trajectory, (Trajectory{{{-11, 50}, 0}}));
}

TEST(FrameTracker, MatchesBeyondTheSixteenBitRangeArePaintedButLeftOutOfTheCentroid) {
  TrackerFixture f;
  f.reference = ReferenceOf(0x00F0F0F0u);
  f.PlaceTrack(32767, 50);
  // Every point of the window lies off the picture and matches; its columns x = 32768 to
  // 32787 lie beyond the 16-bit range.
  ASSERT_EQ(Frame(f), FrameEnd::Found);
  EXPECT_EQ(f.screen.marks.size(), static_cast<std::size_t>(kWindowPoints));
  EXPECT_EQ(f.trajectory, (Trajectory{{{32757, 50}, 0}}));
  EXPECT_EQ(f.centre, (PixelPoint{32757, 50}));
}

TEST(FrameTracker, EachFrameCentresOnItsOwnMatchesOnly) {
  TrackerFixture f;
  f.PutScreen(60, 60, kTarget);
  f.PutScreen(62, 60, kTarget);
  f.PlaceTrack(60, 60);
  ASSERT_EQ(Frame(f, 1), FrameEnd::Found);
  // The next frame shows the point a little lower: had the first frame's matches been
  // kept, the mean would lie at y 60.5, rounded to 60.
  f.memory.Fill(kBackground);
  f.PutScreen(61, 60, kTarget);
  f.PutScreen(61, 62, kTarget);
  ASSERT_EQ(Frame(f, 2), FrameEnd::Found);
  EXPECT_EQ(f.trajectory, (Trajectory{{{61, 60}, 1}, {{61, 61}, 2}}));
}

}  // namespace
}  // namespace mobirel::tracking
