/*
 * Validates a packed bitmap, copies it, and later writes that copy out behind a 14-byte file
 * header. A load stores the header bytes, the pixels and the file header together only after its
 * checks pass, and writing just serialises them, so one load must succeed first.
 */
#include "video/BmpFrameWriter.h"

#include <algorithm>
#include <cstring>

#include "video/PackedBitmap.h"

namespace mobirel::video {

namespace {

// Low byte first, as BMP requires on any host; writing the struct itself would also add its
// alignment padding.
void PutU16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

void PutU32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

bool BmpFrameWriter::TakePackedBitmap(std::span<const std::uint8_t> pDIB) {
  const std::optional<BitmapInfoHeader> header = ReadBitmapHeader(pDIB);
  if (!header)
    return false;
  // Set before the remaining checks, so a refused frame can still be inspected; writing uses
  // InfoHeaderBytes, which stays paired with the accepted pixels.
  InfoHeader = *header;
  if (static_cast<std::int16_t>(InfoHeader.biBitCount) < 16)
    return false;
  // Read as signed: 0x80000000 and above turn negative and are refused along with 0.
  const auto imageSize = static_cast<std::int32_t>(InfoHeader.biSizeImage);
  if (imageSize < 1)
    return false;
  // The pixel bytes start straight after the 40-byte header, whatever biSize says.
  if (static_cast<std::uint64_t>(imageSize) > pDIB.size() - kInfoHeaderSize)
    return false;
  PixelBytes.assign(pDIB.begin() + kInfoHeaderSize, pDIB.begin() + kInfoHeaderSize + imageSize);
  std::copy_n(pDIB.begin(), kInfoHeaderSize, InfoHeaderBytes.begin());
  FileHeader.bfType = 0x4D42;
  // For 921600 pixel bytes this gives 14 + 40 + 921600 = 921654.
  FileHeader.bfSize = static_cast<std::uint32_t>(kFileHeaderSize + kInfoHeaderSize) +
                      static_cast<std::uint32_t>(imageSize);
  FileHeader.bfReserved1 = 0;
  FileHeader.bfReserved2 = 0;
  FileHeader.bfOffBits = static_cast<std::uint32_t>(kFileHeaderSize + kInfoHeaderSize);
  HoldsFrame = true;
  return true;
}

FileOutcome BmpFrameWriter::WriteToFile(const QString& filename) const {
  if (!HoldsFrame)
    return {kUnknownWriteError};
  std::array<std::uint8_t, kFileHeaderSize + kInfoHeaderSize> head{};
  PutU16(head.data(), FileHeader.bfType);
  PutU32(head.data() + 2, FileHeader.bfSize);
  PutU16(head.data() + 6, FileHeader.bfReserved1);
  PutU16(head.data() + 8, FileHeader.bfReserved2);
  PutU32(head.data() + 10, FileHeader.bfOffBits);
  std::copy(InfoHeaderBytes.begin(), InfoHeaderBytes.end(), head.begin() + kFileHeaderSize);
  // Frame images are made again at every import: they need not wait for the disk.
  return WriteWholeFile(
      filename,
      {QByteArrayView(head.data(), static_cast<qsizetype>(head.size())),
       QByteArrayView(PixelBytes.data(), static_cast<qsizetype>(PixelBytes.size()))},
      FileSync::Quick);
}

}  // namespace mobirel::video
