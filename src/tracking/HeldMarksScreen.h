#pragma once

#include <cstdint>
#include <vector>

#include "core/Screen.h"

namespace mobirel::tracking {

// A screen that reads through to the one beneath but holds the marks painted on it, each
// for the marker being measured when it was painted, until Paint puts them all on the
// screen beneath in that marker's own colour (PointMarkColour). While marks are held no
// read sees them: the markers of one frame are measured on the picture as it was shown,
// whatever the others marked.
class HeldMarksScreen final : public Screen {
 public:
  explicit HeldMarksScreen(Screen& inner) : inner_(inner) {}

  // The marker (0 for point 1) the marks painted from now on belong to.
  void MeasuringMarker(int point) { point_ = point; }
  // Paints every held mark in its marker's colour and holds none any more.
  void Paint();

  ScreenContext OpenContext() override { return inner_.OpenContext(); }
  PixelValue ReadPixel(ScreenContext dc, std::int32_t x, std::int32_t y) override {
    return inner_.ReadPixel(dc, x, y);
  }
  void PaintPixel(ScreenContext dc, std::int32_t x, std::int32_t y, PixelValue colour) override;
  void CloseContext(ScreenContext dc) override { inner_.CloseContext(dc); }
  void ReadCursor(CursorPoint& point) override { inner_.ReadCursor(point); }

 private:
  struct Mark {
    std::int32_t x = 0;
    std::int32_t y = 0;
    int point = 0;
  };
  Screen& inner_;
  int point_ = 0;
  std::vector<Mark> held_;
};

}  // namespace mobirel::tracking
