#pragma once

#include <cstdint>

namespace mobirel {

// A position in screen pixels: origin at the top-left of the screen, x right, y down.
// Positions, scale points and the search centre are 16-bit; wider values enter them
// through ToInt16 (core/Int16.h).
struct PixelPoint {
  std::int16_t x = 0;
  std::int16_t y = 0;
  friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

// A position known to a fraction of a pixel, in the same coordinates as PixelPoint: pixel
// (i, j) stands at (i, j), so a marker's centre is the mean of its pixels' coordinates.
struct FinePoint {
  double x = 0.0;
  double y = 0.0;
  friend bool operator==(const FinePoint&, const FinePoint&) = default;
};

// The cursor as the screen layer reports it, in screen pixels.
struct CursorPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const CursorPoint&, const CursorPoint&) = default;
};

}  // namespace mobirel
