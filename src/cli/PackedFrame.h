#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/Screen.h"

namespace mobirel::cli {

// Turns a packed bitmap as the AVI layer delivers it (40-byte header, then bottom-up
// rows of 24-bit BGR pixels, each row padded to 4 bytes) into screen pixel values
// 0x00BBGGRR, row by row from the top. False, and `pixels` untouched, when the bitmap
// is not of exactly the expected size and format or is shorter than its rows.
// True when the bytes are a packed frame of exactly that size and format.
[[nodiscard]] bool IsPackedFrameOf(std::span<const std::uint8_t> packed, std::int32_t width,
                                   std::int32_t height);

[[nodiscard]] bool PackedFrameToPixels(std::span<const std::uint8_t> packed, std::int32_t width,
                                       std::int32_t height, std::vector<PixelValue>& pixels);

}  // namespace mobirel::cli
