#pragma once

#include <cstdint>
#include <vector>

#include "core/Screen.h"
#include "tracking/FrameTracker.h"

namespace mobirel::tracking {

// Passes every call to the screen beneath and remembers each point read and each mark
// painted, in order.
class RecordingScreen final : public Screen {
 public:
  explicit RecordingScreen(Screen& inner) : inner_(inner) {}

  ScreenContext OpenContext() override { return inner_.OpenContext(); }
  PixelValue ReadPixel(ScreenContext dc, std::int32_t x, std::int32_t y) override {
    reads.push_back({x, y});
    return inner_.ReadPixel(dc, x, y);
  }
  void PaintPixel(ScreenContext dc, std::int32_t x, std::int32_t y, PixelValue colour) override {
    marks.push_back({x, y});
    inner_.PaintPixel(dc, x, y, colour);
  }
  void CloseContext(ScreenContext dc) override { inner_.CloseContext(dc); }
  void ReadCursor(CursorPoint& point) override { inner_.ReadCursor(point); }

  std::vector<ScreenPoint> reads;
  std::vector<ScreenPoint> marks;

 private:
  Screen& inner_;
};

}  // namespace mobirel::tracking
