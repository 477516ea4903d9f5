#pragma once

#include <cstdint>

#include "core/Points.h"

namespace mobirel {

// A colour as the screen layer hands it out: 0x00BBGGRR, red in the low byte.
using PixelValue = std::uint32_t;

// What reading a point that lies on no screen (or off the picture, for the tracker's
// screens) gives. The colour picker shows it as white (its three channels read 255); the
// tracker never takes it for a match, its top byte telling it from a white pixel.
inline constexpr PixelValue kUnreadablePixel = 0xFFFFFFFFu;

// Handle of a screen context taken for one frame of tracking or one picker tick.
using ScreenContext = std::uint32_t;

// Screen pixels and cursor in screen coordinates (origin at the top-left of the screen,
// x right, y down). Reads see what the program's windows show at that point; a point on
// no screen reads kUnreadablePixel. A pixel written with PaintPixel shows its colour until
// the picture beneath it is replaced.
class Screen {
 public:
  virtual ~Screen() = default;

  // A context is taken for one frame of tracking or one picker tick and given back after.
  virtual ScreenContext OpenContext() = 0;
  virtual PixelValue ReadPixel(ScreenContext dc, std::int32_t x, std::int32_t y) = 0;
  virtual void PaintPixel(ScreenContext dc, std::int32_t x, std::int32_t y, PixelValue colour) = 0;
  virtual void CloseContext(ScreenContext dc) = 0;
  virtual void ReadCursor(CursorPoint& point) = 0;
};

}  // namespace mobirel
