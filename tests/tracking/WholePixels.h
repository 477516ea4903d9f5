#pragma once

#include <ostream>

#include "core/Measurement.h"

namespace mobirel {

// Shown by the test framework as a reader says it, not as bytes.
inline void PrintTo(const TrackedPoint& p, std::ostream* out) {
  *out << "{(" << p.position.x << ", " << p.position.y << ") frame " << p.frame
       << (p.doubtful ? " doubtful" : "") << (p.corrected ? " corrected" : "");
  if (p.centre)
    *out << " centre (" << p.centre->x << ", " << p.centre->y << ")";
  *out << "}";
}

namespace tracking {

// The rows as whole pixels: what a test of where the search went and what it kept
// compares, whatever the measured centres to the hundredth.
[[nodiscard]] inline Trajectory WholePixels(Trajectory trajectory) {
  for (TrackedPoint& point : trajectory)
    point.centre.reset();
  return trajectory;
}

}  // namespace tracking
}  // namespace mobirel
