#pragma once

#include <array>
#include <cstdint>

#include "core/Measurement.h"
#include "core/Points.h"

namespace mobirel {

// The record through which every command talks to the others. One instance, owned by
// the main window and handed by reference to the code that needs it. Never cleared as a
// whole: each command overwrites only the fields it sets, so values carry over from one
// command to the next. Arrays keep fixed bounds; stores into them and into the 16-bit
// fields go through StoreAt and StoreInt16 (Int16.h).
struct TrackingState {
  CursorPoint CursorPos;
  std::int16_t FrameCount = 0;
  bool VideoLoaded = false;
  // Armed by "Choix point", disarmed by the next press on the frame.
  bool PickingPoint = false;
  std::int16_t TrackX = 0;
  std::int16_t TrackY = 0;
  double FrameRate = 0.0;
  // The stream header's rate field as read from the file.
  double RawFrameRate = 0.0;
  // True when the file gave no usable rate and FrameRate was forced to 20.
  bool FrameRateForced = false;
  // Index 1 is P1, index 2 is P2; index 0 is never written.
  std::array<PixelPoint, 3> ScalePoints{};
  std::array<PixelPoint, kMaxPoints + 1> MatchPoints{};
  std::int16_t MatchCount = 0;
  std::array<PixelPoint, kMaxPoints + 1> Trajectory{};
  // The frame number each Trajectory entry was found in, same indices.
  std::array<std::int16_t, kMaxPoints + 1> TrajectoryFrames{};
  std::int16_t TrajectoryCount = 0;
};

}  // namespace mobirel
