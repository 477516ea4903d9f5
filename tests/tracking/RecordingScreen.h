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

  ScreenDC GetWindowDC(std::int32_t hwnd) override { return inner_.GetWindowDC(hwnd); }
  PixelValue GetPixel(ScreenDC dc, std::int32_t x, std::int32_t y) override {
    reads.push_back({x, y});
    return inner_.GetPixel(dc, x, y);
  }
  void SetPixel(ScreenDC dc, std::int32_t x, std::int32_t y, PixelValue colour) override {
    marks.push_back({x, y});
    inner_.SetPixel(dc, x, y, colour);
  }
  void ReleaseDC(std::int32_t hwnd, ScreenDC dc) override { inner_.ReleaseDC(hwnd, dc); }
  void GetCursorPos(CursorPoint& point) override { inner_.GetCursorPos(point); }

  std::vector<ScreenPoint> reads;
  std::vector<ScreenPoint> marks;

 private:
  Screen& inner_;
};

}  // namespace mobirel::tracking
