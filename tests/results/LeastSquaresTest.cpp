// The one least-squares fit, as the tracker's prediction uses it: a path through as few
// pairs as it has coefficients, in t itself, and none where the times cannot pin it down.
#include "results/LeastSquares.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace mobirel::results {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct PathCase {
  const char* name;
  std::vector<double> times;
  std::vector<double> values;
  int degree;
  std::optional<std::array<double, 3>> expected;
};

class PathTest : public testing::TestWithParam<PathCase> {};

TEST_P(PathTest, FitsThePathOrNoneWhereTheTimesCannotPinItDown) {
  const PathCase& c = GetParam();
  const std::optional<std::array<double, 3>> path = FitPath(c.times, c.values, c.degree);
  ASSERT_EQ(path.has_value(), c.expected.has_value());
  if (!path)
    return;
  for (std::size_t k = 0; k < 3; ++k)
    EXPECT_NEAR((*path)[k], (*c.expected)[k], 1e-9) << "coefficient " << k;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PathTest,
    testing::Values(
        // The tracker counts times in frame steps back from the last find: 0 is now.
        PathCase{"line_through_two_finds", {-1, 0}, {10, 13}, 1, std::array{13.0, 3.0, 0.0}},
        PathCase{"line_through_three_finds", {-2, -1, 0}, {4, 6, 8}, 1, std::array{8.0, 2.0, 0.0}},
        PathCase{"least_squares_line", {0, 1, 2}, {0, 2, 1}, 1, std::array{0.5, 0.5, 0.0}},
        PathCase{
            "parabola_through_three_finds", {-2, -1, 0}, {5, 2, 1}, 2, std::array{1.0, 0.0, 1.0}},
        PathCase{"fall_of_five_finds",
                 {-4, -3, -2, -1, 0},
                 {116, 69, 34, 11, 0},
                 2,
                 std::array{0.0, -5.0, 6.0}},
        PathCase{"one_find", {0}, {7}, 1, std::nullopt},
        PathCase{"two_finds_at_one_time", {0, 0}, {7, 8}, 1, std::nullopt},
        PathCase{"parabola_over_two_times", {-1, -1, 0, 0}, {1, 2, 3, 4}, 2, std::nullopt},
        PathCase{"parabola_through_two_finds", {-1, 0}, {1, 2}, 2, std::nullopt},
        PathCase{"value_not_finite", {-1, 0}, {kNaN, 2}, 1, std::nullopt},
        PathCase{"spans_of_different_sizes", {-2, -1, 0}, {1, 2}, 1, std::nullopt},
        PathCase{"degree_beyond_a_parabola", {-3, -2, -1, 0}, {1, 2, 3, 4}, 3, std::nullopt}),
    [](const testing::TestParamInfo<PathCase>& row) { return row.param.name; });

TEST(PolynomialFitTest, GivesTheSpreadOnlyWhenTheResidualsHaveADegreeOfFreedom) {
  const std::vector<double> two = {0, 1};
  const std::vector<double> three = {0, 1, 2};
  const std::optional<PolynomialFit<2>> exact = FitPolynomial<2>(two, std::vector<double>{1, 3});
  ASSERT_TRUE(exact);
  EXPECT_FALSE(exact->spread);
  // (1, -2, 1) off a line is orthogonal to 1 and t: residuals of 6·0.01² over one degree of
  // freedom.
  const std::optional<PolynomialFit<2>> noisy =
      FitPolynomial<2>(three, std::vector<double>{1.01, 2.98, 5.01});
  ASSERT_TRUE(noisy);
  ASSERT_TRUE(noisy->spread);
  EXPECT_NEAR(noisy->spread->residual, std::sqrt(6.0) * 0.01, 1e-12);
  const std::array<double, 2> c = PowerCoefficients(*noisy);
  EXPECT_NEAR(c[0], 1.0, 1e-12);
  EXPECT_NEAR(c[1], 2.0, 1e-12);
}

}  // namespace
}  // namespace mobirel::results
