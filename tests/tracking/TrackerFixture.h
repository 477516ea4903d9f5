#pragma once

#include <cstdint>
#include <functional>

#include "core/ColourModel.h"
#include "core/Measurement.h"
#include "core/MemoryScreen.h"
#include "core/Points.h"
#include "tracking/FrameTracker.h"
#include "tracking/RecordingScreen.h"

namespace mobirel::tracking {

inline constexpr PixelValue kBackground = 0x00808080u;  // grey, never the target
inline constexpr PixelValue kTarget = 0x003C32C8u;      // red 200, green 50, blue 60

inline ReferenceColour ReferenceOf(PixelValue value) {
  const ChannelFractions f = SplitChannels(value);
  return {f.red, f.green, static_cast<float>(f.blue)};
}

// A 400 x 300 grey picture shown at screen position (5, 7), read through a recorder,
// with a pump that counts its calls and may run an action on a given call, and the search
// centre and trajectory a frame's tracking works on.
struct TrackerFixture {
  TrackerFixture() : memory(400, 300, kBackground), screen(memory) { SetOrigin(5, 7); }
  void SetOrigin(std::int32_t x, std::int32_t y) {
    originX = x;
    originY = y;
    memory.SetOrigin(x, y);
  }
  // Paints one pixel given in screen coordinates.
  void PutScreen(std::int32_t x, std::int32_t y, PixelValue colour) {
    memory.Put(x - originX, y - originY, colour);
  }
  void PlaceTrack(std::int16_t x, std::int16_t y) { centre = {x, y}; }

  std::int32_t originX = 0;
  std::int32_t originY = 0;
  MemoryScreen memory;
  RecordingScreen screen;
  PixelPoint centre;
  Trajectory trajectory;
  ReferenceColour reference = ReferenceOf(kTarget);
  int pumps = 0;
  // Runs on pump call number `onPump` (1-based); returning false stops the analysis.
  int onPump = 0;
  std::function<bool()> action;
  EventPump pump = [this] {
    ++pumps;
    if (pumps == onPump && action)
      return action();
    return true;
  };
};

}  // namespace mobirel::tracking
