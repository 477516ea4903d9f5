#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <unordered_map>
#include <vector>

#include "core/MemoryScreen.h"
#include "core/Screen.h"

namespace mobirel {

// A screen held in memory that shows one picture at its origin straight from packed rows
// of 24-bit B, G, R pixels, bottom row first, as video bitmaps store them. It reads the
// caller's rows where they lie, so a long video's frames follow each other without a
// pass over every pixel; pixels written with PaintPixel are kept beside the picture until
// the next one is shown. Everything around the picture reads kUnreadablePixel.
class PackedScreen final : public Screen {
 public:
  // Shows a width x height picture whose rows, bottom row first, lie `stride` bytes apart
  // in `rows`, which must stay as they are until another picture is shown: no copy is
  // kept. False, and nothing changed, when the sizes are not positive, `stride` is shorter
  // than a row or `rows` shorter than the picture.
  //
  // With `filler`, the rows hold the picture only once filled: the screen asks for each
  // band of `bandRows` rows (the last one may be shorter) the first time one of its pixels
  // is read, by filler(top, bottom) with rows counted from the picture's top.
  using RowFiller = std::function<bool(std::int32_t top, std::int32_t bottom)>;
  [[nodiscard]] bool ShowRows(std::int32_t width, std::int32_t height,
                              std::span<const std::uint8_t> rows, std::size_t stride,
                              RowFiller filler = {}, std::int32_t bandRows = 16);
  // Some band could not be filled since the picture was shown (its pixels read as they
  // lay).
  [[nodiscard]] bool FillFailed() const { return fillFailed_; }
  // Shows no picture any more: the caller's rows are about to change.
  void Clear();
  void SetCursor(std::int32_t x, std::int32_t y) { cursor_ = {x, y}; }

  [[nodiscard]] std::int32_t Width() const { return width_; }
  [[nodiscard]] std::int32_t Height() const { return height_; }
  // The shown picture (every band filled) with its written pixels and the cursor, as a
  // MemoryScreen; an empty one before any picture.
  [[nodiscard]] MemoryScreen Snapshot();

  ScreenContext OpenContext() override;
  PixelValue ReadPixel(ScreenContext dc, std::int32_t x, std::int32_t y) override;
  void PaintPixel(ScreenContext dc, std::int32_t x, std::int32_t y, PixelValue colour) override;
  void CloseContext(ScreenContext dc) override;
  void ReadCursor(CursorPoint& point) override { point = cursor_; }
  [[nodiscard]] int OpenContexts() const { return openContexts_; }

 private:
  [[nodiscard]] bool Contains(std::int32_t x, std::int32_t y) const {
    return x >= 0 && y >= 0 && x < width_ && y < height_;
  }
  // Fills the band of row y when it has not been yet.
  void Fill(std::int32_t y) {
    if (filler_ && !filled_[static_cast<std::size_t>(y / bandRows_)])
      FillBand(y / bandRows_);
  }
  void FillBand(std::int32_t band);
  [[nodiscard]] PixelValue Shown(std::int32_t x, std::int32_t y) const;
  [[nodiscard]] static std::uint64_t Key(std::int32_t x, std::int32_t y) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(y)) << 32 |
           static_cast<std::uint32_t>(x);
  }

  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::size_t stride_ = 0;
  // The caller's rows, bottom row first.
  std::span<const std::uint8_t> rows_;
  RowFiller filler_;
  std::int32_t bandRows_ = 16;
  std::vector<bool> filled_;
  bool fillFailed_ = false;
  std::unordered_map<std::uint64_t, PixelValue> written_;
  CursorPoint cursor_;
  int openContexts_ = 0;
};

}  // namespace mobirel
