#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tracking/FrameTracker.h"
#include "tracking/TrackerFixture.h"

namespace mobirel::tracking {
namespace {

FrameEnd Frame(TrackerFixture& f, std::int16_t frame = 0) {
  return AnalyseFrame(f.screen, *f.state, f.reference, f.pump, frame);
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
    EXPECT_EQ(f.state->TrackX, c.expectedX) << c.left;
    EXPECT_EQ(f.state->TrackY, 50);
    EXPECT_EQ(f.state->TrajectoryCount, 1);
    EXPECT_EQ(f.state->Trajectory[1], (PixelPoint{c.expectedX, 50}));
    EXPECT_EQ(f.state->TrajectoryFrames[1], 4);
    EXPECT_EQ(f.state->MatchCount, 0);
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
  EXPECT_EQ(f.state->Trajectory[1], (PixelPoint{110, 150}));
  EXPECT_EQ(f.screen.marks.size(), 21u * 41u);
  EXPECT_EQ(f.state->MatchCount, 0);
  EXPECT_EQ(f.pumps, kWindowPoints);
  for (const ScreenPoint& m : f.screen.marks) {
    EXPECT_TRUE(m.x >= 100 && m.x <= 120 && m.y >= 130 && m.y <= 170);
    EXPECT_EQ(f.memory.GetPixel(0, m.x, m.y), kMarkColour);
  }
  EXPECT_EQ(f.memory.GetPixel(0, 121, 150), kTarget);
  EXPECT_EQ(f.memory.GetPixel(0, 100, 171), kTarget);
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
  f.state->TrajectoryCount = 2;
  f.state->Trajectory[2] = {1, 2};
  ASSERT_EQ(Frame(f), FrameEnd::NotFound);
  EXPECT_EQ(f.state->TrackX, 60);
  EXPECT_EQ(f.state->TrackY, 70);
  EXPECT_EQ(f.state->TrajectoryCount, 2);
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
  EXPECT_EQ(f.state->TrajectoryCount, 0);
  EXPECT_EQ(f.state->TrackX, 60);
  EXPECT_EQ(f.state->MatchCount, 0);
}

TEST(FrameTracker, AFullTrajectoryRefusesTheFindAndKeepsEverything) {
  TrackerFixture f;
  f.PutScreen(60, 60, kTarget);
  f.PlaceTrack(59, 60);
  f.state->TrajectoryCount = kMaxPoints;
  ASSERT_EQ(Frame(f), FrameEnd::Full);
  EXPECT_EQ(f.state->TrajectoryCount, kMaxPoints);
  EXPECT_EQ(f.state->TrackX, 59);
  EXPECT_EQ(f.state->MatchCount, 0);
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
  EXPECT_EQ(f.state->TrajectoryCount, 0);
  EXPECT_EQ(f.state->TrackX, 60);
  EXPECT_EQ(f.state->MatchCount, 0);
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
  EXPECT_EQ(f.state->Trajectory[1], (PixelPoint{-11, 50}));
}

}  // namespace
}  // namespace mobirel::tracking
