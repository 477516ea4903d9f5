#include "results/MotionFit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace mobirel::exporting {

namespace {

// Coefficients of v = β0 + β1·u + … + β(P-1)·u^(P-1), u = (t − centre) / scale, with the
// standard error of each. Fitting against the centred, scaled time keeps the columns
// of the design near orthogonal, so the results do not depend on where the times start.
template <std::size_t P>
struct PolynomialFit {
  double centre = 0.0;
  double scale = 1.0;
  std::array<double, P> beta{};
  std::array<double, P> error{};
  // The residuals' standard deviation over n − P degrees of freedom.
  double residual = 0.0;
};

// Relative size of a column's part outside the span of the earlier columns below which
// the times are taken not to separate that coefficient from the others.
constexpr double kRankTolerance = 1e-10;

template <std::size_t P>
std::optional<PolynomialFit<P>> FitPolynomial(std::span<const double> times,
                                              std::span<const double> values) {
  const std::size_t n = times.size();
  if (values.size() != n || n < P + 1)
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
  if (!(reach > 0.0) || !std::isfinite(reach))
    return std::nullopt;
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
  std::vector<double> y(values.begin(), values.end());

  for (std::size_t k = 0; k < P; ++k) {
    std::vector<double>& x = columns[k];
    double fullNorm = 0.0;
    for (std::size_t i = 0; i < n; ++i)
      fullNorm = std::hypot(fullNorm, x[i]);
    double norm = 0.0;
    for (std::size_t i = k; i < n; ++i)
      norm = std::hypot(norm, x[i]);
    if (!(norm > kRankTolerance * fullNorm))
      return std::nullopt;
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
    for (std::size_t j = k; j < P; ++j)
      reflect(columns[j]);
    reflect(y);
  }

  // R·β = (Qᵀy)[0..P), by back substitution; R⁻¹ likewise for the standard errors.
  const auto r = [&columns](std::size_t row, std::size_t column) { return columns[column][row]; };
  for (std::size_t k = P; k-- > 0;) {
    double rest = y[k];
    for (std::size_t j = k + 1; j < P; ++j)
      rest -= r(k, j) * fit.beta[j];
    fit.beta[k] = rest / r(k, k);
  }
  std::array<std::array<double, P>, P> inverse{};
  for (std::size_t column = 0; column < P; ++column) {
    for (std::size_t k = P; k-- > 0;) {
      double rest = k == column ? 1.0 : 0.0;
      for (std::size_t j = k + 1; j < P; ++j)
        rest -= r(k, j) * inverse[j][column];
      inverse[k][column] = rest / r(k, k);
    }
  }
  double residualSquares = 0.0;
  for (std::size_t i = P; i < n; ++i)
    residualSquares += y[i] * y[i];
  const double variance = residualSquares / static_cast<double>(n - P);
  fit.residual = std::sqrt(variance);
  // (RᵀR)⁻¹ = R⁻¹·R⁻ᵀ: its diagonal is the sum of squares of each row of R⁻¹.
  for (std::size_t j = 0; j < P; ++j) {
    double diagonal = 0.0;
    for (std::size_t k = j; k < P; ++k)
      diagonal += inverse[j][k] * inverse[j][k];
    fit.error[j] = std::sqrt(variance * diagonal);
  }
  for (std::size_t j = 0; j < P; ++j) {
    if (!std::isfinite(fit.beta[j]) || !std::isfinite(fit.error[j]))
      return std::nullopt;
  }
  return fit;
}

}  // namespace

std::optional<LineFit> FitLine(std::span<const double> times, std::span<const double> values) {
  const std::optional<PolynomialFit<2>> fit = FitPolynomial<2>(times, values);
  if (!fit)
    return std::nullopt;
  // v = β0 + β1·(t − m)/s
  const double m = fit->centre;
  const double s = fit->scale;
  LineFit line;
  line.slope = fit->beta[1] / s;
  line.intercept = fit->beta[0] - fit->beta[1] * m / s;
  line.slopeError = fit->error[1] / s;
  line.residual = fit->residual;
  return line;
}

std::optional<ParabolaFit> FitParabola(std::span<const double> times,
                                       std::span<const double> values) {
  const std::optional<PolynomialFit<3>> fit = FitPolynomial<3>(times, values);
  if (!fit)
    return std::nullopt;
  // v = β0 + β1·(t − m)/s + β2·(t − m)²/s²
  const double m = fit->centre;
  const double s = fit->scale;
  const double a = fit->beta[2] / (s * s);
  const double b1 = fit->beta[1] / s;
  ParabolaFit parabola;
  parabola.a = a;
  parabola.b = b1 - 2.0 * a * m;
  parabola.c = fit->beta[0] - b1 * m + a * m * m;
  parabola.aError = fit->error[2] / (s * s);
  parabola.residual = fit->residual;
  return parabola;
}

MotionModel FitMotion(const Kinematics& kinematics) {
  std::vector<double> times;
  std::vector<double> x;
  std::vector<double> y;
  times.reserve(kinematics.rows.size());
  x.reserve(kinematics.rows.size());
  y.reserve(kinematics.rows.size());
  MotionModel model;
  double earliest = std::numeric_limits<double>::infinity();
  double latest = -earliest;
  for (const KinematicsRow& row : kinematics.rows) {
    times.push_back(row.time);
    x.push_back(row.xMetres);
    y.push_back(row.yMetres);
    if (std::isfinite(row.time)) {
      ++model.points;
      earliest = std::min(earliest, row.time);
      latest = std::max(latest, row.time);
    }
  }
  if (model.points > 0)
    model.span = latest - earliest;
  // A row whose time no cell can hold drops out of the sheet's fit; the fits over the
  // tracked rows are then not given at all (FitLine refuses such a time).
  model.horizontal = FitLine(times, x);
  model.vertical = FitParabola(times, y);
  // The frame turns and moves the picture, never stretches it: a metre is as many pixels
  // along every axis.
  const double pixels = std::fabs(kinematics.pixelsPerMetre);
  if (model.horizontal)
    model.horizontalResidualPixels = model.horizontal->residual * pixels;
  if (model.vertical)
    model.verticalResidualPixels = model.vertical->residual * pixels;
  return model;
}

std::optional<double> LargestResidualPixels(const MotionModel& model) {
  std::optional<double> largest = model.horizontalResidualPixels;
  if (model.verticalResidualPixels && (!largest || *model.verticalResidualPixels > *largest))
    largest = model.verticalResidualPixels;
  return largest;
}

bool ModelMisfits(const MotionModel& model) {
  const std::optional<double> largest = LargestResidualPixels(model);
  return largest && *largest > kMisfitResidualPixels;
}

}  // namespace mobirel::exporting
