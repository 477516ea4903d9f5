#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tracking/FrameTracker.h"
#include "tracking/TrackerFixture.h"
#include "tracking/WholePixels.h"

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
    // The whole pixel rounds; the centre keeps the half.
    EXPECT_EQ(f.trajectory,
              (Trajectory{{{c.expectedX, 50}, 4, false, false, FinePoint{c.left + 0.5, 50}}}))
        << c.left;
  }
}

struct BlobCase {
  const char* name;
  int left, top, right, bottom;  // the blob, in screen coordinates, inclusive
  PixelPoint expected;
  std::size_t marks;
};

TEST(FrameTracker, ABlobLargerThanTheWindowIsMeasuredWholeUpToTheSearchRadius) {
  const BlobCase cases[] = {
      // The window grows from 41 to 161 pixels a side; all of the blob counts.
      {"WithinTheSearchRadius", 100, 120, 160, 200, {130, 160}, 61u * 81u},
      // The blob reaches beyond the largest window, 201 pixels a side around the find.
      {"BeyondTheSearchRadius", 100, 7, 404, 306, {150, 150}, 101u * 201u},
  };
  for (const BlobCase& c : cases) {
    TrackerFixture f;
    for (int y = c.top; y <= c.bottom; ++y)
      for (int x = c.left; x <= c.right; ++x)
        f.PutScreen(x, y, kTarget);
    f.PlaceTrack(100, 150);
    ASSERT_EQ(Frame(f), FrameEnd::Found) << c.name;
    EXPECT_EQ(WholePixels(f.trajectory), (Trajectory{{c.expected, 0}})) << c.name;
    // After the search's one read, every pixel is read once: no mark is read back.
    std::vector<ScreenPoint> reads(f.screen.reads.begin() + 1, f.screen.reads.end());
    std::sort(reads.begin(), reads.end(), [](const ScreenPoint& a, const ScreenPoint& b) {
      return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    EXPECT_EQ(std::adjacent_find(reads.begin(), reads.end()), reads.end()) << c.name;
    // Marks go on the matches read: for the second, the blob within the largest window.
    EXPECT_EQ(f.screen.marks.size(), c.marks) << c.name;
    EXPECT_EQ(f.memory.OpenContexts(), 0) << c.name;
  }
}

TEST(FrameTracker, ABlobThatFitsTheWindowIsReadOnceInTheWindowAlone) {
  TrackerFixture f;
  for (int y = 140; y <= 160; ++y)
    for (int x = 95; x <= 125; ++x)
      f.PutScreen(x, y, kTarget);
  f.PlaceTrack(100, 150);
  ASSERT_EQ(Frame(f), FrameEnd::Found);
  // The window spans x 80..120: the blob reaches its border, so it grows once.
  EXPECT_EQ(WholePixels(f.trajectory), (Trajectory{{{110, 150}, 0}}));
  EXPECT_EQ(f.screen.marks.size(), 31u * 21u);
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
  EXPECT_EQ(WholePixels(f.trajectory), before);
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
  EXPECT_EQ(WholePixels({f.trajectory.back()}).front(), (TrackedPoint{{7, 8}, 1}));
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

TEST(FrameTracker, NothingOffThePictureMatchesEvenAWhiteReference) {
  TrackerFixture f;
  f.SetOrigin(0, 0);
  f.memory.Fill(0x00000001u);
  f.reference = ReferenceOf(0x00F0F0F0u);
  // A white patch on the picture's left edge; the search starts just off the picture.
  for (int v = 48; v <= 52; ++v)
    for (int u = 0; u <= 4; ++u)
      f.memory.Put(u, v, 0x00F0F0F0u);
  f.PlaceTrack(-1, 50);
  ASSERT_EQ(Frame(f), FrameEnd::Found);
  EXPECT_EQ(WholePixels(f.trajectory), (Trajectory{{{2, 50}, 0}}));
  for (const ScreenPoint& m : f.screen.marks)
    EXPECT_TRUE(m.x >= 0 && m.x <= 4) << m.x;

  // With nothing white on the picture, nothing is found at all, however white the
  // points around the picture would read.
  TrackerFixture none;
  none.SetOrigin(0, 0);
  none.reference = ReferenceOf(0x00F0F0F0u);
  none.PlaceTrack(-1, 50);
  ASSERT_EQ(Frame(none), FrameEnd::NotFound);
  EXPECT_TRUE(none.trajectory.empty());
}

TEST(FrameTracker, MatchesBeyondTheSixteenBitRangeArePaintedButLeftOutOfTheCentroid) {
  TrackerFixture f;
  f.SetOrigin(32700, 0);
  // A 20 x 10 blob from x 32760 to 32779, of which x 32768 and beyond lie past 16 bits.
  for (int y = 40; y <= 49; ++y)
    for (int x = 32760; x <= 32779; ++x)
      f.PutScreen(x, y, kTarget);
  f.PlaceTrack(32767, 45);
  ASSERT_EQ(Frame(f), FrameEnd::Found);
  EXPECT_EQ(f.screen.marks.size(), 200u);
  EXPECT_EQ(WholePixels(f.trajectory), (Trajectory{{{32764, 44}, 0}}));
  EXPECT_EQ(f.centre, (PixelPoint{32764, 44}));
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
  EXPECT_EQ(WholePixels(f.trajectory), (Trajectory{{{61, 60}, 1}, {{61, 61}, 2}}));
}

}  // namespace
}  // namespace mobirel::tracking
