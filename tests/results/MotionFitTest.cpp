// The least-squares fits of the model block and of the batch tool's summary, on data
// whose fit is known exactly: exact curves, and curves plus a noise pattern orthogonal
// to every column of the design, which leaves the coefficients unchanged and gives the
// standard errors in closed form.
#include "results/MotionFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace mobirel::results {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::vector<double> Add(std::vector<double> values, const std::vector<double>& noise, double size) {
  for (std::size_t i = 0; i < values.size(); ++i)
    values[i] += size * noise[i];
  return values;
}

std::vector<double> Map(const std::vector<double>& times, double (*f)(double)) {
  std::vector<double> values;
  for (const double t : times)
    values.push_back(f(t));
  return values;
}

// Within `tolerance` of the size of `expected`, or absolutely for values near 0.
void ExpectClose(double actual, double expected, const char* what, double tolerance = 1e-12) {
  EXPECT_NEAR(actual, expected, tolerance * std::max(1.0, std::fabs(expected))) << what;
}

std::vector<double> FallTimes() {
  std::vector<double> times;
  for (int k = 0; k < 30; ++k)
    times.push_back(k / 50.0);
  return times;
}

struct LineCase {
  const char* name;
  std::vector<double> times;
  std::vector<double> values;
  std::optional<LineFit> expected;
};

TEST(MotionFit, FitsLinesWithTheirKnownSlopeAndError) {
  const double e = 0.01;
  const std::vector<double> three = {0, 1, 2};
  const std::vector<double> four = {0, 1, 2, 3};
  const std::vector<double> far = {1000, 1001, 1002};
  const auto line = [](double t) { return 1.0 + 2.0 * t; };
  const LineCase cases[] = {
      {"exact line", {0, 0.1, 0.2, 0.3}, Map({0, 0.1, 0.2, 0.3}, line), LineFit{2, 1, 0}},
      // (1, -2, 1) is orthogonal to 1 and t: residuals 6e², one degree of freedom,
      // Σ(t − t̄)² = 2, so the slope's error is e·√3.
      {"three points, orthogonal noise", three, Add(Map(three, line), {1, -2, 1}, e),
       LineFit{2, 1, e * std::sqrt(3.0)}},
      // (1, -1, -1, 1): residuals 4e² over two degrees of freedom, Σ(t − t̄)² = 5.
      {"four points, orthogonal noise", four, Add(Map(four, line), {1, -1, -1, 1}, e),
       LineFit{2, 1, e * std::sqrt(2.0 / 5.0)}},
      {"times far from 0", far, Add(Map(far, line), {1, -2, 1}, e),
       LineFit{2, 1, e * std::sqrt(3.0)}},
      {"two points", {0, 1}, {1, 3}, std::nullopt},
      {"times all equal", {2, 2, 2}, {1, 2, 3}, std::nullopt},
      {"a value not a number", three, {1, kNaN, 5}, std::nullopt},
      {"an infinite time",
       {0, 1, std::numeric_limits<double>::infinity()},
       {1, 3, 5},
       std::nullopt},
      {"sizes differ", three, {1, 3}, std::nullopt},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<LineFit> fit = FitLine(c.times, c.values);
    ASSERT_EQ(fit.has_value(), c.expected.has_value());
    if (!fit)
      continue;
    // Far from 0, the intercept is an extrapolation over a thousand times the spread.
    const double interceptTolerance = c.times.front() > 100 ? 1e-9 : 1e-12;
    ExpectClose(fit->slope, c.expected->slope, "slope");
    ExpectClose(fit->intercept, c.expected->intercept, "intercept", interceptTolerance);
    ExpectClose(fit->slopeError, c.expected->slopeError, "slope error", 1e-10);
  }
}

struct ParabolaCase {
  const char* name;
  std::vector<double> times;
  std::vector<double> values;
  std::optional<ParabolaFit> expected;
};

