/*
 * Builds a 64-byte bitmap in memory, a 40-byte header and two padded rows, and checks that its
 * header fields read back and that its rows begin right after the header. The same bytes, cut
 * short, altered in one header bit or compared with another size, must not pass as the frame asked
 * for.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "video/PackedBitmap.h"

namespace mobirel::video {
namespace {

// A 3 x 2 bitmap: rows of 9 bytes padded to 12, the bottom row first.
std::vector<std::uint8_t> ThreeByTwo() {
  BitmapInfoHeader header;
  header.biWidth = 3;
  header.biHeight = 2;
  header.biSizeImage = 24;
  // The filler 0xEE stays only in the three padding bytes after each row, at 49 to 51 and 61 to
  // 63.
  std::vector<std::uint8_t> bytes(40 + 24, 0xEE);
  std::memcpy(bytes.data(), &header, 40);
  const std::uint8_t bottom[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  const std::uint8_t top[9] = {10, 11, 12, 13, 14, 15, 16, 17, 18};
  std::memcpy(bytes.data() + 40, bottom, 9);
  std::memcpy(bytes.data() + 52, top, 9);
  return bytes;
}

TEST(PackedBitmap, ReadsTheHeaderLittleEndian) {
  const std::optional<BitmapInfoHeader> header = ReadBitmapHeader(ThreeByTwo());
  ASSERT_TRUE(header);
  EXPECT_EQ(header->biSize, 40u);
  EXPECT_EQ(header->biWidth, 3);
  EXPECT_EQ(header->biHeight, 2);
  EXPECT_EQ(header->biBitCount, 24);
  EXPECT_EQ(header->biSizeImage, 24u);
  EXPECT_TRUE(IsPackedFrameOf(ThreeByTwo(), 3, 2));
  EXPECT_EQ(PackedRows(ThreeByTwo())[12], 10) << "the top row, second in the bytes";
}

TEST(PackedBitmap, RefusesBitmapsThatAreNotTheOneAskedFor) {
  struct Case {
    const char* name;
    std::size_t keep;  // bytes kept of the bitmap
    std::int32_t width;
    std::int32_t height;
    int headerOffset;  // byte of the header to alter, -1 for none
  };
  // The whole bitmap is 64 bytes, so 63 loses only a padding byte and 39 cuts into the header.
  for (const Case& c : {Case{"short by a byte", 63, 3, 2, -1}, Case{"no header", 39, 3, 2, -1},
                        Case{"other width", 64, 4, 2, -1}, Case{"other height", 64, 3, 1, -1},
                        Case{"not 24 bits", 64, 3, 2, 14}, Case{"compressed", 64, 3, 2, 16},
                        Case{"zero size", 64, 0, 0, -1}}) {
    std::vector<std::uint8_t> bytes = ThreeByTwo();
    bytes.resize(c.keep);
    // Flipping this bit turns the bit count at offset 14 from 24 into 16, and changes the
    // compression field at offset 16.
    if (c.headerOffset >= 0)
      bytes[static_cast<std::size_t>(c.headerOffset)] ^= 0x08;
    EXPECT_FALSE(IsPackedFrameOf(bytes, c.width, c.height)) << c.name;
  }
}

}  // namespace
}  // namespace mobirel::video
