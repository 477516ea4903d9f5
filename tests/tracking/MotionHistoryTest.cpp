/*
 * Checks the path predicted from earlier finds and the verdict on a new find measured against it.
 * Finds enter the history in frame order, and the prediction for a later frame is what Judge
 * compares a find's place and size with.
 */
#include "tracking/MotionHistory.h"

#include <gtest/gtest.h>

namespace mobirel::tracking {
namespace {

// Finds of a thrown marker: x = 100 + 6n, y = 200 - 8n + 0.5n², 100 pixels each.
MotionHistory Thrown(int upTo) {
  MotionHistory motion;
  for (int n = 0; n <= upTo; ++n)
    motion.Add(n, 100 + 6.0 * n, 200 - 8.0 * n + 0.5 * n * n, 100);
  return motion;
}

TEST(MotionHistory, PredictsNothingBeforeTwoFindsNorAfterALongGap) {
  MotionHistory motion;
  EXPECT_FALSE(motion.Predict(1));
  motion.Add(0, 10, 10, 50);
  EXPECT_FALSE(motion.Predict(1));
  motion.Add(1, 14, 10, 50);
  ASSERT_TRUE(motion.Predict(2));
  // The last find is on frame 1, so this asks for one frame more than the longest gap.
  EXPECT_FALSE(motion.Predict(1 + MotionHistory::kLongestGap + 1));
  motion.Clear();
  EXPECT_FALSE(motion.Predict(2));
}

TEST(MotionHistory, FollowsAThrowAlongItsParabola) {
  const MotionHistory motion = Thrown(7);
  // The curve has to be carried on, not just the last step: frame 8 lies at y 168, but the step
  // from 170 to 168.5 repeated would give 167.
  for (int gap = 1; gap <= 5; ++gap) {
    const std::optional<Prediction> p = motion.Predict(7 + gap);
    ASSERT_TRUE(p) << gap;
    const int n = 7 + gap;
    EXPECT_NEAR(p->x, 100 + 6.0 * n, 1e-6) << gap;
    EXPECT_NEAR(p->y, 200 - 8.0 * n + 0.5 * n * n, 1e-6) << gap;
    EXPECT_EQ(p->gap, gap);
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

TEST(MotionHistory, JudgesAFindByItsPlaceOnThePathAndItsSize) {
  const MotionHistory motion = Thrown(7);
  // The late picture lies 6 pixels off in x, along the motion at frame 8, and is sound; 6 pixels
  // in y, across it, are doubtful.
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

TEST(MotionHistory, DoubtfulFindsShapeThePredictionOnlyWhenThreeComeInARow) {
  // The doubtful finds lie at (0, 0), far off the path. After two of them frame 10 is still
  // expected at x 100 + 60 = 160; the third moves the prediction to 0.
  MotionHistory motion = Thrown(7);
  motion.AddDoubtful(8, 0, 0, 100);
  motion.AddDoubtful(9, 0, 0, 100);
  const std::optional<Prediction> kept = motion.Predict(10);
  ASSERT_TRUE(kept);
  EXPECT_NEAR(kept->x, 160, 1e-6);
  motion.AddDoubtful(10, 0, 0, 100);
  const std::optional<Prediction> changed = motion.Predict(11);
  ASSERT_TRUE(changed);
  EXPECT_NEAR(changed->x, 0, 1e-6);
}

}  // namespace
}  // namespace mobirel::tracking