TEST(MotionFit, FitsParabolasWithTheirKnownCoefficientsAndError) {
  const double e = 0.02;
  const std::vector<double> four = {0, 1, 2, 3};
  const std::vector<double> five = {0, 0.5, 1, 1.5, 2};
  const std::vector<double> fall = FallTimes();
  const ParabolaCase cases[] = {
      {"free fall, exact", fall, Map(fall, [](double t) { return 0.3 + 4.905 * t * t; }),
       ParabolaFit{4.905, 0, 0.3, 0}},
      {"throw upwards, exact", five,
       Map(five, [](double t) { return 1.0 - 3.0 * t + 2.0 * t * t; }), ParabolaFit{2, -3, 1, 0}},
      // (-1, 3, -3, 1) is orthogonal to 1, t and t²: residuals 20e², one degree of
      // freedom; the orthogonal quadratic (1, -1, -1, 1) has squares summing to 4, so
      // the error of a is √(20e² / 4) = e·√5.
      {"four points, orthogonal noise", four,
       Add(Map(four, [](double t) { return t * t; }), {-1, 3, -3, 1}, e),
       ParabolaFit{1, 0, 0, e * std::sqrt(5.0)}},
      {"three points", {0, 1, 2}, {0, 1, 4}, std::nullopt},
      {"two distinct times", {0, 0, 1, 1}, {0, 1, 2, 3}, std::nullopt},
      {"a value not a number", four, {0, 1, kNaN, 9}, std::nullopt},
  };
  for (const ParabolaCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<ParabolaFit> fit = FitParabola(c.times, c.values);
    ASSERT_EQ(fit.has_value(), c.expected.has_value());
    if (!fit)
      continue;
    ExpectClose(fit->a, c.expected->a, "a");
    ExpectClose(fit->b, c.expected->b, "b");
    ExpectClose(fit->c, c.expected->c, "c");
    ExpectClose(fit->aError, c.expected->aError, "error of a", 1e-10);
  }
}

Kinematics Rows(const std::vector<double>& times, const std::vector<double>& x,
                const std::vector<double>& y) {
  Kinematics kinematics;
  for (std::size_t i = 0; i < times.size(); ++i) {
    KinematicsRow row;
    row.time = times[i];
    row.xMetres = x[i];
    row.yMetres = y[i];
    kinematics.rows.push_back(row);
  }
  return kinematics;
}

TEST(MotionFit, ModelsTheMotionOverEveryRow) {
  const std::vector<double> fall = FallTimes();
  const MotionModel model =
      FitMotion(Rows(fall, Map(fall, [](double t) { return 0.5 + 2.0 * t; }),
                     Map(fall, [](double t) { return 0.3 + 4.905 * t * t; })));
  EXPECT_EQ(model.points, 30);
  EXPECT_DOUBLE_EQ(model.span, 0.58);
  ASSERT_TRUE(model.horizontal.has_value());
  ASSERT_TRUE(model.vertical.has_value());
  ExpectClose(model.horizontal->slope, 2.0, "vx");
  ExpectClose(2.0 * model.vertical->a, 9.81, "2a");
}

struct CountCase {
  const char* name;
  std::vector<double> times;
  int points;
  double span;
  bool line;
  bool parabola;
};

TEST(MotionFit, CountsThePointsAndTheSpanAsTheSheetDoes) {
  const CountCase cases[] = {
      {"no row", {}, 0, 0.0, false, false},
      {"one row", {0.5}, 1, 0.0, false, false},
      {"two rows", {0, 0.04}, 2, 0.04, false, false},
      {"three rows", {0, 0.04, 0.12}, 3, 0.12, true, false},
      {"four rows", {0, 0.04, 0.08, 0.12}, 4, 0.12, true, true},
      // A time no cell holds stands as an error text, which COUNT leaves out; the fit
      // over the rows cannot be made.
      {"a time not a number", {0, kNaN, 0.08, 0.12}, 3, 0.12, false, false},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<double> values(c.times.size(), 1.0);
    const MotionModel model = FitMotion(Rows(c.times, values, values));
    EXPECT_EQ(model.points, c.points);
    EXPECT_DOUBLE_EQ(model.span, c.span);
    EXPECT_EQ(model.horizontal.has_value(), c.line);
    EXPECT_EQ(model.vertical.has_value(), c.parabola);
  }
}

}  // namespace
}  // namespace mobirel::results
