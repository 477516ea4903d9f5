#pragma once

// The values a measurement passes from layer to layer: the import's frame timing, the
// scale points the user pressed, the trajectory the tracker found, and the whole of it
// as the export reads it.

#include <cstdint>
#include <vector>

#include "core/Points.h"

namespace mobirel {

// The most positions one analysis keeps; the next find ends it.
inline constexpr int kMaxPoints = 20000;

// One position found by the tracker, in screen pixels, with the frame it was found in.
struct TrackedPoint {
  PixelPoint position;
  std::int16_t frame = 0;
  friend bool operator==(const TrackedPoint&, const TrackedPoint&) = default;
};

// The positions of one analysis in the order of their frames; at most kMaxPoints.
using Trajectory = std::vector<TrackedPoint>;

// Frames per second as the import read them, and whether the file gave no usable rate
// so that it was forced to the fallback.
struct FrameTiming {
  double frameRate = 0.0;
  bool frameRateForced = false;
  friend bool operator==(const FrameTiming&, const FrameTiming&) = default;
};

// The scale points P1 and P2 as pressed, in screen pixels; both at the origin until set.
struct ScalePoints {
  PixelPoint p1;
  PixelPoint p2;
  friend bool operator==(const ScalePoints&, const ScalePoints&) = default;
};

// Everything the export reads of one measurement.
struct Measurement {
  Trajectory trajectory;
  FrameTiming timing;
  ScalePoints scale;
};

}  // namespace mobirel
