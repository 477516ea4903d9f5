#pragma once

#include <optional>
#include <span>

#include "results/Kinematics.h"

namespace mobirel::results {

// v(t) = slope·t + intercept, with the standard error of the slope and the residuals'
// standard deviation (LINEST's standard error of the estimate: over n − 2 degrees of
// freedom), in the values' unit.
struct LineFit {
  double slope = 0.0;
  double intercept = 0.0;
  double slopeError = 0.0;
  double residual = 0.0;
};

// v(t) = a·t² + b·t + c, with the standard error of a and the residuals' standard
// deviation (over n − 3 degrees of freedom), in the values' unit.
struct ParabolaFit {
  double a = 0.0;
  double b = 0.0;
  double c = 0.0;
  double aError = 0.0;
  double residual = 0.0;
};

// The fewest points that give a coefficient and its standard error: one more than the
// coefficients, so that the residuals have a degree of freedom.
inline constexpr int kLineFitPoints = 3;
inline constexpr int kParabolaFitPoints = 4;

// Least squares over the pairs (times[i], values[i]), in double precision, with the
// results a spreadsheet's LINEST gives: standard errors from the residual variance over
// n − 2 (line) or n − 3 (parabola) degrees of freedom. Empty when the spans differ in
// size, hold fewer than kLineFitPoints (kParabolaFitPoints) pairs or a value that is not
// finite, or when the times cannot tell the coefficients apart (all equal; for the
// parabola, fewer than three distinct times).
[[nodiscard]] std::optional<LineFit> FitLine(std::span<const double> times,
                                             std::span<const double> values);
[[nodiscard]] std::optional<ParabolaFit> FitParabola(std::span<const double> times,
                                                     std::span<const double> values);

// The model of a tracked motion, over every data row: x in metres fitted by a line (its
// slope is the horizontal velocity), y in metres by a parabola (2a is the vertical
// acceleration), both in the results' frame: in the screen's, y grows down and a fall
// gives 2a > 0; with y up, 2a < 0.
struct MotionModel {
  // Rows whose time is a number, as the sheet's COUNT sees them.
  int points = 0;
  // From the earliest to the latest of those times, in seconds; 0 without any.
  double span = 0.0;
  std::optional<LineFit> horizontal;
  std::optional<ParabolaFit> vertical;
  // The residuals' standard deviation of each fit given, in screen pixels (the metres'
  // residual times the pixels per metre): how far the positions stand from the model.
  std::optional<double> horizontalResidualPixels;
  std::optional<double> verticalResidualPixels;
};

[[nodiscard]] MotionModel FitMotion(const Kinematics& kinematics);

// Beyond this residual, in pixels, the positions are not one motion of the model: a bounce,
// a rebound or several flights fitted by one parabola.
inline constexpr double kMisfitResidualPixels = 3.0;

// The larger residual of the fits given, in pixels; empty without a fit.
[[nodiscard]] std::optional<double> LargestResidualPixels(const MotionModel& model);

// Whether the model does not describe the motion: a fit's residual exceeds
// kMisfitResidualPixels.
[[nodiscard]] bool ModelMisfits(const MotionModel& model);

}  // namespace mobirel::results
