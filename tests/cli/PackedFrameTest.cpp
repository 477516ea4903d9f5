/*
 * Checks the conversion of a packed 24-bit bitmap, a 40-byte header followed by its rows, into one
 * integer per pixel. Bitmaps are built in memory, so each expected pixel is known exactly. Two
 * tests compare whole pictures, one with fixed bytes and one over many row widths; the last alters
 * the fixed bitmap or the size asked for and expects a refusal.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cli/PackedFrame.h"
#include "video/AviLibrary.h"

namespace mobirel::cli {
namespace {

// A 3 x 2 bitmap: rows of 9 bytes padded to 12, the bottom row first.
std::vector<std::uint8_t> ThreeByTwo() {
  video::BitmapInfoHeader header;
  header.biWidth = 3;
  header.biHeight = 2;
  header.biSizeImage = 24;
  // The 0xEE filler stays in the padding, so a padding byte read as colour shows up in the
  // comparison.
  std::vector<std::uint8_t> bytes(40 + 24, 0xEE);
  std::memcpy(bytes.data(), &header, 40);
  const std::uint8_t bottom[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  const std::uint8_t top[9] = {10, 11, 12, 13, 14, 15, 16, 17, 18};
  std::memcpy(bytes.data() + 40, bottom, 9);
  // The top row starts one padded row after the bottom one: 40 + 12 = 52.
  std::memcpy(bytes.data() + 52, top, 9);
  return bytes;
}

TEST(PackedFrame, TurnsBottomUpBgrRowsIntoScreenPixels) {
  std::vector<PixelValue> pixels;
  ASSERT_TRUE(PackedFrameToPixels(ThreeByTwo(), 3, 2, pixels));
  // Blue lands in bits 16 to 23 and red in the lowest byte: the top row's first bytes 10, 11, 12
  // give 0x000A0B0C.
  EXPECT_EQ(pixels, (std::vector<PixelValue>{0x000A0B0C, 0x000D0E0F, 0x00101112, 0x00010203,
                                             0x00040506, 0x00070809}));
}

// Rows are converted several pixels at a time where the CPU allows: every width must
// still give each pixel, the last ones of a row included, and nothing of the padding.
TEST(PackedFrame, GivesEveryPixelOfRowsOfAnyWidth) {
  for (const std::int32_t width : {1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 17, 21, 640}) {
    const std::int32_t height = 3;
    // Rounds the row up to a multiple of 4: width 5 gives 15 bytes, (15 + 3) & ~3 = 16.
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    video::BitmapInfoHeader header;
    header.biWidth = width;
    header.biHeight = height;
    std::vector<std::uint8_t> bytes(40 + stride * height, 0xEE);
    std::memcpy(bytes.data(), &header, 40);
    std::vector<PixelValue> expected;
    for (std::int32_t v = 0; v < height; ++v) {
      // v counts from the top of the picture, so v = 0 writes the last stored row.
      std::uint8_t* row = bytes.data() + 40 + stride * static_cast<std::size_t>(height - 1 - v);
      for (std::int32_t u = 0; u < width; ++u) {
        const auto blue = static_cast<std::uint8_t>(u * 7 + v);
        const auto green = static_cast<std::uint8_t>(u * 13 + 50);
        const auto red = static_cast<std::uint8_t>(u * 29 + v * 3 + 100);
        row[3 * u] = blue;
        row[3 * u + 1] = green;
        row[3 * u + 2] = red;
        expected.push_back(PixelValue{blue} << 16 | PixelValue{green} << 8 | red);
      }
    }
    std::vector<PixelValue> pixels;
    ASSERT_TRUE(PackedFrameToPixels(bytes, width, height, pixels)) << width;
    EXPECT_EQ(pixels, expected) << "width " << width;
  }
}

TEST(PackedFrame, RefusesBitmapsThatAreNotTheOneAskedFor) {
  struct Case {
    const char* name;
    std::size_t keep;  // bytes kept of the bitmap
    std::int32_t width;
    std::int32_t height;
    // Flipping bit 0x08 at offset 14 turns a depth of 24 into 16; offset 16 is the compression
    // field.
    int headerOffset;  // byte of the header to alter, -1 for none
  };
  for (const Case& c : {Case{"short by a byte", 63, 3, 2, -1}, Case{"no header", 39, 3, 2, -1},
                        Case{"other width", 64, 4, 2, -1}, Case{"other height", 64, 3, 1, -1},
                        Case{"not 24 bits", 64, 3, 2, 14}, Case{"compressed", 64, 3, 2, 16},
                        Case{"zero size", 64, 0, 0, -1}}) {
    std::vector<std::uint8_t> bytes = ThreeByTwo();
    bytes.resize(c.keep);
    if (c.headerOffset >= 0)
      bytes[static_cast<std::size_t>(c.headerOffset)] ^= 0x08;
    // The 7 is a marker: a refusal must leave the caller's pixels untouched.
    std::vector<PixelValue> pixels = {7};
    EXPECT_FALSE(PackedFrameToPixels(bytes, c.width, c.height, pixels)) << c.name;
    EXPECT_EQ(pixels, std::vector<PixelValue>{7}) << c.name;
  }
}

}  // namespace
}  // namespace mobirel::cli
