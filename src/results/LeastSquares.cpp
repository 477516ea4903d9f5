/*
 * Fits a line or a parabola to (time, value) pairs by least squares. FitPolynomial centres and
 * scales the times, reduces the design and the values together to a triangular system, solves it
 * for the coefficients and, with pairs to spare, takes the standard errors from what is left of
 * the values. PowerCoefficients rewrites the coefficients in t itself, and FitPath chains the two
 * for a degree chosen at run time. No state is kept between calls, and a fit that cannot be made
 * comes back empty.
 */
#include "results/LeastSquares.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace mobirel::results {

namespace {

// Relative size of a column's part outside the span of the earlier columns below which
// the times are taken not to separate that coefficient from the others.
constexpr double kRankTolerance = 1e-10;

}  // namespace

template <std::size_t P>
std::optional<PolynomialFit<P>> FitPolynomial(std::span<const double> times,
                                              std::span<const double> values) {
  const std::size_t n = times.size();
  // n ≥ P also keeps the unsigned n − P further down from wrapping round.
  if (values.size() != n || n < P)
    return std::nullopt;
  for (std::size_t i = 0; i < n; ++i) {
    if (!std::isfinite(times[i]) || !std::isfinite(values[i]))
      return std::nullopt;
  }

  PolynomialFit<P> fit;
  double sum = 0.0;
  for (const double t : times)
    sum += t;
  fit.centre = sum / static_cast<double>(n);
  double reach = 0.0;
  for (const double t : times)
    reach = std::max(reach, std::fabs(t - fit.centre));
  // Reach is 0 when all times are equal and infinite when their sum overflows; either would spoil
  // the division by scale.
  if (!(reach > 0.0) || !std::isfinite(reach))
    return std::nullopt;
  // The scaled times lie within −1..1: times 10, 12, 14 give centre 12, scale 2 and u = −1, 0, 1.
  fit.scale = reach;

  // The design, column by column, and the values; both turned into Qᵀ·(…) in place by
  // Householder reflections, leaving R in the top P rows of the design.
  std::array<std::vector<double>, P> columns;
  for (std::size_t j = 0; j < P; ++j)
    columns[j].resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double u = (times[i] - fit.centre) / fit.scale;
    double power = 1.0;
    for (std::size_t j = 0; j < P; ++j) {
      columns[j][i] = power;
      power *= u;
    }
  }
  // A copy, since the reflections overwrite it.
  std::vector<double> y(values.begin(), values.end());

  for (std::size_t k = 0; k < P; ++k) {
    std::vector<double>& x = columns[k];
    // Reflections keep lengths, so this is still the length of the original column. Its part from
    // row k down is what the earlier columns cannot express; when that is only rounding noise, as
    // for u² with two distinct times, dividing by R's diagonal would give meaningless
    // coefficients.
    double fullNorm = 0.0;
    for (std::size_t i = 0; i < n; ++i)
      fullNorm = std::hypot(fullNorm, x[i]);
    double norm = 0.0;
    for (std::size_t i = k; i < n; ++i)
      norm = std::hypot(norm, x[i]);
    if (!(norm > kRankTolerance * fullNorm))
      return std::nullopt;
    // Taking the sign opposite to x[k] makes the subtraction below add magnitudes, so no digits
    // cancel and vv stays above 0. For x = (3, 4): alpha = −5, v = (8, 4), vv = 80, the factor is
    // 1 and x becomes (−5, 0).
    const double alpha = x[k] > 0.0 ? -norm : norm;
    // v = x[k..] − alpha·e1, applied as H = I − 2·v·vᵀ / (vᵀv).
    std::vector<double> v(x.begin() + static_cast<std::ptrdiff_t>(k), x.end());
    v[0] -= alpha;
    double vv = 0.0;
    for (const double e : v)
      vv += e * e;
    const auto reflect = [&](std::vector<double>& target) {
      double dot = 0.0;
      for (std::size_t i = 0; i < v.size(); ++i)
        dot += v[i] * target[k + i];
      const double factor = 2.0 * dot / vv;
      for (std::size_t i = 0; i < v.size(); ++i)
        target[k + i] -= factor * v[i];
    };
    // Column k is reflected too, which leaves alpha on R's diagonal; v must therefore be a copy of
    // it. Earlier columns are already zero from row k down and need no change. The values get the
    // same reflections, or the system would no longer match.
    for (std::size_t j = k; j < P; ++j)
      reflect(columns[j]);
    reflect(y);
  }

  // R·β = (Qᵀy)[0..P), by back substitution; R⁻¹ likewise for the standard errors.
  const auto r = [&columns](std::size_t row, std::size_t column) { return columns[column][row]; };
  // From the last coefficient up, since each row needs those after it. The rank test above keeps
  // r(k, k) away from 0.
  for (std::size_t k = P; k-- > 0;) {
    double rest = y[k];
    for (std::size_t j = k + 1; j < P; ++j)
      rest -= r(k, j) * fit.beta[j];
    fit.beta[k] = rest / r(k, k);
  }
  for (std::size_t j = 0; j < P; ++j) {
    if (!std::isfinite(fit.beta[j]))
      return std::nullopt;
  }
  // The curve then passes through every pair and n − P is 0: no variance can be given, so spread
  // stays empty.
  if (n == P)
    return fit;
  std::array<std::array<double, P>, P> inverse{};
  for (std::size_t column = 0; column < P; ++column) {
    // Solves R·x = e for one unit vector at a time; x is that column of R⁻¹.
    for (std::size_t k = P; k-- > 0;) {
      double rest = k == column ? 1.0 : 0.0;
      for (std::size_t j = k + 1; j < P; ++j)
        rest -= r(k, j) * inverse[j][column];
      inverse[k][column] = rest / r(k, k);
    }
  }
  double residualSquares = 0.0;
  // The rows of Qᵀy below the first P are the part no choice of coefficients can reach, so their
  // squares sum to that of the residuals without evaluating the curve.
  for (std::size_t i = P; i < n; ++i)
    residualSquares += y[i] * y[i];
  const double variance = residualSquares / static_cast<double>(n - P);
  PolynomialSpread<P> spread;
  spread.residual = std::sqrt(variance);
  // (RᵀR)⁻¹ = R⁻¹·R⁻ᵀ: its diagonal is the sum of squares of each row of R⁻¹.
  for (std::size_t j = 0; j < P; ++j) {
    double diagonal = 0.0;
    // R⁻¹ is upper triangular: the entries before j are 0.
    for (std::size_t k = j; k < P; ++k)
      diagonal += inverse[j][k] * inverse[j][k];
    spread.error[j] = std::sqrt(variance * diagonal);
  }
  for (std::size_t j = 0; j < P; ++j) {
    if (!std::isfinite(spread.error[j]))
      return std::nullopt;
  }
  fit.spread = spread;
  return fit;
}

