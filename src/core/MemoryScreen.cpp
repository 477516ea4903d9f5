/*
 * Keeps a picture as one row-major array of pixels and serves it through the screen calls. Put
 * takes the picture's own coordinates, while ReadPixel and PaintPixel take screen coordinates and
 * subtract the origin first. Outside the picture, writes are ignored and reads give
 * kUnreadablePixel.
 */
#include "core/MemoryScreen.h"

#include <algorithm>
#include <utility>

namespace mobirel {

MemoryScreen::MemoryScreen(std::int32_t width, std::int32_t height, PixelValue fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, fill) {}

void MemoryScreen::SetPicture(std::int32_t width, std::int32_t height,
                              std::vector<PixelValue> pixels) {
  width_ = width;
  height_ = height;
  pixels_ = std::move(pixels);
  // Makes the array fit the size given: missing pixels become 0 and extra ones are dropped.
  pixels_.resize(static_cast<std::size_t>(width) * height, 0);
}

void MemoryScreen::Fill(PixelValue colour) {
  std::fill(pixels_.begin(), pixels_.end(), colour);
}

void MemoryScreen::SetOrigin(std::int32_t x, std::int32_t y) {
  originX_ = x;
  originY_ = y;
}

void MemoryScreen::Put(std::int32_t u, std::int32_t v, PixelValue colour) {
  if (u < 0 || v < 0 || u >= width_ || v >= height_)
    return;
  pixels_[static_cast<std::size_t>(v) * width_ + u] = colour;
}

ScreenContext MemoryScreen::OpenContext() {
  ++openContexts_;
  return 1;
}

PixelValue MemoryScreen::ReadPixel(ScreenContext, std::int32_t x, std::int32_t y) {
  if (!Contains(x, y))
    return kUnreadablePixel;
  // With origin (10, 20) and width 4, screen point (12, 21) is index 1 * 4 + 2 = 6.
  return pixels_[static_cast<std::size_t>(y - originY_) * width_ + (x - originX_)];
}

void MemoryScreen::PaintPixel(ScreenContext, std::int32_t x, std::int32_t y, PixelValue colour) {
  if (Contains(x, y))
    pixels_[static_cast<std::size_t>(y - originY_) * width_ + (x - originX_)] = colour;
}

void MemoryScreen::CloseContext(ScreenContext) {
  --openContexts_;
}

}  // namespace mobirel
