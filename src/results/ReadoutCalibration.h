#pragma once

// Finding a phone's readout once, from a video of a free fall filmed with it: the readout
// that, typed for the video, makes the fitted vertical acceleration 2a come out as g.

#include <QString>
#include <span>
#include <variant>

namespace mobirel::results {

// The acceleration of a free fall the readout is found for, in m/s².
inline constexpr double kFreeFallAcceleration = 9.81;
// Readouts looked for, in milliseconds, on either side of 0: phones read in 5 to 40 ms;
// a little below 0 is allowed so that a sensor with no readout is found near 0 with its
// error, rather than pinned at 0.
inline constexpr double kLargestReadoutMs = 100.0;

// The readout found and its standard error, in milliseconds.
struct ReadoutFound {
  double readout = 0.0;
  double readoutError = 0.0;
  friend bool operator==(const ReadoutFound&, const ReadoutFound&) = default;
};

enum class ReadoutCalibrationError {
  // Fewer positions than a parabola with an error needs, or times that cannot be fitted.
  TooFewPositions,
  // The marker crosses too few of the sensor's rows: a fall too short, or a vertical fall
  // filmed with the phone upright, whose sensor rows run across the picture. The readout
  // then shifts every time nearly alike and changes no acceleration.
  SameSensorRows,
  // The readout changes the fitted acceleration too little to be told from the video.
  TooLittleVerticalMotion,
  // No readout within ±kLargestReadoutMs gives a 2a of g: not a free fall, or a wrong
  // scale.
  NoFreeFall,
};

// The readout R for which the parabola y = a·t² + b·t + c fitted by least squares
// (FitParabola) to `heights` (metres, downwards) against ReadoutTimes(pictureTimes,
// storedRows, storedHeight, R) has 2a = kFreeFallAcceleration; the one nearest 0 when
// several do. Its standard error is that of the fitted 2a there, from the fit's
// residuals, divided by how fast 2a changes with the readout (|d(2a)/dR|, a central
// difference): the error of 2a carried to the readout, to first order. The marker's rows
// are measured with its position, but their noise shifts the times by far less than it
// shifts the positions (half a pixel of 1080 rows is 0.014 ms of a 30 ms readout), so the
// error of the fitted 2a is the one that counts.
//
// It is refused, with the reason, when the spans differ in size or hold fewer than
// kParabolaFitPoints positions (TooFewPositions); when the rows' shares of the height
// cover less than kLeastRowShare (SameSensorRows); when one millisecond of readout
// changes 2a by less than kLeastSensitivity·g (TooLittleVerticalMotion); or when no
// readout within the range gives g (NoFreeFall).
inline constexpr double kLeastRowShare = 0.05;
inline constexpr double kLeastSensitivity = 0.0005;
[[nodiscard]] std::variant<ReadoutFound, ReadoutCalibrationError> CalibrateReadout(
    std::span<const double> pictureTimes, std::span<const double> storedRows, int storedHeight,
    std::span<const double> heights);

// The French sentence that tells the user why no readout was found.
[[nodiscard]] QString ReadoutCalibrationMessage(ReadoutCalibrationError error);

}  // namespace mobirel::results
