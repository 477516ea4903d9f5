#include "tracking/MarkersAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "tracking/DrawnBall.h"
#include "tracking/MotionModel.h"
#include "tracking/OneMarker.h"
#include "tracking/TrackerFixture.h"
#include "tracking/TrajectoryOverlay.h"
#include "tracking/WholePixels.h"

namespace mobirel::tracking {
namespace {

// A square patch of `colour`, `half` pixels each side of (x, y) given in screen
// coordinates.
void PutPatch(TrackerFixture& f, int x, int y, int half, PixelValue colour) {
  for (int dy = -half; dy <= half; ++dy)
    for (int dx = -half; dx <= half; ++dx)
      f.PutScreen(x + dx, y + dy, colour);
}

// An analysis of one marker as the existing analysis tests set them up: what frame n
// shows, which pictures are missing, where the search starts and with what colour.
struct SingleScene {
  const char* name;
  std::function<void(TrackerFixture&, int n)> draw;
  PixelPoint start;
  std::int16_t first = 0;
  std::int16_t last = 0;
  std::set<int> missing{};
  std::size_t capacity = kMaxPoints;
  int stopOnPump = 0;
  // Takes the colour at the start on the first frame (a filmed ball) instead of kTarget.
  bool colourAtStart = false;
};

// Everything an analysis does that others see: the frames shown and started, the points
// read and marked in order, the pumps, the centre it leaves, and its outcome.
struct Observed {
  std::vector<int> shown;
  std::vector<int> started;
  std::vector<ScreenPoint> reads;
  std::vector<ScreenPoint> marks;
  int pumps = 0;
  PixelPoint centre;
  AnalysisEnd end = AnalysisEnd::Completed;
  int lastFrame = -1;
  Trajectory trajectory;
};

// The single analysis the one-marker run must equal: the tracker's frame step applied to
// each frame in turn on the screen itself, a frame without a picture given to the pump.
OneMarkerOutcome FrameByFrame(Screen& screen, PixelPoint& centre, const ReferenceColour& reference,
                              std::int16_t first, std::int16_t last, const AnalysisHooks& hooks) {
  OneMarkerOutcome outcome;
  MotionModel motion(hooks.frameTime);
  const auto end = [&outcome](AnalysisEnd how, int frame) {
    outcome.end = how;
    outcome.lastFrame = frame;
    return std::move(outcome);
  };
  for (int n = first; n <= last; ++n) {
    if (hooks.frameStarted)
      hooks.frameStarted(n);
    if (!hooks.showFrame(n)) {
      if (!hooks.pump())
        return end(AnalysisEnd::Stopped, n);
      continue;
    }
    switch (AnalyseFrame(screen, centre, reference, hooks.pump, static_cast<std::int16_t>(n),
                         outcome.trajectory, std::min<std::size_t>(hooks.capacity, kMaxPoints),
                         motion)) {
      case FrameEnd::Found:
      case FrameEnd::NotFound:
        break;
      case FrameEnd::Stopped:
        return end(AnalysisEnd::Stopped, n);
      case FrameEnd::Full:
        return end(AnalysisEnd::Full, n);
    }
  }
  return end(AnalysisEnd::Completed, last);
}

Observed Observe(const SingleScene& scene, bool throughMarkers) {
  TrackerFixture f;
  f.PlaceTrack(scene.start.x, scene.start.y);
  if (scene.colourAtStart) {
    scene.draw(f, scene.first);
    f.reference = ReferenceOf(f.memory.ReadPixel(0, scene.start.x, scene.start.y));
  }
  f.onPump = scene.stopOnPump;
  f.action = [] { return false; };
  Observed seen;
  AnalysisHooks hooks{[&](int n) {
                        seen.shown.push_back(n);
                        if (scene.missing.count(n) != 0)
                          return false;
                        scene.draw(f, n);
                        return true;
                      },
                      f.pump, [&](int n) { seen.started.push_back(n); }, scene.capacity};
  if (throughMarkers) {
    std::vector<MarkerToFollow> markers{{&f.centre, &f.reference, {}, {}}};
    MarkersOutcome outcome = RunMarkersAnalysis(f.screen, markers, scene.first, scene.last, hooks);
    seen.end = outcome.end;
    seen.lastFrame = outcome.lastFrame;
    EXPECT_EQ(outcome.trajectories.size(), 1u) << scene.name;
    if (!outcome.trajectories.empty())
      seen.trajectory = outcome.trajectories.front();
  } else {
    OneMarkerOutcome outcome =
        FrameByFrame(f.screen, f.centre, f.reference, scene.first, scene.last, hooks);
    seen.end = outcome.end;
    seen.lastFrame = outcome.lastFrame;
    seen.trajectory = outcome.trajectory;
  }
  seen.reads = f.screen.reads;
  seen.marks = f.screen.marks;
  seen.pumps = f.pumps;
  seen.centre = f.centre;
  EXPECT_EQ(f.memory.OpenContexts(), 0) << scene.name;
  return seen;
}

PixelPoint OnRow80(int n) {
  return {static_cast<std::int16_t>(60 + 4 * n), 80};
}

// A filmed ball thrown across the picture (a lit, noisy ball over a textured background),
// in picture pixels: the fixture shows the picture at (5, 7).
void FilmedThrow(TrackerFixture& f, int n, const std::set<int>& hidden,
                 std::vector<LookAlike> lookAlikes = {}) {
  BallScene ball;
  ball.width = 400;
  ball.height = 300;
  ball.radius = 12;
  ball.noise = 3.0;
  ball.lookAlikes = std::move(lookAlikes);
  const double x = 40 + 9 * n;
  const double y = 200 - 9 * n + 0.3 * n * n;
  f.memory.SetPicture(400, 300, DrawBall(ball, x, y, 9, -9 + 0.6 * n, n, hidden.count(n) != 0));
}

TEST(MarkersAnalysis, OneMarkerWithoutCorrectionRunsExactlyAsTheSingleAnalysis) {
  const auto moving = [](std::set<int> visible) {
    return [visible](TrackerFixture& f, int n) {
      f.memory.Fill(kBackground);
      if (visible.count(n) != 0)
        PutPatch(f, OnRow80(n).x, 80, 1, kTarget);
    };
  };
  // 6 pixels off on frame 6 (doubtful), another object on 8, hidden on 9, too big on 10.
  const auto outOfLine = [](TrackerFixture& f, int n) {
    f.memory.Fill(kBackground);
    const std::map<int, std::pair<int, int>> off{{6, {6, 2}}, {8, {40, 2}}, {10, {0, 5}}};
    if (n == 9)
      return;
    const auto it = off.find(n);
    PutPatch(f, OnRow80(n).x, 80 + (it == off.end() ? 0 : it->second.first),
             it == off.end() ? 2 : it->second.second, kTarget);
  };
  const SingleScene scenes[] = {
      {"APointSeenInSomeFrames", moving({3, 4, 8}), OnRow80(3), 3, 12},
      {"AMissingPicture", moving({3, 4, 5}), OnRow80(3), 3, 5, {4}},
      {"AnEmptyRange", moving({3}), OnRow80(3), 5, 4},
      {"OutOfLineAndForeignFinds", outOfLine, OnRow80(0), 0, 11},
      {"StoppedDuringTheThirdSearch", moving({}), OnRow80(3), 3, 12, {}, kMaxPoints, 101 * 2 + 5},
      {"StoppedDuringAWindow", moving({3}), OnRow80(3), 3, 12, {}, kMaxPoints, 500},
      {"FullAfterFourFinds", moving({3, 4, 5, 6, 7, 8}), OnRow80(3), 3, 12, {}, 4},
      {"AFilmedThrow",
       [](TrackerFixture& f, int n) { FilmedThrow(f, n, {}); },
       {45, 207},
       0,
       29,
       {},
       kMaxPoints,
       0,
       true},
      {"AFilmedThrowHiddenBesideALookAlike",
       [](TrackerFixture& f, int n) {
         FilmedThrow(f, n, {12, 13, 14, 15}, {{40 + 9 * 13, 200 - 9 * 13 + 0.3 * 169 + 45, 12}});
       },
       {45, 207},
       0,
       29,
       {},
       kMaxPoints,
       0,
       true},
  };
  for (const SingleScene& scene : scenes) {
    const Observed single = Observe(scene, false);
    const Observed markers = Observe(scene, true);
    EXPECT_EQ(markers.end, single.end) << scene.name;
    EXPECT_EQ(markers.lastFrame, single.lastFrame) << scene.name;
    EXPECT_EQ(markers.trajectory, single.trajectory) << scene.name;
    EXPECT_EQ(markers.centre, single.centre) << scene.name;
    EXPECT_EQ(markers.shown, single.shown) << scene.name;
    EXPECT_EQ(markers.started, single.started) << scene.name;
    EXPECT_EQ(markers.pumps, single.pumps) << scene.name;
    EXPECT_EQ(markers.reads, single.reads) << scene.name;
    EXPECT_EQ(markers.marks, single.marks) << scene.name;
  }
  // The table means something: the scenes end every way and find what they should.
  EXPECT_EQ(Observe(scenes[0], true).trajectory.size(), 3u);
  EXPECT_EQ(Observe(scenes[4], true).end, AnalysisEnd::Stopped);
  EXPECT_EQ(Observe(scenes[6], true).end, AnalysisEnd::Full);
  EXPECT_EQ(Observe(scenes[7], true).trajectory.size(), 30u);
}

constexpr PixelValue kSecondColour = 0x00C83C32u;  // red 50, green 60, blue 200

// Two patches: point 1 along row 80, 4 pixels right a frame; point 2 along column 300,
// 3 pixels down a frame.
PixelPoint OnColumn300(int n) {
  return {300, static_cast<std::int16_t>(40 + 3 * n)};
}

TEST(MarkersAnalysis, FollowsEachMarkerFromItsOwnCentreShowingEachFrameOnce) {
  TrackerFixture f;
  std::vector<int> shown;
  std::vector<int> started;
  const AnalysisHooks hooks{[&](int n) {
                              shown.push_back(n);
                              f.memory.Fill(kBackground);
                              PutPatch(f, OnRow80(n).x, 80, 2, kTarget);
                              if (n != 5)  // point 2 hidden on frame 5
                                PutPatch(f, 300, OnColumn300(n).y, 2, kSecondColour);
                              return true;
                            },
                            f.pump, [&](int n) { started.push_back(n); }};
  PixelPoint first = OnRow80(2);
  PixelPoint second = OnColumn300(2);
  const ReferenceColour secondColour = ReferenceOf(kSecondColour);
  std::vector<MarkerToFollow> markers{{&first, &f.reference, {}, {}},
                                      {&second, &secondColour, {}, {}}};
  const MarkersOutcome outcome = RunMarkersAnalysis(f.screen, markers, 2, 9, hooks);
  EXPECT_EQ(outcome.end, AnalysisEnd::Completed);
  EXPECT_EQ(outcome.lastFrame, 9);
  EXPECT_EQ(shown, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(started, shown);
  ASSERT_EQ(outcome.trajectories.size(), 2u);
  Trajectory one;
  Trajectory two;
  for (std::int16_t n = 2; n <= 9; ++n) {
    one.push_back({OnRow80(n), n});
    if (n != 5)
      two.push_back({OnColumn300(n), n});
  }
  EXPECT_EQ(WholePixels(outcome.trajectories[0]), one);
  EXPECT_EQ(WholePixels(outcome.trajectories[1]), two);
  EXPECT_EQ(first, OnRow80(9));
  EXPECT_EQ(second, OnColumn300(9));
  EXPECT_EQ(f.memory.OpenContexts(), 0);
}

TEST(MarkersAnalysis, AMarkerBesideAnotherNeverReadsItsMarksAndEachIsMarkedInItsOwnColour) {
  // Point 2 is red as the marks are: were point 1's marks painted before point 2 is
  // measured, its window would count them and its centre would move towards point 1.
  constexpr PixelValue kRed = 0x000005FFu;
  static_assert(kRed == kMarkColour);
  TrackerFixture f;
  const PixelPoint at1{100, 100};
  const PixelPoint at2{112, 100};
  const AnalysisHooks hooks{[&](int) {
                              f.memory.Fill(kBackground);
                              PutPatch(f, at1.x, at1.y, 2, kTarget);
                              PutPatch(f, at2.x, at2.y, 2, kRed);
                              return true;
                            },
                            f.pump,
                            {}};
  PixelPoint first = at1;
  PixelPoint second = at2;
  const ReferenceColour red = ReferenceOf(kRed);
  std::vector<MarkerToFollow> markers{{&first, &f.reference, {}, {}}, {&second, &red, {}, {}}};
  const MarkersOutcome outcome = RunMarkersAnalysis(f.memory, markers, 0, 0, hooks);
  ASSERT_EQ(outcome.trajectories.size(), 2u);
  EXPECT_EQ(WholePixels(outcome.trajectories[0]), (Trajectory{{at1, 0}}));
  EXPECT_EQ(WholePixels(outcome.trajectories[1]), (Trajectory{{at2, 0}}));
  for (int dy = -2; dy <= 2; ++dy) {
    for (int dx = -2; dx <= 2; ++dx) {
      EXPECT_EQ(f.memory.ReadPixel(0, at1.x + dx, at1.y + dy), PointMarkColour(0));
      EXPECT_EQ(f.memory.ReadPixel(0, at2.x + dx, at2.y + dy), PointMarkColour(1));
    }
  }
  EXPECT_EQ(f.memory.OpenContexts(), 0);
}

// A patch along row 80 that, on frame 6, jumps 120 pixels down, beyond the search's
// reach, and goes on along row 200.
PixelPoint Jumping(int n) {
  return {static_cast<std::int16_t>(60 + 4 * n), static_cast<std::int16_t>(n < 6 ? 80 : 200)};
}

struct JumpRun {
  MarkersOutcome outcome;
  PixelPoint centre;
  std::map<int, std::size_t> readsByFrame;
};

JumpRun RunJump(std::vector<FramePosition> corrections, Trajectory kept = {}) {
  TrackerFixture f;
  std::map<int, std::size_t> readsBefore;
  JumpRun run;
  int current = -1;
  const auto close = [&] {
    if (current >= 0)
      run.readsByFrame[current] = f.screen.reads.size() - readsBefore[current];
  };
  const AnalysisHooks hooks{[&](int n) {
                              f.memory.Fill(kBackground);
                              PutPatch(f, Jumping(n).x, Jumping(n).y, 2, kTarget);
                              PutPatch(f, 350, 250, 2, kSecondColour);
                              return true;
                            },
                            f.pump,
                            [&](int n) {
                              close();
                              current = n;
                              readsBefore[n] = f.screen.reads.size();
                            }};
  // A second marker that stands still, so that the marks are held.
  f.PlaceTrack(Jumping(0).x, 80);
  PixelPoint still{350, 250};
  const ReferenceColour other = ReferenceOf(kSecondColour);
  std::vector<MarkerToFollow> markers{{&f.centre, &f.reference, std::move(kept), corrections},
                                      {&still, &other, {}, {}}};
  run.outcome = RunMarkersAnalysis(f.screen, markers, 0, 11, hooks);
  close();
  run.centre = f.centre;
  return run;
}

TEST(MarkersAnalysis, ACorrectionPutsTheRowAndTheSearchWhereTheHandPutThem) {
  const JumpRun lost = RunJump({});
  ASSERT_FALSE(lost.outcome.trajectories.empty());
  EXPECT_EQ(lost.outcome.trajectories[0].size(), 6u) << "nothing found after the jump";

  // The hand a pixel off the patch's centre: the row is the hand's, the next frames the
  // patch's own.
  const PixelPoint hand{static_cast<std::int16_t>(Jumping(6).x + 1), 201};
  const JumpRun put = RunJump({{6, hand}});
  Trajectory expected;
  for (std::int16_t n = 0; n < 12; ++n)
    expected.push_back(n == 6 ? TrackedPoint{hand, 6, false, true} : TrackedPoint{Jumping(n), n});
  ASSERT_FALSE(put.outcome.trajectories.empty());
  EXPECT_EQ(WholePixels(put.outcome.trajectories[0]), expected);
  EXPECT_EQ(put.centre, Jumping(11));
  // On the corrected frame only the other marker was searched for: its ring search of a
  // still patch found at radius 0, then its window.
  ASSERT_EQ(put.readsByFrame.count(6), 1u);
  ASSERT_EQ(put.readsByFrame.count(5), 1u);
  EXPECT_LT(put.readsByFrame.at(6), put.readsByFrame.at(5));
}

TEST(MarkersAnalysis, KeptRowsStayFirstAndCorrectionsOutsideTheRangeAreLeftOut) {
  const Trajectory kept{{{10, 10}, -3}, {{12, 10}, -2}};
  const PixelPoint hand{static_cast<std::int16_t>(Jumping(6).x), 200};
  const JumpRun put = RunJump({{-1, {1, 1}}, {6, {5, 5}}, {6, hand}, {40, {9, 9}}}, kept);
  ASSERT_FALSE(put.outcome.trajectories.empty());
  const Trajectory& rows = put.outcome.trajectories[0];
  ASSERT_EQ(rows.size(), 14u);
  EXPECT_EQ(rows[0], kept[0]);
  EXPECT_EQ(rows[1], kept[1]);
  // Of two hand positions for one frame, the later one stands.
  EXPECT_EQ(rows[8], (TrackedPoint{hand, 6, false, true}));
  EXPECT_EQ(WholePixels({rows.back()}).front(), (TrackedPoint{Jumping(11), 11}));
}

TEST(MarkersAnalysis, AHandPositionStandsOnAFrameWhosePictureIsMissing) {
  TrackerFixture f;
  int pumps = 0;
  const AnalysisHooks hooks{[&](int n) {
                              if (n == 3)
                                return false;
                              f.memory.Fill(kBackground);
                              PutPatch(f, OnRow80(n).x, 80, 2, kTarget);
                              PutPatch(f, 300, OnColumn300(n).y, 2, kSecondColour);
                              return true;
                            },
                            [&] { return ++pumps > 0; },
                            {}};
  PixelPoint first = OnRow80(2);
  PixelPoint second = OnColumn300(2);
  const ReferenceColour secondColour = ReferenceOf(kSecondColour);
  std::vector<MarkerToFollow> markers{{&first, &f.reference, {}, {{3, OnRow80(3)}}},
                                      {&second, &secondColour, {}, {}}};
  const MarkersOutcome outcome = RunMarkersAnalysis(f.memory, markers, 3, 4, hooks);
  ASSERT_EQ(outcome.trajectories.size(), 2u);
  EXPECT_EQ(WholePixels(outcome.trajectories[0]),
            (Trajectory{{OnRow80(3), 3, false, true}, {OnRow80(4), 4}}));
  EXPECT_EQ(WholePixels(outcome.trajectories[1]), (Trajectory{{OnColumn300(4), 4}}));
  EXPECT_GE(pumps, 1) << "the windows get their events on the missing frame";
}

TEST(MarkersAnalysis, EndsFullWhenAnyMarkerIsFullAndStopsWhenThePumpSays) {
  TrackerFixture f;
  const AnalysisHooks full{[&](int n) {
                             f.memory.Fill(kBackground);
                             PutPatch(f, OnRow80(n).x, 80, 2, kTarget);
                             PutPatch(f, 300, OnColumn300(n).y, 2, kSecondColour);
                             return true;
                           },
                           [] { return true; },
                           {},
                           3};
  PixelPoint first = OnRow80(0);
  PixelPoint second = OnColumn300(0);
  const ReferenceColour secondColour = ReferenceOf(kSecondColour);
  // Point 2 holds two rows from before: its third find is its last.
  std::vector<MarkerToFollow> markers{{&first, &f.reference, {}, {}},
                                      {&second, &secondColour, {{{1, 1}, -5}, {{1, 1}, -4}}, {}}};
  const MarkersOutcome ended = RunMarkersAnalysis(f.memory, markers, 0, 9, full);
  EXPECT_EQ(ended.end, AnalysisEnd::Full);
  EXPECT_EQ(ended.lastFrame, 1);
  ASSERT_EQ(ended.trajectories.size(), 2u);
  EXPECT_EQ(ended.trajectories[0].size(), 2u);
  EXPECT_EQ(ended.trajectories[1].size(), 3u);

  // Stopped during point 2's window on frame 1: what both found is given back.
  first = OnRow80(0);
  second = OnColumn300(0);
  int pumps = 0;
  // Frame 0 pumps once a window pixel for each marker, frame 1 a few times in point 1's
  // search and once a pixel of its window.
  const int stopAt = 3 * kWindowPoints + kWindowPoints / 2;
  const AnalysisHooks stopping{full.showFrame, [&] { return ++pumps != stopAt; }, {}};
  std::vector<MarkerToFollow> again{{&first, &f.reference, {}, {}},
                                    {&second, &secondColour, {}, {}}};
  const MarkersOutcome stopped = RunMarkersAnalysis(f.memory, again, 0, 9, stopping);
  EXPECT_EQ(stopped.end, AnalysisEnd::Stopped);
  EXPECT_EQ(stopped.lastFrame, 1);
  ASSERT_EQ(stopped.trajectories.size(), 2u);
  EXPECT_EQ(WholePixels(stopped.trajectories[0]), (Trajectory{{OnRow80(0), 0}, {OnRow80(1), 1}}));
  EXPECT_EQ(WholePixels(stopped.trajectories[1]), (Trajectory{{OnColumn300(0), 0}}));
  EXPECT_EQ(f.memory.OpenContexts(), 0);
}

}  // namespace
}  // namespace mobirel::tracking
