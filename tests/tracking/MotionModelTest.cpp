#include "tracking/MotionModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace mobirel::tracking {
namespace {

// Finds of a thrown marker: x = 100 + 6n, y = 200 - 8n + 0.5n², 100 pixels each.
MotionModel Thrown(int upTo) {
  MotionModel motion;
  for (int n = 0; n <= upTo; ++n)
    motion.Learn({n, 100 + 6.0 * n, 200 - 8.0 * n + 0.5 * n * n, 100}, Verdict::Sound);
  return motion;
}

TEST(MotionModel, PredictsNothingBeforeTwoFindsNorAfterALongGap) {
  MotionModel motion;
  EXPECT_FALSE(motion.Predict(1));
  motion.Learn({0, 10, 10, 50}, Verdict::Sound);
  EXPECT_FALSE(motion.Predict(1));
  motion.Learn({1, 14, 10, 50}, Verdict::Sound);
  ASSERT_TRUE(motion.Predict(2));
  EXPECT_FALSE(motion.Predict(1 + MotionModel::kLongestGap + 1));
  motion.Forget();
  EXPECT_FALSE(motion.Predict(2));
}

TEST(MotionModel, FollowsAThrowAlongItsParabola) {
  const MotionModel motion = Thrown(7);
  for (int gap = 1; gap <= 5; ++gap) {
    const std::optional<Prediction> p = motion.Predict(7 + gap);
    ASSERT_TRUE(p) << gap;
    const int n = 7 + gap;
    EXPECT_NEAR(p->x, 100 + 6.0 * n, 1e-6) << gap;
    EXPECT_NEAR(p->y, 200 - 8.0 * n + 0.5 * n * n, 1e-6) << gap;
    EXPECT_DOUBLE_EQ(p->elapsed, gap);
    EXPECT_DOUBLE_EQ(p->size, 100);
  }
}

struct VerdictCase {
  const char* name;
  int frame;
  double dx;  // from the true place on the throw
  double dy;
  double size;
  Verdict verdict;
};

TEST(MotionModel, JudgesAFindByItsPlaceOnThePathAndItsSize) {
  const MotionModel motion = Thrown(7);
  const VerdictCase cases[] = {
      {"WhereExpected", 8, 0.5, -0.5, 100, Verdict::Sound},
      {"APictureLate", 9, 0, 0, 100, Verdict::Sound},
      {"SomewhatOff", 8, 0, 6, 100, Verdict::Doubtful},
      {"TwiceAsLarge", 8, 0, 0, 220, Verdict::Doubtful},
      {"HalfHidden", 8, 0, 0, 40, Verdict::Doubtful},
      {"ALookAlikeBesideThePath", 8, 0, 40, 100, Verdict::Foreign},
  };
  for (const VerdictCase& c : cases) {
    const std::optional<Prediction> p = motion.Predict(8);
    ASSERT_TRUE(p);
    const int n = c.frame;
    EXPECT_EQ(Judge(*p, 100 + 6.0 * n + c.dx, 200 - 8.0 * n + 0.5 * n * n + c.dy, c.size),
              c.verdict)
        << c.name;
  }
}

TEST(MotionModel, DoubtfulFindsShapeThePredictionOnlyWhenThreeComeInARow) {
  MotionModel motion = Thrown(7);
  motion.Learn({8, 0, 0, 100}, Verdict::Doubtful);
  motion.Learn({9, 0, 0, 100}, Verdict::Doubtful);
  const std::optional<Prediction> kept = motion.Predict(10);
  ASSERT_TRUE(kept);
  EXPECT_NEAR(kept->x, 160, 1e-6);
  motion.Learn({10, 0, 0, 100}, Verdict::Doubtful);
  const std::optional<Prediction> changed = motion.Predict(11);
  ASSERT_TRUE(changed);
  EXPECT_NEAR(changed->x, 0, 1e-6);
}

// A motion as a class films it: the marker's centre at time t, in pictures of a steady
// rate from the first one (whatever the pictures' own times are).
struct Motion {
  const char* name;
  std::function<std::array<double, 2>(double t)> at;
  int pictures = 60;
  // Time of picture n, in pictures; empty: picture n is at time n.
  std::function<double(int n)> time{};
  // Finds that may be doubtful: at an impact, a few.
  int doubtfulAllowed = 0;
  // Pixels the marker covers on picture n; empty: 800 on every one.
  std::function<double(int n)> size{};
};

// A ball let go from rest over a floor: it falls at 2 px a picture², meets the floor at
// 40 px a picture and bounces, each time with `restitution` of its speed. Let go `before`
// pictures before the first picture: by default the impact falls between two pictures.
std::array<double, 2> Bounce(double restitution, double t, double before = 0.37) {
  constexpr double g = 2.0;
  constexpr double impactSpeed = 40.0;
  constexpr double floor = 600.0;
  double since = t + before;
  const double x = 200 + 3 * t;
  double fall = impactSpeed / g;
  if (since < fall)
    return {x, floor - 0.5 * g * (fall * fall - since * since)};
  since -= fall;
  double speed = impactSpeed * restitution;
  while (speed > 1.0 && since > 2 * speed / g) {
    since -= 2 * speed / g;
    speed *= restitution;
  }
  if (speed <= 1.0)
    return {x, floor};  // at rest
  return {x, floor - speed * since + 0.5 * g * since * since};
}

// Moves at (vx, vy) px a picture, then from `change` on at (wx, wy), from the same place.
std::function<std::array<double, 2>(double)> Changing(double vx, double vy, double change,
                                                      double wx, double wy) {
  return [=](double t) -> std::array<double, 2> {
    if (t < change)
      return {300 + vx * t, 300 + vy * t};
    return {300 + vx * change + wx * (t - change), 300 + vy * change + wy * (t - change)};
  };
}

struct Followed {
  std::vector<int> lost;
  int doubtful = 0;
  // The pictures whose own find was judged doubtful.
  std::vector<int> doubtfulPictures;
};

// Offers the model the marker's centre on every picture, as the frame tracker does with
// its one find, and tells which pictures it would leave without a find.
Followed Follow(const Motion& motion) {
  MotionModel model(motion.time ? FrameClock([&](int n) { return motion.time(n) / 60.0; })
                                : FrameClock{});
  Followed followed;
  for (int n = 0; n < motion.pictures; ++n) {
    const std::array<double, 2> p = motion.at(motion.time ? motion.time(n) : n);
    const MotionFind find{n, p[0], p[1], motion.size ? motion.size(n) : 800.0};
    const std::optional<Prediction> prediction = model.Predict(n);
    const Verdict verdict = prediction ? model.Judge(*prediction, find) : Verdict::Sound;
    if (verdict == Verdict::Foreign) {
      const std::vector<MotionFind> changed = model.Reaches(find);
      if (changed.empty()) {
        model.Refuse(find);
        followed.lost.push_back(n);
      } else {
        // The refused finds before this one, nearer the change, are doubtful; this one
        // is in line with the new motion.
        followed.doubtful += static_cast<int>(changed.size()) - 1;
      }
      continue;
    }
    if (verdict == Verdict::Doubtful) {
      ++followed.doubtful;
      followed.doubtfulPictures.push_back(n);
    }
    model.Learn(find, verdict);
  }
  return followed;
}

TEST(MotionModel, KeepsTheMarkerOnEveryPictureOfEveryMotionAClassFilms) {
  const double spin = 25.0 / 120.0;  // a turntable's radians a picture at 25 px on 120 px
  const Motion motions[] = {
      // Impacts on pictures 20, 40, 50, 55 and ever closer.
      {"BounceRestitutionHalf", [](double t) { return Bounce(0.5, t); }, 70, {}, 12},
      // Impacts on pictures 20, 56.
      {"BounceRestitution09", [](double t) { return Bounce(0.9, t); }, 70, {}, 4},
      // Impacts a third of a picture after pictures 19 and 39: the ball on picture 20 is
      // back where it was on picture 19, the next ones rise at half the speed it fell.
      {"BounceRightAfterAPictureFoundWhereTheOneBeforeWas",
       [](double t) { return Bounce(0.5, t, 20.0 - (19.0 + 1.0 / 3.0)); },
       45,
       {},
       4},
      {"ReboundOffAnEdge", Changing(25, 4, 20.6, -20, 4), 40, {}, 2},
      {"CollisionStartsAMarkerAtRest", Changing(0, 0, 10.4, 22, 0), 30, {}, 2},
      {"CollisionStopsTheStriker", Changing(22, 0, 10.4, 0, 0), 30, {}, 2},
      {"PushFromRest",
       [](double t) -> std::array<double, 2> {
         const double s = std::max(0.0, t - 8.5);
         return {300 + 1.5 * s * s, 300};
       },
       25,
       {},
       2},
      {"Turntable",
       [spin](double t) -> std::array<double, 2> {
         return {400 + 120 * std::cos(spin * t), 300 + 120 * std::sin(spin * t)};
       },
       90},
      {"Pendulum",
       [](double t) -> std::array<double, 2> {
         const double angle = 0.5 * std::sin(2 * std::numbers::pi * t / 40);
         return {400 + 300 * std::sin(angle), 100 + 300 * std::cos(angle)};
       },
       80},
      {"UpwardThrow",
       [](double t) -> std::array<double, 2> {
         return {100 + 5 * t, 500 - 30 * t + 0.75 * t * t};
       },
       40},
      // Thrown slowly, filmed close: gravity outruns the speed from the third picture.
      {"SlowThrowCloseUp",
       [](double t) -> std::array<double, 2> {
         return {200 + 4 * t, 190 - 2 * t + 1.85 * t * t};
       },
       24},
      // A ball falling fast, its colour smeared by the blur: on picture 14 less than half
      // of it is found, in its place.
      {"FastFallBlurredToHalfItsSizeOnAPicture",
       [](double t) -> std::array<double, 2> {
         return {300, 50 + 0.9 * t * t};
       },
       24,
       {},
       0,
       [](int n) { return n == 14 ? 370.0 : 800.0; }},
      // Pictures dropped by a phone, the others unevenly timed: 3, 6 and 9 missing, every
      // interval a fifth off here and there.
      {"FreeFallWithDroppedPicturesAndUnevenTimes",
       [](double t) -> std::array<double, 2> {
         return {300, 50 + 0.4 * t * t};
       },
       40,
       [](int n) {
         const double jitter[] = {0.0, 0.2, -0.2, 0.1, 0.0};
         return n + n / 3 + jitter[n % 5];
       }},
  };
  for (const Motion& motion : motions) {
    const Followed followed = Follow(motion);
    EXPECT_TRUE(followed.lost.empty())
        << motion.name << ": first lost on picture " << followed.lost.front();
    EXPECT_LE(followed.doubtful, motion.doubtfulAllowed) << motion.name;
  }
}

TEST(MotionModel, FollowsABounceFromTheImpactPictureFoundOnTheOldPath) {
  // The ball meets the floor a third of a picture after pictures 19 and 39: on pictures 20
  // and 40 it is back where it was the picture before, taken as the old path's a moment
  // further on. The pictures after rise at half the speed it fell, off the path the
  // impact's picture bent: they are the new motion that began there, not doubtful.
  const Motion bounce{"BounceRightAfterAPicture",
                      [](double t) { return Bounce(0.5, t, 20.0 - (19.0 + 1.0 / 3.0)); }, 45};
  const Followed followed = Follow(bounce);
  EXPECT_TRUE(followed.lost.empty());
  for (const int picture : followed.doubtfulPictures)
    EXPECT_TRUE(picture == 20 || picture == 40)
        << "picture " << picture << " is doubtful, away from an impact";
}

TEST(MotionModel, CountsInThePicturesOwnTimes) {
  // A marker at 10 px a picture, filmed at 60 a second; the picture after the fourth
  // comes two steps late (one was dropped).
  MotionModel model([](int n) { return (n < 4 ? n : n + 1) / 60.0; });
  for (int n = 0; n < 4; ++n)
    model.Learn({n, 100 + 10.0 * n, 100, 50}, Verdict::Sound);
  const std::optional<Prediction> p = model.Predict(4);
  ASSERT_TRUE(p);
  EXPECT_NEAR(p->x, 150, 1e-6);
  EXPECT_NEAR(p->elapsed, 2, 1e-9);
  EXPECT_EQ(Judge(*p, 150, 100, 50), Verdict::Sound);
}

struct LookAlikeCase {
  const char* name;
  // Where the look-alike stands, from the marker's last sight.
  double dx;
  double dy;
};

TEST(MotionModel, NeverTakesALookAlikeBesideThePathForAChangeOfMotion) {
  // A marker at 9 px a picture across, hidden after picture 7; a look-alike of its colour
  // and size stands still beside the path, the only find on every picture after.
  const LookAlikeCase cases[] = {
      {"BelowThePath", 20, 60},
      {"AboveThePath", 10, -50},
      {"BehindTheMarker", -45, 20},
      {"FarAhead", 120, 0},
  };
  for (const LookAlikeCase& c : cases) {
    MotionModel model;
    for (int n = 0; n <= 7; ++n)
      model.Learn({n, 100 + 9.0 * n, 200 + 1.0 * n, 600}, Verdict::Sound);
    const MotionFind last{7, 163, 207, 600};
    for (int n = 8; n < 14; ++n) {
      const MotionFind lookAlike{n, last.x + c.dx, last.y + c.dy, 600};
      const std::optional<Prediction> p = model.Predict(n);
      ASSERT_TRUE(p) << c.name;
      if (model.Judge(*p, lookAlike) != Verdict::Foreign)
        continue;  // in line with the motion: not this test's case
      EXPECT_TRUE(model.Reaches(lookAlike).empty()) << c.name << " picture " << n;
      model.Refuse(lookAlike);
    }
  }
}

TEST(MotionModel, RecognisesANewMotionFromRefusedFindsThatMeetTheOldPath) {
  // A marker at 20 px a picture rebounds off an edge on picture 6, which has no find (the
  // impact hidden): picture 7 alone is too far from the prediction and not the picture
  // right after the last sight; with picture 8, moving with it back from where the old
  // path met the edge, both are the marker.
  MotionModel model;
  for (int n = 0; n <= 5; ++n)
    model.Learn({n, 100 + 20.0 * n, 200, 400}, Verdict::Sound);
  const MotionFind seventh{7, 200, 200, 400};
  const std::optional<Prediction> at7 = model.Predict(7);
  ASSERT_TRUE(at7);
  ASSERT_EQ(Judge(*at7, seventh.x, seventh.y, seventh.size), Verdict::Foreign);
  EXPECT_TRUE(model.Reaches(seventh).empty());
  model.Refuse(seventh);
  const MotionFind eighth{8, 180, 200, 400};
  const std::vector<MotionFind> taken = model.Reaches(eighth);
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0].frame, 7);
  EXPECT_EQ(taken[1].frame, 8);
  // The model follows the new motion from there.
  const std::optional<Prediction> at9 = model.Predict(9);
  ASSERT_TRUE(at9);
  EXPECT_NEAR(at9->x, 160, 1e-6);
}

}  // namespace
}  // namespace mobirel::tracking
