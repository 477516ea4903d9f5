#pragma once

// The one least-squares fit of the program: the model of a motion in the results and the
// tracker's prediction of where a marker goes next both fit their polynomials here.

#include <array>
#include <cstddef>
#include <optional>
#include <span>

namespace mobirel::results {

// The standard error of each coefficient and the residuals' standard deviation, over
// n − P degrees of freedom, in the values' unit.
template <std::size_t P>
struct PolynomialSpread {
  std::array<double, P> error{};
  double residual = 0.0;
};

// Coefficients of v = β0 + β1·u + … + β(P-1)·u^(P-1), u = (t − centre) / scale. Fitting
// against the centred, scaled time keeps the columns of the design near orthogonal, so
// the results do not depend on where the times start.
template <std::size_t P>
struct PolynomialFit {
  double centre = 0.0;
  double scale = 1.0;
  std::array<double, P> beta{};
  // Only with more pairs than coefficients, when the residuals have a degree of freedom.
  std::optional<PolynomialSpread<P>> spread;
};

// Least squares over the pairs (times[i], values[i]), in double precision, by Householder
// reflections of the design. Empty when the spans differ in size, hold fewer than P pairs
// or a value that is not finite, or when the times cannot tell the coefficients apart
// (all equal; for P = 3, fewer than three distinct times). P is 2 (a line) or 3 (a
// parabola).
template <std::size_t P>
[[nodiscard]] std::optional<PolynomialFit<P>> FitPolynomial(std::span<const double> times,
                                                            std::span<const double> values);

extern template std::optional<PolynomialFit<2>> FitPolynomial<2>(std::span<const double>,
                                                                 std::span<const double>);
extern template std::optional<PolynomialFit<3>> FitPolynomial<3>(std::span<const double>,
                                                                 std::span<const double>);

// The fit's coefficients in t itself: v = c[0] + c[1]·t (+ c[2]·t²).
[[nodiscard]] std::array<double, 2> PowerCoefficients(const PolynomialFit<2>& fit);
[[nodiscard]] std::array<double, 3> PowerCoefficients(const PolynomialFit<3>& fit);

// The path of degree `degree` (1: a line, 2: a parabola) through the pairs, in t itself:
// v = c[0] + c[1]·t + c[2]·t², c[2] = 0 for a line; empty as FitPolynomial is, and for
// any other degree.
[[nodiscard]] std::optional<std::array<double, 3>> FitPath(std::span<const double> times,
                                                           std::span<const double> values,
                                                           int degree);

}  // namespace mobirel::results
