#include "tracking/Analysis.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <vector>

#include "tracking/OneMarker.h"
#include "tracking/TrackerFixture.h"
#include "tracking/WholePixels.h"

namespace mobirel::tracking {
namespace {

// Frames 3 to 12 of a video in which the point shows in a few frames only; each frame
// puts a 3 x 3 patch 4 pixels further right than the previous one.
struct MovingPoint {
  explicit MovingPoint(std::set<int> withPoint) : visible(std::move(withPoint)) {}

  static PixelPoint Centre(int n) { return {static_cast<std::int16_t>(60 + 4 * n), 80}; }

  bool Show(int n) {
    shown.push_back(n);
    if (missing.count(n) != 0)
      return false;
    f.memory.Fill(kBackground);
    if (visible.count(n) != 0) {
      const PixelPoint c = Centre(n);
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          f.PutScreen(c.x + dx, c.y + dy, kTarget);
    }
    return true;
  }

  OneMarkerOutcome Run(std::int16_t first, std::int16_t last) {
    const AnalysisHooks hooks{[this](int n) { return Show(n); }, f.pump, {}};
    return RunOneMarker(f.screen, f.centre, f.reference, first, last, hooks);
  }

  TrackerFixture f;
  std::set<int> visible;
  std::set<int> missing;
  std::vector<int> shown;
};

TEST(Analysis, KeepsOneEntryPerFrameWithAFindInFrameOrder) {
  MovingPoint video({3, 4, 8});
  video.f.PlaceTrack(MovingPoint::Centre(3).x, 80);
  const OneMarkerOutcome outcome = video.Run(3, 12);
  EXPECT_EQ(outcome.end, AnalysisEnd::Completed);
  EXPECT_EQ(outcome.lastFrame, 12);
  EXPECT_EQ(video.shown, (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  const Trajectory expected = {
      {MovingPoint::Centre(3), 3}, {MovingPoint::Centre(4), 4}, {MovingPoint::Centre(8), 8}};
  EXPECT_EQ(WholePixels(outcome.trajectory), expected);
  EXPECT_EQ(video.f.centre, MovingPoint::Centre(8));
  EXPECT_EQ(video.f.memory.OpenContexts(), 0);
}

TEST(Analysis, AFrameWhosePictureIsMissingIsNotSearched) {
  MovingPoint video({3, 4, 5});
  video.missing = {4};
  video.f.PlaceTrack(MovingPoint::Centre(3).x, 80);
  const OneMarkerOutcome outcome = video.Run(3, 5);
  EXPECT_EQ(outcome.end, AnalysisEnd::Completed);
  ASSERT_EQ(outcome.trajectory.size(), 2u);
  EXPECT_EQ(outcome.trajectory[1].frame, 5);
}

struct RangeCase {
  std::int16_t first;
  std::int16_t last;
  std::vector<int> shown;
};

TEST(Analysis, ShowsExactlyTheFramesOfTheRange) {
  const RangeCase cases[] = {
      {0, -1, {}},  // before any import
      {5, 4, {}},   // scroll bar beyond the last frame
      {7, 7, {7}},  // scroll bar on the last frame
      {2, 4, {2, 3, 4}},
  };
  for (const RangeCase& c : cases) {
    MovingPoint video({});
    const OneMarkerOutcome outcome = video.Run(c.first, c.last);
    EXPECT_EQ(outcome.end, AnalysisEnd::Completed);
    EXPECT_EQ(video.shown, c.shown) << c.first << ".." << c.last;
    EXPECT_TRUE(outcome.trajectory.empty()) << c.first << ".." << c.last;
  }
}

TEST(Analysis, StopsAtTheFrameInProgressWhenThePumpSaysSo) {
  MovingPoint video({});
  video.f.onPump = 101 * 2 + 5;  // during the third frame's search
  video.f.action = [] { return false; };
  const OneMarkerOutcome outcome = video.Run(3, 12);
  EXPECT_EQ(outcome.end, AnalysisEnd::Stopped);
  EXPECT_EQ(outcome.lastFrame, 5);
  EXPECT_EQ(video.shown.back(), 5);
}

TEST(Analysis, AStoppedRunGivesBackWhatItFound) {
  MovingPoint video({3});
  video.f.PlaceTrack(MovingPoint::Centre(3).x, 80);
  // Frame 3's window pumps once a pixel, frame 4's search once a radius.
  video.f.onPump = kWindowPoints + 101 + 5;
  video.f.action = [] { return false; };
  const OneMarkerOutcome outcome = video.Run(3, 12);
  EXPECT_EQ(outcome.end, AnalysisEnd::Stopped);
  EXPECT_EQ(outcome.lastFrame, 5);
  EXPECT_EQ(WholePixels(outcome.trajectory), (Trajectory{{MovingPoint::Centre(3), 3}}));
}

TEST(Analysis, APressDuringTheSearchMovesTheCentreItSearchesAround) {
  MovingPoint video({3});
  // Far beyond the search's reach of the point, until the press after radius 0 puts the
  // centre two pixels above it: radius 1's row below the centre then meets the patch.
  video.f.PlaceTrack(300, 250);
  video.f.onPump = 1;
  video.f.action = [&video] {
    video.f.centre = {MovingPoint::Centre(3).x, 78};
    return true;
  };
  const OneMarkerOutcome outcome = video.Run(3, 3);
  EXPECT_EQ(outcome.end, AnalysisEnd::Completed);
  EXPECT_EQ(WholePixels(outcome.trajectory), (Trajectory{{MovingPoint::Centre(3), 3}}));
  EXPECT_EQ(video.f.centre, MovingPoint::Centre(3));
}

TEST(Analysis, StopsWhenTheTrajectoryIsFull) {
  // The point stays in place and is found in every frame; the find after kMaxPoints
  // finds, in frame kMaxPoints, ends the run. The screen is read directly: a recorder
  // would keep every one of the many points read.
  TrackerFixture f;
  f.PlaceTrack(60, 60);
  std::vector<int> shown;
  const AnalysisHooks hooks{[&](int n) {
                              shown.push_back(n);
                              f.PutScreen(60, 60, kTarget);  // over the last frame's mark
                              return true;
                            },
                            [] { return true; },
                            {}};
  const OneMarkerOutcome outcome =
      RunOneMarker(f.memory, f.centre, f.reference, 0, kMaxPoints + 5, hooks);
  EXPECT_EQ(outcome.end, AnalysisEnd::Full);
  EXPECT_EQ(outcome.lastFrame, kMaxPoints);
  EXPECT_EQ(shown.back(), kMaxPoints);
  ASSERT_EQ(outcome.trajectory.size(), static_cast<std::size_t>(kMaxPoints));
  for (std::size_t i = 0; i < outcome.trajectory.size(); ++i) {
    ASSERT_EQ(WholePixels({outcome.trajectory[i]}).front(),
              (TrackedPoint{{60, 60}, static_cast<std::int16_t>(i)}))
        << i;
  }
  EXPECT_EQ(f.memory.OpenContexts(), 0);
}

// A 5 x 5 patch moving 4 pixels right a frame along row 80, drawn in frame n at its
// place on the path shifted by `offset` and with `half` pixels each side of its centre.
struct Drawn {
  int dx = 0;
  int dy = 0;
  int half = 2;
  bool shown = true;
};

TEST(Analysis, KeepsButMarksAFindOutOfLineAndDropsOneFarFromThePath) {
  TrackerFixture f;
  const auto on = [](int n) { return PixelPoint{static_cast<std::int16_t>(60 + 4 * n), 80}; };
  std::map<int, Drawn> frames;
  for (int n = 0; n < 12; ++n)
    frames[n] = {};
  frames[6] = {0, 6};            // 6 pixels off: out of line, kept
  frames[8] = {0, 40, 2};        // 40 pixels off, with the marker hidden: another object
  frames[9] = {0, 0, 2, false};  // hidden
  frames[10] = {0, 0, 5};        // on the path, but 121 pixels instead of 25
  const AnalysisHooks hooks{[&](int n) {
                              f.memory.Fill(kBackground);
                              const Drawn& d = frames[n];
                              if (d.shown)
                                for (int y = -d.half; y <= d.half; ++y)
                                  for (int x = -d.half; x <= d.half; ++x)
                                    f.PutScreen(on(n).x + d.dx + x, on(n).y + d.dy + y, kTarget);
                              return true;
                            },
                            f.pump,
                            {}};
  f.PlaceTrack(on(0).x, on(0).y);
  const OneMarkerOutcome outcome = RunOneMarker(f.screen, f.centre, f.reference, 0, 11, hooks);
  std::map<int, TrackedPoint> found;
  for (const TrackedPoint& p : outcome.trajectory)
    found[p.frame] = p;
  EXPECT_EQ(found.count(8), 0u) << "taken for another object";
  EXPECT_EQ(found.count(9), 0u) << "hidden";
  for (int n : {0, 1, 2, 3, 4, 5, 7, 11}) {
    ASSERT_EQ(found.count(n), 1u) << n;
    EXPECT_EQ(found[n].position, on(n)) << n;
    EXPECT_FALSE(found[n].doubtful) << n;
  }
  ASSERT_EQ(found.count(6), 1u);
  EXPECT_EQ(found[6].position, (PixelPoint{on(6).x, 86}));
  EXPECT_TRUE(found[6].doubtful);
  ASSERT_EQ(found.count(10), 1u);
  EXPECT_EQ(found[10].position, on(10));
  EXPECT_TRUE(found[10].doubtful);
}

struct NothingFoundCase {
  const char* name;
  Trajectory trajectory;
  int first;
  int last;
  bool nothing;
};

TEST(Analysis, FoundNothingOnlyForARangeSearchedWithoutAFind) {
  const NothingFoundCase cases[] = {
      {"EmptyRangeBeforeAnyImport", {}, 0, -1, false},
      {"EmptyRangePastTheLastFrame", {}, 5, 4, false},
      {"OneFrameWithoutAFind", {}, 7, 7, true},
      {"FramesWithoutAFind", {}, 2, 9, true},
      {"AFind", {{{10, 20}, 4}}, 2, 9, false},
  };
  for (const NothingFoundCase& c : cases)
    EXPECT_EQ(FoundNothing(c.trajectory, c.first, c.last), c.nothing) << c.name;
}

// Rows of one marker: found by the search, put there by hand, kept from before frame 2.
TrackedPoint FoundOn(int frame) {
  return {{10, 20}, static_cast<std::int16_t>(frame)};
}
TrackedPoint HandOn(int frame) {
  return {{10, 20}, static_cast<std::int16_t>(frame), false, true};
}

struct MarkersFindsCase {
  const char* name;
  std::vector<Trajectory> markers;
  int first;
  int last;
  std::vector<MarkerFinds> finds;
  // The window's warning: no marker found by the search.
  bool searchFoundNone;
  // The batch tool's refusal: the first marker without a row to write.
  std::optional<int> firstWithNothing;
};

TEST(Analysis, TellsEachMarkersFindsByTheRowsOfTheRangeAlone) {
  using enum MarkerFinds;
  const MarkersFindsCase cases[] = {
      {"NoVideo", {{}}, 0, -1, {NotSearched}, false, std::nullopt},
      {"OneMarkerFound", {{FoundOn(4)}}, 2, 9, {Found}, false, std::nullopt},
      {"OneMarkerNowhere", {{}}, 2, 9, {Nothing}, true, 0},
      {"OneMarkerOnlyByHand", {{HandOn(5)}}, 2, 9, {OnlyByHand}, true, std::nullopt},
      {"KeptRowsSayNothingOfThisRun", {{FoundOn(0), FoundOn(1)}}, 2, 9, {Nothing}, true, 0},
      {"KeptRowsThenAHandRow", {{FoundOn(1), HandOn(3)}}, 2, 9, {OnlyByHand}, true, std::nullopt},
      {"SecondMarkerNowhere", {{FoundOn(2)}, {}}, 2, 9, {Found, Nothing}, false, 1},
      {"EveryMarkerByHandOrNowhere",
       {{HandOn(2)}, {}, {HandOn(9)}},
       2,
       9,
       {OnlyByHand, Nothing, OnlyByHand},
       true,
       1},
  };
  for (const MarkersFindsCase& c : cases) {
    std::vector<MarkerFinds> finds;
    for (const Trajectory& marker : c.markers)
      finds.push_back(FindsOf(marker, c.first, c.last));
    EXPECT_EQ(finds, c.finds) << c.name;
    EXPECT_EQ(SearchFoundNoMarker(c.markers, c.first, c.last), c.searchFoundNone) << c.name;
    EXPECT_EQ(FirstMarkerWithNothing(c.markers, c.first, c.last), c.firstWithNothing) << c.name;
  }
}

}  // namespace
}  // namespace mobirel::tracking
