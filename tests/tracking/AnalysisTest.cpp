#include "tracking/Analysis.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "tracking/TrackerFixture.h"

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

  AnalysisOutcome Run(std::int16_t first, std::int16_t last) {
    const AnalysisHooks hooks{[this](int n) { return Show(n); }, f.pump, {}};
    return RunAnalysis(f.screen, *f.state, f.reference, first, last, hooks);
  }

  TrackerFixture f;
  std::set<int> visible;
  std::set<int> missing;
  std::vector<int> shown;
};

TEST(Analysis, KeepsOneEntryPerFrameWithAFindInFrameOrder) {
  MovingPoint video({3, 4, 8});
  video.f.PlaceTrack(MovingPoint::Centre(3).x, 80);
  video.f.state->TrajectoryCount = 7;  // left over from an earlier analysis
  const AnalysisOutcome outcome = video.Run(3, 12);
  EXPECT_EQ(outcome.end, AnalysisEnd::Completed);
  EXPECT_EQ(video.shown, (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  const TrackingState& s = *video.f.state;
  ASSERT_EQ(s.TrajectoryCount, 3);
  EXPECT_EQ(s.Trajectory[1], MovingPoint::Centre(3));
  EXPECT_EQ(s.Trajectory[2], MovingPoint::Centre(4));
  EXPECT_EQ(s.Trajectory[3], MovingPoint::Centre(8));
  EXPECT_EQ(s.TrajectoryFrames[1], 3);
  EXPECT_EQ(s.TrajectoryFrames[2], 4);
  EXPECT_EQ(s.TrajectoryFrames[3], 8);
  EXPECT_EQ(s.TrackX, MovingPoint::Centre(8).x);
  EXPECT_EQ(s.MatchCount, 0);
  EXPECT_EQ(video.f.memory.OpenContexts(), 0);
}

TEST(Analysis, AFrameWhosePictureIsMissingIsNotSearched) {
  MovingPoint video({3, 4, 5});
  video.missing = {4};
  video.f.PlaceTrack(MovingPoint::Centre(3).x, 80);
  EXPECT_EQ(video.Run(3, 5).end, AnalysisEnd::Completed);
  EXPECT_EQ(video.f.state->TrajectoryCount, 2);
  EXPECT_EQ(video.f.state->TrajectoryFrames[2], 5);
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
    video.f.state->TrajectoryCount = 4;
    video.f.state->MatchCount = 3;
    EXPECT_EQ(video.Run(c.first, c.last).end, AnalysisEnd::Completed);
    EXPECT_EQ(video.shown, c.shown) << c.first << ".." << c.last;
    EXPECT_EQ(video.f.state->TrajectoryCount, 0);
    EXPECT_EQ(video.f.state->MatchCount, 0);
  }
}

TEST(Analysis, StopsAtTheFrameInProgressWhenThePumpSaysSo) {
  MovingPoint video({});
  video.f.onPump = 101 * 2 + 5;  // during the third frame's search
  video.f.action = [] { return false; };
  const AnalysisOutcome outcome = video.Run(3, 12);
  EXPECT_EQ(outcome.end, AnalysisEnd::Stopped);
  EXPECT_EQ(outcome.lastFrame, 5);
  EXPECT_EQ(video.shown.back(), 5);
}

TEST(Analysis, StopsWhenTheTrajectoryIsFull) {
  MovingPoint video({3, 4, 5});
  video.f.PlaceTrack(MovingPoint::Centre(3).x, 80);
  // The trajectory is full by the time frame 4 is shown (the run itself resets the count).
  const AnalysisHooks hooks{[&video](int n) {
                              if (n == 4)
                                video.f.state->TrajectoryCount = kMaxPoints;
                              return video.Show(n);
                            },
                            video.f.pump,
                            {}};
  const AnalysisOutcome outcome =
      RunAnalysis(video.f.screen, *video.f.state, video.f.reference, 3, 5, hooks);
  EXPECT_EQ(outcome.end, AnalysisEnd::Full);
  EXPECT_EQ(outcome.lastFrame, 4);
  EXPECT_EQ(video.shown.back(), 4);
}

}  // namespace
}  // namespace mobirel::tracking
