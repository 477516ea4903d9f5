#pragma once

#include <cstdint>

#include "core/Points.h"

// The numbers a class's measurement can meet, the window and the batch tool alike. A
// number outside them is a typing mistake: taken, it would give results no one filmed
// (a readout of 1e308 ms, a capture rate that makes every time infinite). Within them
// every time, position, velocity and energy the export computes is finite.
namespace mobirel::ranges {

// Pictures per second a clip was filmed at ("--capture-rate", the preview's box).
inline constexpr double kMinCaptureRate = 1.0;
inline constexpr double kMaxCaptureRate = 100000.0;

// Milliseconds a phone's sensor takes to read its rows ("--readout", the preview's box).
inline constexpr double kMinReadout = 0.0;
inline constexpr double kMaxReadout = 1000.0;

// A point's mass in kilograms: above 0, up to kMaxMass.
inline constexpr double kMaxMass = 10000.0;

// The real distance between the scale points, in metres. A millimetre is the smallest a
// ruler filmed by a class shows; below it the pixels per metre grow without bound.
inline constexpr double kMinDistance = 0.001;
inline constexpr double kMaxDistance = 10000.0;

// The scale points are at least this many pixels apart: closer, one pixel of error is
// half the scale or more, and equal points give no scale at all.
inline constexpr int kMinScalePixels = 2;

[[nodiscard]] constexpr bool CaptureRateInRange(double rate) {
  return rate >= kMinCaptureRate && rate <= kMaxCaptureRate;
}

[[nodiscard]] constexpr bool ReadoutInRange(double milliseconds) {
  return milliseconds >= kMinReadout && milliseconds <= kMaxReadout;
}

[[nodiscard]] constexpr bool MassInRange(double kilograms) {
  return kilograms > 0.0 && kilograms <= kMaxMass;
}

[[nodiscard]] constexpr bool DistanceInRange(double metres) {
  return metres >= kMinDistance && metres <= kMaxDistance;
}

// True when p1 and p2 lie at least kMinScalePixels apart.
[[nodiscard]] constexpr bool ScalePointsApart(PixelPoint p1, PixelPoint p2) {
  const std::int64_t dx = std::int64_t{p1.x} - p2.x;
  const std::int64_t dy = std::int64_t{p1.y} - p2.y;
  return dx * dx + dy * dy >= std::int64_t{kMinScalePixels} * kMinScalePixels;
}

}  // namespace mobirel::ranges
