/*
 * Answers pixel reads from the caller's bottom-up rows, on which it keeps only a view. ShowRows
 * checks the sizes and resets the per-picture state. ReadPixel then has the row's band filled on
 * first use and looks for a painted mark before decoding the three bytes. Snapshot follows the
 * same precedence for the whole picture, but into pixels of its own.
 */
#include "core/PackedScreen.h"

#include <algorithm>
#include <utility>

namespace mobirel {

bool PackedScreen::ShowRows(std::int32_t width, std::int32_t height,
                            std::span<const std::uint8_t> rows, std::size_t stride,
                            RowFiller filler, std::int32_t bandRows) {
  if (width <= 0 || height <= 0 || bandRows <= 0)
    return false;
  const std::size_t rowBytes = 3 * static_cast<std::size_t>(width);
  const auto count = static_cast<std::size_t>(height);
  // The last row may lack its padding: width 2, height 3, stride 8 need 2 * 8 + 6 = 22 bytes.
  // Dividing first keeps the product from overflowing.
  if (stride < rowBytes || rows.size() / stride < count - 1 ||
      rows.size() - (count - 1) * stride < rowBytes)
    return false;
  width_ = width;
  height_ = height;
  stride_ = stride;
  rows_ = rows;
  filler_ = std::move(filler);
  bandRows_ = bandRows;
  // Rounds up: 50 rows in bands of 16 give 4 flags, the last for 2 rows.
  filled_.assign(filler_ ? static_cast<std::size_t>((height + bandRows - 1) / bandRows) : 0, false);
  fillFailed_ = false;
  written_.clear();
  return true;
}

void PackedScreen::FillBand(std::int32_t band) {
  const std::int32_t top = band * bandRows_;
  if (!filler_(top, std::min(top + bandRows_, height_)))
    fillFailed_ = true;
  // Set even after a failure, so a band is asked for once per picture.
  filled_[static_cast<std::size_t>(band)] = true;
}

void PackedScreen::Clear() {
  width_ = 0;
  height_ = 0;
  stride_ = 0;
  rows_ = {};
  filler_ = {};
  filled_.clear();
  written_.clear();
}

PixelValue PackedScreen::Shown(std::int32_t x, std::int32_t y) const {
  // Row y = 0 lies last in memory, height_ - 1 strides in.
  const std::uint8_t* bgr = rows_.data() + static_cast<std::size_t>(height_ - 1 - y) * stride_ +
                            3 * static_cast<std::size_t>(x);
  return static_cast<PixelValue>(bgr[0]) << 16 | static_cast<PixelValue>(bgr[1]) << 8 | bgr[2];
}

MemoryScreen PackedScreen::Snapshot() {
  for (std::int32_t y = 0; y < height_; y += bandRows_)
    Fill(y);
  MemoryScreen snapshot;
  std::vector<PixelValue> pixels(static_cast<std::size_t>(width_) * height_);
  for (std::int32_t y = 0; y < height_; ++y)
    for (std::int32_t x = 0; x < width_; ++x)
      pixels[static_cast<std::size_t>(y) * width_ + x] = Shown(x, y);
  // Marks go on after the picture, or its pixels would cover them. PaintPixel's bounds check keeps
  // these indices inside.
  for (const auto& [key, colour] : written_) {
    const auto x = static_cast<std::int32_t>(key & 0xFFFFFFFFu);
    const auto y = static_cast<std::int32_t>(key >> 32);
    pixels[static_cast<std::size_t>(y) * width_ + x] = colour;
  }
  snapshot.SetPicture(width_, height_, std::move(pixels));
  snapshot.SetCursor(cursor_.x, cursor_.y);
  return snapshot;
}

ScreenContext PackedScreen::OpenContext() {
  ++openContexts_;
  return 1;
}

PixelValue PackedScreen::ReadPixel(ScreenContext, std::int32_t x, std::int32_t y) {
  if (!Contains(x, y))
    return kUnreadablePixel;
  Fill(y);
  if (!written_.empty())
    if (const auto mark = written_.find(Key(x, y)); mark != written_.end())
      return mark->second;
  return Shown(x, y);
}

void PackedScreen::PaintPixel(ScreenContext, std::int32_t x, std::int32_t y, PixelValue colour) {
  if (Contains(x, y))
    written_[Key(x, y)] = colour;
}

void PackedScreen::CloseContext(ScreenContext) {
  --openContexts_;
}

}  // namespace mobirel
