/*
 * Fits a motion model to the computed rows: a line for x against time and a parabola for y against
 * time, both in metres. FitMotion gathers the columns, hands them to FitLine and FitParabola,
 * which rest on FitPolynomial, and converts the residuals to pixels. ModelMisfits then compares
 * the larger of these with a fixed limit.
 */
#include "results/MotionFit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "results/LeastSquares.h"

namespace mobirel::results {

std::optional<LineFit> FitLine(std::span<const double> times, std::span<const double> values) {
  if (times.size() < static_cast<std::size_t>(kLineFitPoints))
    return std::nullopt;
  const std::optional<PolynomialFit<2>> fit = FitPolynomial<2>(times, values);
  // The errors below are read from the spread, so a fit without one is refused.
  if (!fit || !fit->spread)
    return std::nullopt;
  const std::array<double, 2> c = PowerCoefficients(*fit);
  LineFit line;
  line.slope = c[1];
  line.intercept = c[0];
  // The slope is β1 / scale, so its error shrinks by the same factor: 0.02 with a scale of 2
  // becomes 0.01.
  line.slopeError = fit->spread->error[1] / fit->scale;
  line.residual = fit->spread->residual;
  return line;
}

std::optional<ParabolaFit> FitParabola(std::span<const double> times,
                                       std::span<const double> values) {
  if (times.size() < static_cast<std::size_t>(kParabolaFitPoints))
    return std::nullopt;
  const std::optional<PolynomialFit<3>> fit = FitPolynomial<3>(times, values);
  if (!fit || !fit->spread)
    return std::nullopt;
  const std::array<double, 3> c = PowerCoefficients(*fit);
  const double s = fit->scale;
  ParabolaFit parabola;
  parabola.a = c[2];
  parabola.b = c[1];
  parabola.c = c[0];
  // The t² coefficient is β2 / s², hence the square here.
  parabola.aError = fit->spread->error[2] / (s * s);
  parabola.residual = fit->spread->residual;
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
    // Such a row stays in the columns but is left out of the count and the span.
    if (std::isfinite(row.time)) {
      ++model.points;
      earliest = std::min(earliest, row.time);
      latest = std::max(latest, row.time);
    }
  }
  // With no finite time the bounds are still infinite and their difference would be meaningless,
  // so span keeps its default.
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
  // Either residual may be absent: the one present is returned, and the result is empty when
  // neither fit exists.
  if (model.verticalResidualPixels && (!largest || *model.verticalResidualPixels > *largest))
    largest = model.verticalResidualPixels;
  return largest;
}

bool ModelMisfits(const MotionModel& model) {
  const std::optional<double> largest = LargestResidualPixels(model);
  // Without a fit there is nothing to judge, so the answer is false; a residual exactly at the
  // limit still passes.
  return largest && *largest > kMisfitResidualPixels;
}

}  // namespace mobirel::results
