#include "tracking/MotionModel.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace mobirel::tracking
