#pragma once

#include <cstdint>
#include <vector>

#include "core/Screen.h"

namespace mobirel {

// A screen held in memory: one picture placed at an origin, everything around it
// unreadable. Serves the tests, which fill it and place the cursor, and the batch
// analysis, which "shows" each frame at the screen's origin.
class MemoryScreen final : public Screen {
 public:
  MemoryScreen() = default;
  MemoryScreen(std::int32_t width, std::int32_t height, PixelValue fill = 0);

  // Replaces the picture (and wipes every mark): width x height values, row by row.
  void SetPicture(std::int32_t width, std::int32_t height, std::vector<PixelValue> pixels);
  void Fill(PixelValue colour);
  // Where the picture's top-left pixel lies on the screen.
  void SetOrigin(std::int32_t x, std::int32_t y);
  void SetCursor(std::int32_t x, std::int32_t y) { cursor_ = {x, y}; }
  // Writes one pixel of the picture, given in picture coordinates.
  void Put(std::int32_t u, std::int32_t v, PixelValue colour);

  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  std::int32_t OriginX() const { return originX_; }
  std::int32_t OriginY() const { return originY_; }
  const std::vector<PixelValue>& Pixels() const { return pixels_; }

  ScreenContext OpenContext() override;
  PixelValue ReadPixel(ScreenContext dc, std::int32_t x, std::int32_t y) override;
  void PaintPixel(ScreenContext dc, std::int32_t x, std::int32_t y, PixelValue colour) override;
  void CloseContext(ScreenContext dc) override;
  void ReadCursor(CursorPoint& point) override { point = cursor_; }

  // Contexts taken and not yet given back; a test checks it returns to 0.
  int OpenContexts() const { return openContexts_; }

 private:
  bool Contains(std::int32_t x, std::int32_t y) const {
    return x >= originX_ && y >= originY_ && x - originX_ < width_ && y - originY_ < height_;
  }

  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::int32_t originX_ = 0;
  std::int32_t originY_ = 0;
  std::vector<PixelValue> pixels_;
  CursorPoint cursor_;
  int openContexts_ = 0;
};

}  // namespace mobirel