// The template's body is visible only here, so these two sizes are the ones other files can link
// to; a new P needs its line here and in the header.
template std::optional<PolynomialFit<2>> FitPolynomial<2>(std::span<const double>,
                                                          std::span<const double>);
template std::optional<PolynomialFit<3>> FitPolynomial<3>(std::span<const double>,
                                                          std::span<const double>);

std::array<double, 2> PowerCoefficients(const PolynomialFit<2>& fit) {
  // v = β0 + β1·(t − m)/s
  const double m = fit.centre;
  const double s = fit.scale;
  return {fit.beta[0] - fit.beta[1] * m / s, fit.beta[1] / s};
}

std::array<double, 3> PowerCoefficients(const PolynomialFit<3>& fit) {
  // v = β0 + β1·(t − m)/s + β2·(t − m)²/s²
  const double m = fit.centre;
  const double s = fit.scale;
  const double a = fit.beta[2] / (s * s);
  const double b1 = fit.beta[1] / s;
  // Expanding the squares gives these terms. With β = (1, 2, 3), m = 2 and s = 1 the result is (9,
  // −10, 3), which at t = 2 gives 9 − 20 + 12 = 1 = β0.
  return {fit.beta[0] - b1 * m + a * m * m, b1 - 2.0 * a * m, a};
}

std::optional<std::array<double, 3>> FitPath(std::span<const double> times,
                                             std::span<const double> values, int degree) {
  if (degree == 1) {
    const std::optional<PolynomialFit<2>> fit = FitPolynomial<2>(times, values);
    if (!fit)
      return std::nullopt;
    const std::array<double, 2> c = PowerCoefficients(*fit);
    return std::array<double, 3>{c[0], c[1], 0.0};
  }
  if (degree == 2) {
    const std::optional<PolynomialFit<3>> fit = FitPolynomial<3>(times, values);
    if (!fit)
      return std::nullopt;
    return PowerCoefficients(*fit);
  }
  return std::nullopt;
}

}  // namespace mobirel::results
