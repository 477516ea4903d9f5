// The one arithmetic of the results: the reasons a value has no number and how they pass
// from operand to result, and the differences and sums a spreadsheet takes for exact 0.
#include "results/Computed.h"

#include <gtest/gtest.h>

#include <limits>

namespace mobirel::results {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr Computed kByZero = Uncomputable::DivisionByZero;
constexpr Computed kOutOfRange = Uncomputable::OutOfRange;

struct ArithmeticCase {
  const char* name;
  Computed (*operation)(const Computed&, const Computed&);
  Computed a;
  Computed b;
  Computed expected;
};

class ArithmeticTest : public testing::TestWithParam<ArithmeticCase> {};

TEST_P(ArithmeticTest, GivesTheNumberOrTheReasonItHasNone) {
  const ArithmeticCase& c = GetParam();
  EXPECT_EQ(c.operation(c.a, c.b), c.expected);
}

const double kTenth = 0.1;
const double kNearTenth = 0.1 + 0x1p-55;  // the last bits of a tenth apart

INSTANTIATE_TEST_SUITE_P(
    Operations, ArithmeticTest,
    testing::Values(
        ArithmeticCase{"quotient", Divide, 3.0, 4.0, 0.75},
        ArithmeticCase{"quotient_over_zero", Divide, 3.0, 0.0, kByZero},
        ArithmeticCase{"zero_over_zero", Divide, 0.0, 0.0, kByZero},
        ArithmeticCase{"quotient_over_negative_zero", Divide, 1.0, -0.0, kByZero},
        ArithmeticCase{"quotient_beyond_a_double", Divide, 1e300, 1e-300, kOutOfRange},
        ArithmeticCase{"numerators_reason_first", Divide, kOutOfRange, kByZero, kOutOfRange},
        ArithmeticCase{"denominators_reason_passes", Divide, 1.0, kByZero, kByZero},
        ArithmeticCase{"difference", Subtract, 0.5, 0.25, 0.25},
        ArithmeticCase{"difference_of_near_equals", Subtract, kNearTenth, kTenth, 0.0},
        ArithmeticCase{"difference_of_near_whole_numbers", Subtract, 0x1p52 + 2, 0x1p52, 2.0},
        ArithmeticCase{"difference_across_zero", Subtract, 1e-300, -1e-300, 2e-300},
        ArithmeticCase{"difference_beyond_a_double", Subtract, 1e308, -1e308, kOutOfRange},
        ArithmeticCase{"difference_of_a_reason", Subtract, kByZero, 1.0, kByZero},
        ArithmeticCase{"sum", Add, 0.5, 0.25, 0.75},
        ArithmeticCase{"sum_of_near_opposites", Add, kNearTenth, -kTenth, 0.0},
        ArithmeticCase{"sum_of_a_reason", Add, 1.0, kOutOfRange, kOutOfRange},
        ArithmeticCase{"product", Multiply, 0.5, 3.0, 1.5},
        ArithmeticCase{"product_beyond_a_double", Multiply, 1e200, 1e200, kOutOfRange},
        ArithmeticCase{"product_of_a_reason", Multiply, kByZero, 0.0, kByZero}),
    [](const testing::TestParamInfo<ArithmeticCase>& row) { return row.param.name; });

TEST(OperandTest, IsOutOfRangeWhenNotFinite) {
  EXPECT_EQ(Operand(2.5), Computed{2.5});
  EXPECT_EQ(Operand(kInfinity), kOutOfRange);
  EXPECT_EQ(Operand(-kInfinity), kOutOfRange);
  EXPECT_EQ(Operand(kNaN), kOutOfRange);
}

TEST(CentralDifferenceTest, IsTheSlopeBetweenTheNeighboursOrWhyItHasNone) {
  EXPECT_EQ(CentralDifference(3.0, 1.0, 0.5, 0.0), Computed{4.0});
  // Two pictures with the same time: a gap of no duration.
  EXPECT_EQ(CentralDifference(3.0, 1.0, 0.5, 0.5), kByZero);
  // A constant velocity gives an acceleration of exactly 0 despite the last bits.
  EXPECT_EQ(CentralDifference(kNearTenth, kTenth, 0.08, 0.0), Computed{0.0});
  // The velocity beside a gap passes its reason on to the acceleration.
  EXPECT_EQ(CentralDifference(kByZero, 1.0, 0.08, 0.0), kByZero);
}

}  // namespace
}  // namespace mobirel::results
