/*
 * Builds a complete AVI file in memory, with uncompressed 24-bit frames of a single colour, from
 * the values of a recipe. The writer nests chunks by pairing Begin with End, and each size is
 * filled in once the content is known. Recipe fields such as the stream length go into the headers
 * as given, independently of the number of frames written. PutU32 and FindFourcc also work on
 * finished bytes, to locate a field and overwrite it.
 */
#include "cli/HandMadeAvi.h"

#include <algorithm>

#include "video/AviLibrary.h"

namespace mobirel::testing {
namespace {

class Writer {
 public:
  void Fourcc(std::string_view text) { bytes_.insert(bytes_.end(), text.begin(), text.end()); }
  void U16(std::uint16_t value) {
    bytes_.push_back(static_cast<std::uint8_t>(value));
    bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
  }
  void U32(std::uint32_t value) {
    U16(static_cast<std::uint16_t>(value));
    U16(static_cast<std::uint16_t>(value >> 16));
  }
  // Starts a chunk or list; End() writes its size once its content is known.
  std::size_t Begin(std::string_view fourcc) {
    Fourcc(fourcc);
    U32(0);
    // The offset just past the size field, which End needs: "RIFF" at 0 puts its size at 4 and
    // returns 8.
    return bytes_.size();
  }
  void End(std::size_t contentStart) {
    PutU32(bytes_, contentStart - 4, static_cast<std::uint32_t>(bytes_.size() - contentStart));
    // RIFF chunks start on even offsets. The pad byte is left out of the chunk's own size, but the
    // enclosing list counts it because it is closed later.
    if (bytes_.size() % 2 != 0)
      bytes_.push_back(0);
  }
  std::size_t Size() const { return bytes_.size(); }
  std::vector<std::uint8_t>& Bytes() { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace

void PutU32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
  // A field that would run past the end is left unwritten, so an offset taken from a failed
  // FindFourcc changes nothing.
  if (offset + 4 > bytes.size())
    return;
  for (int i = 0; i < 4; ++i)
    bytes[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::size_t FindFourcc(const std::vector<std::uint8_t>& bytes, std::string_view fourcc,
                       std::size_t from) {
  // Matches at any byte, pixel data included, and gives bytes.size() when nothing is found. The
  // starting offset must not exceed the size.
  const auto found = std::search(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(),
                                 fourcc.begin(), fourcc.end());
  return static_cast<std::size_t>(found - bytes.begin());
}

std::vector<std::uint8_t> HandMadeAvi(const HandMadeAviRecipe& recipe) {
  const auto stride = static_cast<std::uint32_t>(video::PackedRowBytes(recipe.width));
  const std::uint32_t frameBytes = stride * static_cast<std::uint32_t>(recipe.height);
  Writer w;
  const std::size_t riff = w.Begin("RIFF");
  w.Fourcc("AVI ");
  const std::size_t hdrl = w.Begin("LIST");
  w.Fourcc("hdrl");
  const std::size_t avih = w.Begin("avih");
  // The frame time in microseconds comes from the rate, 25 giving 40000; the max avoids dividing
  // by zero when the recipe's rate is 0.
  for (const std::uint32_t value : {1000000u / std::max(recipe.rate, 1u), 0u, 0u, 0x10u,
                                    static_cast<std::uint32_t>(recipe.frames), 0u, 1u, frameBytes,
                                    static_cast<std::uint32_t>(recipe.width),
                                    static_cast<std::uint32_t>(recipe.height), 0u, 0u, 0u, 0u})
    w.U32(value);
  w.End(avih);
  const std::size_t strl = w.Begin("LIST");
  w.Fourcc("strl");
  const std::size_t strh = w.Begin("strh");
  w.Fourcc("vids");
  w.Fourcc("DIB ");
  for (const std::uint32_t value : {0u, 0u, 0u, recipe.scale, recipe.rate, recipe.start,
                                    recipe.length, frameBytes, 0xFFFFFFFFu, 0u})
    w.U32(value);
  for (const std::int16_t side : recipe.rect)
    w.U16(static_cast<std::uint16_t>(side));
  w.End(strh);
  const std::size_t strf = w.Begin("strf");
  // These three values, the two 16-bit ones and the six that follow make 12 + 4 + 24 = 40 bytes,
  // the size announced first.
  for (const std::uint32_t value :
       {40u, static_cast<std::uint32_t>(recipe.width), static_cast<std::uint32_t>(recipe.height)})
    w.U32(value);
  w.U16(1);
  w.U16(24);
  for (const std::uint32_t value : {0u, frameBytes, 0u, 0u, 0u, 0u})
    w.U32(value);
  w.End(strf);
  w.End(strl);
  w.End(hdrl);

  const std::size_t movi = w.Begin("LIST");
  // Index offsets count from the "movi" code itself, so the first frame's chunk is at 4.
  const std::size_t moviFourcc = w.Size();
  w.Fourcc("movi");
  std::vector<std::uint32_t> chunkOffsets;
  for (int k = 0; k < recipe.frames; ++k) {
    chunkOffsets.push_back(static_cast<std::uint32_t>(w.Size() - moviFourcc));
    const std::size_t chunk = w.Begin("00db");
    for (std::uint32_t row = 0; row < static_cast<std::uint32_t>(recipe.height); ++row) {
      for (std::int32_t u = 0; u < recipe.width; ++u)
        w.Bytes().insert(w.Bytes().end(), recipe.bgr, recipe.bgr + 3);
      // Fills the row with zeros up to the stride: a width of 3 gives 9 colour bytes, and a stride
      // of 12 adds three.
      w.Bytes().resize(w.Bytes().size() + stride - static_cast<std::uint32_t>(recipe.width) * 3);
    }
    w.End(chunk);
  }
  w.End(movi);
  const std::size_t idx1 = w.Begin("idx1");
  for (const std::uint32_t offset : chunkOffsets) {
    w.Fourcc("00db");
    w.U32(0x10);
    w.U32(offset);
    w.U32(frameBytes);
  }
  w.End(idx1);
  w.End(riff);
  // Bytes() returns a reference, so without the move the whole file would be copied.
  return std::move(w.Bytes());
}

}  // namespace mobirel::testing
