/*
 * Decodes the header at the front of a packed bitmap and decides whether the bytes behind it can
 * serve as a frame of a given size. IsPackedFrameOf relies on ReadBitmapHeader for the length
 * check and the fields, then tests the room left for the rows. Nothing is copied from the rows and
 * no state is kept.
 */
#include "video/PackedBitmap.h"

namespace mobirel::video {
namespace {

std::uint32_t ReadU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t ReadU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

// Assembles each field from its bytes, so the result depends neither on the machine's byte order
// nor on the alignment of the input. Values are not judged here.
std::optional<BitmapInfoHeader> ReadBitmapHeader(std::span<const std::uint8_t> packed) {
  if (packed.size() < sizeof(BitmapInfoHeader))
    return std::nullopt;
  const std::uint8_t* p = packed.data();
  BitmapInfoHeader h;
  h.biSize = ReadU32(p);
  h.biWidth = static_cast<std::int32_t>(ReadU32(p + 4));
  h.biHeight = static_cast<std::int32_t>(ReadU32(p + 8));
  h.biPlanes = ReadU16(p + 12);
  h.biBitCount = ReadU16(p + 14);
  h.biCompression = ReadU32(p + 16);
  h.biSizeImage = ReadU32(p + 20);
  h.biXPelsPerMeter = static_cast<std::int32_t>(ReadU32(p + 24));
  h.biYPelsPerMeter = static_cast<std::int32_t>(ReadU32(p + 28));
  h.biClrUsed = ReadU32(p + 32);
  h.biClrImportant = ReadU32(p + 36);
  return h;
}

bool IsPackedFrameOf(std::span<const std::uint8_t> packed, std::int32_t width,
                     std::int32_t height) {
  const std::optional<BitmapInfoHeader> header = ReadBitmapHeader(packed);
  if (width <= 0 || height <= 0 || !header)
    return false;
  if (header->biSize != sizeof(BitmapInfoHeader) || header->biWidth != width ||
      header->biHeight != height || header->biBitCount != 24 || header->biCompression != 0)
    return false;
  // Dividing avoids a product of row size and height that could overflow. The header check above
  // keeps the subtraction from wrapping, and the width check keeps the divisor from being zero.
  // With width 2 a row takes 8 bytes, so height 3 passes with 24 bytes after the header and fails
  // with 23, since 23 / 8 is 2. Surplus bytes are accepted.
  return (packed.size() - sizeof(BitmapInfoHeader)) /
             static_cast<std::size_t>(PackedRowBytes(width)) >=
         static_cast<std::size_t>(height);
}

}  // namespace mobirel::video
