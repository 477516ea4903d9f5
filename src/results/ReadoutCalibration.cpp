#include "results/ReadoutCalibration.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "results/MotionFit.h"
#include "results/ReadoutTimes.h"

namespace mobirel::results {

namespace {

// Steps of the first look for a change of sign, and the half-width of the difference
// that gives the slope of 2a, in milliseconds.
constexpr double kScanStepMs = 1.0;
constexpr double kSlopeStepMs = 0.01;
// Width of the bracket the root is narrowed down to, in milliseconds.
constexpr double kRootWidthMs = 1e-9;

class Fall {
 public:
  Fall(std::span<const double> pictureTimes, std::span<const double> storedRows, int storedHeight,
       std::span<const double> heights)
      : times_(pictureTimes), rows_(storedRows), height_(storedHeight), heights_(heights) {}

  // The parabola fitted with the times corrected for `readoutMs`.
  [[nodiscard]] std::optional<ParabolaFit> FitFor(double readoutMs) const {
    const std::vector<double> times = ReadoutTimes(times_, rows_, height_, readoutMs);
    return FitParabola(times, heights_);
  }

  // 2a − g for that readout; empty when the times cannot be fitted.
  [[nodiscard]] std::optional<double> Excess(double readoutMs) const {
    const std::optional<ParabolaFit> fit = FitFor(readoutMs);
    if (!fit)
      return std::nullopt;
    return 2.0 * fit->a - kFreeFallAcceleration;
  }

  // d(2a)/dR in (m/s²)/ms; empty when a side cannot be fitted.
  [[nodiscard]] std::optional<double> Slope(double readoutMs) const {
    const std::optional<double> after = Excess(readoutMs + kSlopeStepMs);
    const std::optional<double> before = Excess(readoutMs - kSlopeStepMs);
    if (!after || !before)
      return std::nullopt;
    return (*after - *before) / (2.0 * kSlopeStepMs);
  }

 private:
  std::span<const double> times_;
  std::span<const double> rows_;
  int height_;
  std::span<const double> heights_;
};

// Narrows [low, high], over which the excess changes sign, down to its root.
double Bisect(const Fall& fall, double low, double excessLow, double high) {
  while (high - low > kRootWidthMs) {
    const double middle = 0.5 * (low + high);
    const std::optional<double> excess = fall.Excess(middle);
    if (!excess)
      break;
    if (*excess == 0.0)
      return middle;
    if ((*excess < 0.0) == (excessLow < 0.0)) {
      low = middle;
      excessLow = *excess;
    } else {
      high = middle;
    }
  }
  return 0.5 * (low + high);
}

// The readout nearest 0 whose excess is 0, looked for outwards from 0 in both
// directions, a step at a time; empty when there is none within the range.
std::optional<double> NearestRoot(const Fall& fall) {
  const std::optional<double> atZero = fall.Excess(0.0);
  if (!atZero)
    return std::nullopt;
  if (*atZero == 0.0)
    return 0.0;
  struct Side {
    double readout;
    double excess;
  };
  Side up{0.0, *atZero};
  Side down{0.0, *atZero};
  const int steps = static_cast<int>(std::ceil(kLargestReadoutMs / kScanStepMs));
  for (int step = 1; step <= steps; ++step) {
    for (Side* side : {&up, &down}) {
      const double readout = (side == &up ? 1.0 : -1.0) * step * kScanStepMs;
      const std::optional<double> excess = fall.Excess(readout);
      if (!excess)
        continue;
      if ((*excess < 0.0) != (side->excess < 0.0) || *excess == 0.0) {
        return side == &up ? Bisect(fall, side->readout, side->excess, readout)
                           : Bisect(fall, readout, *excess, side->readout);
      }
      *side = {readout, *excess};
    }
  }
  return std::nullopt;
}

}  // namespace

std::variant<ReadoutFound, ReadoutCalibrationError> CalibrateReadout(
    std::span<const double> pictureTimes, std::span<const double> storedRows, int storedHeight,
    std::span<const double> heights) {
  const std::size_t n = pictureTimes.size();
  if (storedRows.size() != n || heights.size() != n ||
      n < static_cast<std::size_t>(kParabolaFitPoints) || storedHeight <= 0)
    return ReadoutCalibrationError::TooFewPositions;
  const Fall fall(pictureTimes, storedRows, storedHeight, heights);
  if (!fall.FitFor(0.0))
    return ReadoutCalibrationError::TooFewPositions;

  const auto [lowest, highest] = std::minmax_element(storedRows.begin(), storedRows.end());
  if (!((*highest - *lowest) / storedHeight >= kLeastRowShare))
    return ReadoutCalibrationError::SameSensorRows;
  const std::optional<double> slopeAtZero = fall.Slope(0.0);
  const double leastSlope = kLeastSensitivity * kFreeFallAcceleration;
  if (!slopeAtZero || !(std::fabs(*slopeAtZero) >= leastSlope))
    return ReadoutCalibrationError::TooLittleVerticalMotion;

  const std::optional<double> root = NearestRoot(fall);
  if (!root)
    return ReadoutCalibrationError::NoFreeFall;
  const std::optional<ParabolaFit> fit = fall.FitFor(*root);
  const std::optional<double> slope = fall.Slope(*root);
  if (!fit || !slope || !(std::fabs(*slope) >= leastSlope))
    return ReadoutCalibrationError::TooLittleVerticalMotion;
  return ReadoutFound{*root, 2.0 * fit->aError / std::fabs(*slope)};
}

QString ReadoutCalibrationMessage(ReadoutCalibrationError error) {
  switch (error) {
    case ReadoutCalibrationError::TooFewPositions:
      return QStringLiteral("Trop peu de positions pour trouver la lecture du capteur.");
    case ReadoutCalibrationError::SameSensorRows:
      return QStringLiteral(
          "Le repère parcourt trop peu de lignes du capteur pour trouver la lecture du "
          "capteur : filmez une chute plus haute, le téléphone tenu à l'horizontale.");
    case ReadoutCalibrationError::TooLittleVerticalMotion:
      return QStringLiteral(
          "Le mouvement vertical est trop faible pour trouver la lecture du "
          "capteur.");
    case ReadoutCalibrationError::NoFreeFall:
      return QStringLiteral(
          "Aucune lecture du capteur ne donne une accélération verticale de 9,81 m/s² : la "
          "vidéo ne montre pas une chute libre, ou l'échelle est fausse.");
  }
  return QStringLiteral("Trop peu de positions pour trouver la lecture du capteur.");
}

}  // namespace mobirel::results
