/*
 * Builds a PNG in memory, with zlib doing the compression and the checksums. EncodePng lays the
 * rows out as unfiltered RGB, compresses them into one stream and then appends the signature and
 * three chunks, header first and end marker last. PutChunk frames each of them, with PutBigEndian
 * writing its length and CRC.
 */
#include "export/PngImage.h"

#include <zlib.h>

#include <array>
#include <cstdint>
#include <limits>

namespace mobirel::exporting {

namespace {

void PutBigEndian(QByteArray& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.append(static_cast<char>((value >> shift) & 0xFFu));
}

// One chunk: length, type, data, and the CRC of type and data.
void PutChunk(QByteArray& out, const char (&type)[5], const QByteArray& data) {
  // The length covers the data alone, while the CRC also takes in the four type bytes; hence
  // `start` is noted after the length.
  PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
  const qsizetype start = out.size();
  out.append(type, 4);
  out.append(data);
  // Taken after both appends, since growing the array may move its bytes.
  const auto* checked = reinterpret_cast<const Bytef*>(out.constData() + start);
  PutBigEndian(
      out, static_cast<std::uint32_t>(crc32(0L, checked, static_cast<uInt>(out.size() - start))));
}

}  // namespace

QByteArray EncodePng(int width, int height, const std::vector<PixelValue>& pixels) {
  if (width <= 0 || height <= 0 ||
      pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    return {};
  // Each row: filter byte 0 (none), then red, green, blue of each pixel.
  const std::size_t rowBytes = 1 + 3 * static_cast<std::size_t>(width);
  const std::size_t rawSize = rowBytes * static_cast<std::size_t>(height);
  // The halved limit leaves room for compressBound, whose result is a little larger than its
  // input.
  if (rawSize > std::numeric_limits<uLong>::max() / 2)
    return {};
  std::vector<Bytef> raw(rawSize);
  std::size_t at = 0;
  for (int y = 0; y < height; ++y) {
    raw[at++] = 0;
    for (int x = 0; x < width; ++x) {
      const PixelValue value = pixels[static_cast<std::size_t>(y) * width + x];
      // Red is the lowest byte: 0x00332211 is written as 11 22 33.
      raw[at++] = static_cast<Bytef>(value & 0xFFu);
      raw[at++] = static_cast<Bytef>((value >> 8) & 0xFFu);
      raw[at++] = static_cast<Bytef>((value >> 16) & 0xFFu);
    }
  }
  // Goes into compress2 as the buffer's capacity and comes back as the length used, hence the
  // truncate below.
  uLongf packedSize = compressBound(static_cast<uLong>(rawSize));
  QByteArray packed(static_cast<qsizetype>(packedSize), Qt::Uninitialized);
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, raw.data(),
                static_cast<uLong>(rawSize), Z_DEFAULT_COMPRESSION) != Z_OK)
    return {};
  packed.truncate(static_cast<qsizetype>(packedSize));

  QByteArray header;
  PutBigEndian(header, static_cast<std::uint32_t>(width));
  PutBigEndian(header, static_cast<std::uint32_t>(height));
  header.append(static_cast<char>(8));  // bits per channel
  header.append(static_cast<char>(2));  // colour type: RGB
  header.append(3, '\0');               // deflate, adaptive filtering, no interlace

  QByteArray png("\x89PNG\r\n\x1a\n", 8);
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", packed);
  PutChunk(png, "IEND", {});
  return png;
}

}  // namespace mobirel::exporting
