#pragma once

// AVI files assembled byte by byte, so that a test can state every header field and
// then break the structure in the ways hostile or damaged files do.

#include <cstdint>
#include <string_view>
#include <vector>

namespace mobirel::testing {

struct HandMadeAviRecipe {
  std::int32_t width = 8;
  std::int32_t height = 6;
  int frames = 3;
  std::uint32_t scale = 1;
  std::uint32_t rate = 25;
  std::uint32_t start = 0;
  std::uint32_t length = 3;
  // rcFrame as stored: left, top, right, bottom.
  std::int16_t rect[4] = {0, 0, 8, 6};
  // The colour of every pixel, as B, G, R bytes.
  std::uint8_t bgr[3] = {50, 100, 200};
};

// A well-formed uncompressed 24-bit AVI: 'hdrl' with 'avih' and one 'vids' stream
// ('strh', 'strf'), 'movi' with one '00db' chunk per frame, and an 'idx1' index.
[[nodiscard]] std::vector<std::uint8_t> HandMadeAvi(const HandMadeAviRecipe& recipe);

// Offset of the first occurrence of the four characters, or of the bytes' end.
[[nodiscard]] std::size_t FindFourcc(const std::vector<std::uint8_t>& bytes,
                                     std::string_view fourcc, std::size_t from = 0);

// Writes a little-endian 32-bit value at `offset` when it fits in the bytes.
void PutU32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value);

}  // namespace mobirel::testing
