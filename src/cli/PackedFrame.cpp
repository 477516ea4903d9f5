#include "cli/PackedFrame.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <tmmintrin.h>
#endif

#include "video/AviLibrary.h"

namespace mobirel::cli {

static_assert(std::endian::native == std::endian::little, "pixel words are read little-endian");

namespace {

std::size_t RowStride(std::int32_t width) {
  return static_cast<std::size_t>(video::PackedRowBytes(width));
}

// Pixels [from, width) of one row of B, G, R bytes. Four bytes B, G, R and the next
// pixel's B read as one little-endian word; reversed and shifted they are 0x00BBGGRR.
// The row's last pixel is read byte by byte, so no read runs past the row.
void RowToPixels(const std::uint8_t* source, std::int32_t from, std::int32_t width,
                 PixelValue* target) {
  const std::int32_t wide = width - 1;
  for (std::int32_t u = from; u < wide; ++u) {
    std::uint32_t word;
    std::memcpy(&word, source + 3 * static_cast<std::size_t>(u), sizeof word);
    target[u] = __builtin_bswap32(word) >> 8;
  }
  const std::uint8_t* last = source + 3 * static_cast<std::size_t>(wide);
  target[wide] =
      static_cast<PixelValue>(last[0]) << 16 | static_cast<PixelValue>(last[1]) << 8 | last[2];
}

#if defined(__x86_64__)
// The same, four pixels at a time with one byte shuffle, as long as the 16 bytes read
// stay inside the row; the rest of the row as above.
__attribute__((target("ssse3"))) void RowToPixelsSsse3(const std::uint8_t* source,
                                                       std::int32_t width, PixelValue* target) {
  const __m128i order = _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
  const std::size_t rowBytes = 3 * static_cast<std::size_t>(width);
  std::int32_t u = 0;
  for (; 3 * static_cast<std::size_t>(u) + 16 <= rowBytes; u += 4) {
    const __m128i bytes =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 3 * static_cast<std::size_t>(u)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(target + u), _mm_shuffle_epi8(bytes, order));
  }
  RowToPixels(source, u, width, target);
}
#endif

}  // namespace

bool IsPackedFrameOf(std::span<const std::uint8_t> packed, std::int32_t width,
                     std::int32_t height) {
  video::BitmapInfoHeader header;
  if (width <= 0 || height <= 0 || packed.size() < sizeof header)
    return false;
  std::memcpy(&header, packed.data(), sizeof header);
  if (header.biSize != sizeof header || header.biWidth != width || header.biHeight != height ||
      header.biBitCount != 24 || header.biCompression != 0)
    return false;
  return (packed.size() - sizeof header) / RowStride(width) >= static_cast<std::size_t>(height);
}

bool PackedFrameToPixels(std::span<const std::uint8_t> packed, std::int32_t width,
                         std::int32_t height, std::vector<PixelValue>& pixels) {
  if (!IsPackedFrameOf(packed, width, height))
    return false;
  const std::size_t stride = RowStride(width);
  const std::size_t rows = static_cast<std::size_t>(height);
  pixels.resize(static_cast<std::size_t>(width) * rows);
  const std::uint8_t* bits = packed.data() + sizeof(video::BitmapInfoHeader);
#if defined(__x86_64__)
  const bool shuffles = __builtin_cpu_supports("ssse3");
#endif
  for (std::size_t v = 0; v < rows; ++v) {
    const std::uint8_t* source = bits + (rows - 1 - v) * stride;
    PixelValue* target = pixels.data() + v * static_cast<std::size_t>(width);
#if defined(__x86_64__)
    if (shuffles)
      RowToPixelsSsse3(source, width, target);
    else
      RowToPixels(source, 0, width, target);
#else
    RowToPixels(source, 0, width, target);
#endif
  }
  return true;
}

}  // namespace mobirel::cli
