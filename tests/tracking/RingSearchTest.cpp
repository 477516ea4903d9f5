/*
 * Checks the order, reach and stopping rules of RingSearch through the reads it makes. A test
 * places the centre in a TrackerFixture, may change the reference or give the pump an action, runs
 * Search and compares the outcome with the points its recording screen collected. Reads are never
 * cleared, so one fixture serves one search. A full search reads 41006 points: 6 + 8r for each
 * radius r from 0 to 100.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "tracking/FrameTracker.h"
#include "tracking/TrackerFixture.h"

namespace mobirel::tracking {
namespace {

// Far enough inside the picture for a full search to stay on it: x runs from 49 to 251 and y from
// 18 to 221, within the picture's 5..404 and 7..306.
constexpr std::int16_t kPx = 150;
constexpr std::int16_t kPy = 120;

// Takes the fixture by reference because its pump captures the fixture's address: a copy's pump
// would still count and act on the original.
SearchOutcome Search(TrackerFixture& f) {
  return RingSearch(f.screen, f.screen.OpenContext(), f.centre, f.reference, f.pump);
}

std::vector<ScreenPoint> Relative(const std::vector<ScreenPoint>& points, std::size_t count,
                                  ScreenPoint centre) {
  std::vector<ScreenPoint> out;
  for (std::size_t i = 0; i < count && i < points.size(); ++i)
    out.push_back({points[i].x - centre.x, points[i].y - centre.y});
  return out;
}

TEST(RingSearch, ExaminesRadiusZeroThenRadiusOneInPassOrder) {
  TrackerFixture f;
  f.PlaceTrack(kPx, kPy);
  ASSERT_EQ(Search(f).end, SearchEnd::NotFound);
  const std::vector<ScreenPoint> expected = {
      // radius 0
      {0, 0},
      {0, 1},
      {1, 0},
      {1, -1},
      {0, -2},
      {-1, -2},
      // radius 1: column x = -2 down, row y = 2 right, column x = 2 up, row y = -3 left
      {-2, -1},
      {-2, 0},
      {-2, 1},
      {-1, 2},
      {0, 2},
      {1, 2},
      {2, 1},
      {2, 0},
      {2, -1},
      {2, -2},
      {1, -3},
      {0, -3},
      {-1, -3},
      {-2, -3},
  };
  EXPECT_EQ(Relative(f.screen.reads, expected.size(), {kPx, kPy}), expected);
}

struct LonePixelCase {
  int dx;
  int dy;
  bool found;
  std::size_t reads;  // points examined up to the end of the search
};

// The rings leave gaps. The lower left corner of radius 4, (-5, 5), and the upper right one of
// radius 2, (3, -4), are never read; nor are (-1, 0), (1, 1) and (0, -1) around the centre. A lone
// target there goes unfound after all 41006 reads.
TEST(RingSearch, LonePixelsNearTheCentre) {
  const LonePixelCase cases[] = {
      {0, 0, true, 1},       {-2, 0, true, 8},      {0, 1, true, 2},
      {-1, -2, true, 6},     {-1, 0, false, 41006}, {1, 1, false, 41006},
      {0, -1, false, 41006}, {-5, 5, false, 41006}, {-1 + 4, -4, false, 41006},
      {101, 0, true, 0},  // outermost column, found in the last radius
  };
  for (const LonePixelCase& c : cases) {
    TrackerFixture f;
    f.PlaceTrack(kPx, kPy);
    f.PutScreen(kPx + c.dx, kPy + c.dy, kTarget);
    const SearchOutcome outcome = Search(f);
    EXPECT_EQ(outcome.end == SearchEnd::Found, c.found) << c.dx << "," << c.dy;
    if (c.found) {
      EXPECT_EQ(outcome.find, (ScreenPoint{kPx + c.dx, kPy + c.dy})) << c.dx << "," << c.dy;
    }
    // A count of 0 means it is not checked. The others follow from the pass order: six points at
    // radius 0, then (-2, 0) as the second of radius 1, make 8.
    if (c.reads != 0) {
      EXPECT_EQ(f.screen.reads.size(), c.reads) << c.dx << "," << c.dy;
    }
  }
}

TEST(RingSearch, WithoutAReferenceExaminesEveryRingPointOnceAndPumpsPerRadius) {
  TrackerFixture f;
  f.PlaceTrack(kPx, kPy);
  f.reference = {};
  ASSERT_EQ(Search(f).end, SearchEnd::NotFound);
  EXPECT_EQ(f.screen.reads.size(), 41006u);
  EXPECT_EQ(f.pumps, 101);
  std::set<std::pair<int, int>> distinct;
  for (const ScreenPoint& p : f.screen.reads)
    distinct.insert({p.x, p.y});
  EXPECT_EQ(distinct.size(), f.screen.reads.size());
  const auto [minX, maxX] =
      std::minmax_element(f.screen.reads.begin(), f.screen.reads.end(),
                          [](const ScreenPoint& a, const ScreenPoint& b) { return a.x < b.x; });
  const auto [minY, maxY] =
      std::minmax_element(f.screen.reads.begin(), f.screen.reads.end(),
                          [](const ScreenPoint& a, const ScreenPoint& b) { return a.y < b.y; });
  // The rings reach one row further up than down: radius 0 already spans y from -2 to 1, and each
  // radius adds one on every side.
  EXPECT_EQ(minX->x, kPx - 101);
  EXPECT_EQ(maxX->x, kPx + 101);
  EXPECT_EQ(minY->y, kPy - 102);
  EXPECT_EQ(maxY->y, kPy + 101);
}

TEST(RingSearch, NearTheScreenCornerExaminesNegativeCoordinatesThatNeverMatch) {
  TrackerFixture f;
  f.PlaceTrack(0, 0);
  // Points off the picture (at x < 5 or y < 7) never match, not even a near-white
  // reference: the find is the first point of the picture of that colour.
  f.reference = ReferenceOf(0x00F0F0F0u);
  // This is the picture's top left pixel and also the first of its pixels the search reaches, on
  // the bottom row of radius 6.
  f.PutScreen(5, 7, 0x00F0F0F0u);
  const SearchOutcome outcome = Search(f);
  ASSERT_EQ(outcome.end, SearchEnd::Found);
  EXPECT_EQ(outcome.find, (ScreenPoint{5, 7}));

  TrackerFixture none;
  none.PlaceTrack(0, 0);
  none.reference = {};
  ASSERT_EQ(Search(none).end, SearchEnd::NotFound);
  const auto negative = std::count_if(none.screen.reads.begin(), none.screen.reads.end(),
                                      [](const ScreenPoint& p) { return p.x < 0 || p.y < 0; });
  // With the centre at (0, 0) about three quarters of the points have a negative coordinate; the
  // bound works out at 28704.
  EXPECT_GT(negative, 41006 * 7 / 10);
  EXPECT_TRUE(std::any_of(none.screen.reads.begin(), none.screen.reads.end(),
                          [](const ScreenPoint& p) { return p.x == -101 && p.y < 0; }));
  EXPECT_TRUE(std::any_of(none.screen.reads.begin(), none.screen.reads.end(),
                          [](const ScreenPoint& p) { return p.y == -102; }));
}

TEST(RingSearch, ACentreMovedBetweenRadiiTakesEffectWhileTheScanPointCarriesOn) {
  TrackerFixture f;
  f.PlaceTrack(kPx, kPy);
  // The first pump call comes after radius 0, so the centre moves between the sixth and seventh
  // reads.
  f.onPump = 1;
  f.action = [&f] {
    f.centre.x = kPx + 50;
    return true;
  };
  ASSERT_EQ(Search(f).end, SearchEnd::NotFound);
  // Radius 1, pass 1 keeps the x radius 0 left (old centre - 2); pass 2 starts its row
  // from the new centre.
  const std::vector<ScreenPoint> expected = {
      {kPx - 2, kPy - 1}, {kPx - 2, kPy}, {kPx - 2, kPy + 1}, {kPx + 49, kPy + 2}};
  const std::vector<ScreenPoint> got(f.screen.reads.begin() + 6, f.screen.reads.begin() + 10);
  EXPECT_EQ(got, expected);
}

TEST(RingSearch, ReadsTheReferenceForEveryPoint) {
  TrackerFixture f;
  f.PlaceTrack(kPx, kPy);
  f.reference = {};
  f.onPump = 1;
  f.action = [&f] {
    f.reference = ReferenceOf(kBackground);
    return true;
  };
  const SearchOutcome outcome = Search(f);
  ASSERT_EQ(outcome.end, SearchEnd::Found);
  EXPECT_EQ(outcome.find, (ScreenPoint{kPx - 2, kPy - 1}));
  // Six reads at radius 0 match nothing; the new reference then matches the grey background on the
  // next one.
  EXPECT_EQ(f.screen.reads.size(), 7u);
}

TEST(RingSearch, StopsWhenThePumpSaysSo) {
  TrackerFixture f;
  f.PlaceTrack(kPx, kPy);
  // The third pump call follows radius 2, after 6 + 14 + 22 = 42 reads.
  f.onPump = 3;
  f.action = [] { return false; };
  EXPECT_EQ(Search(f).end, SearchEnd::Stopped);
  EXPECT_EQ(f.screen.reads.size(),
            static_cast<std::size_t>(RingPoints(0) + RingPoints(1) + RingPoints(2)));
}

}  // namespace
}  // namespace mobirel::tracking
