#pragma once

// The one reading of a packed bitmap, the form every picture of the video layer takes:
// the 40-byte header (little-endian), then bottom-up rows of B, G, R bytes, each row
// padded to a multiple of 4.

#include <cstdint>
#include <optional>
#include <span>

#include "video/AviLibrary.h"

namespace mobirel::video {

// The header at the start of the bytes; empty when they are shorter than it.
[[nodiscard]] std::optional<BitmapInfoHeader> ReadBitmapHeader(
    std::span<const std::uint8_t> packed);

// True when the bytes are an uncompressed 24-bit bitmap of exactly width x height (a
// 40-byte header, a positive height) holding all its rows.
[[nodiscard]] bool IsPackedFrameOf(std::span<const std::uint8_t> packed, std::int32_t width,
                                   std::int32_t height);

// The rows of such a bitmap, bottom row first, PackedRowBytes(width) apart.
[[nodiscard]] inline std::span<const std::uint8_t> PackedRows(
    std::span<const std::uint8_t> packed) {
  return packed.subspan(sizeof(BitmapInfoHeader));
}

}  // namespace mobirel::video
