#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/WholeFile.h"
#include "video/AviLibrary.h"

namespace mobirel::video {

// The 14-byte header at the start of a BMP file.
struct BitmapFileHeader {
  std::uint16_t bfType = 0;
  std::uint32_t bfSize = 0;
  std::uint16_t bfReserved1 = 0;
  std::uint16_t bfReserved2 = 0;
  std::uint32_t bfOffBits = 0;
};

inline constexpr std::size_t kInfoHeaderSize = 40;
inline constexpr std::size_t kFileHeaderSize = 14;

// Turns one decoded frame, handed over as a packed bitmap (the 40-byte header followed by
// the pixel bytes), into a BMP file. Keeps its own copy of the last accepted frame, so the
// decoder's buffer may change as soon as a load returns.
class BmpFrameWriter {
 public:
  // Loads the frame in pDIB. Refused (false) when the buffer is shorter than the header,
  // when the frame has fewer than 16 bits per pixel, an image size below 1, or an image
  // size that runs past the end of the buffer. A refused load keeps the last accepted frame.
  [[nodiscard]] bool TakePackedBitmap(std::span<const std::uint8_t> pDIB);

  // Writes the last accepted frame whole as a BMP file (WriteWholeFile, without waiting for
  // the disk), replacing any file of that name in one step: a failure leaves no part of an
  // image under that name. Fails, with the reason, when the file cannot be created or fully
  // written, or when no frame was ever accepted.
  [[nodiscard]] FileOutcome WriteToFile(const QString& filename) const;

  // The header of the last frame handed in, accepted or not.
  const BitmapInfoHeader& infoHeader() const { return InfoHeader; }

 private:
  BitmapInfoHeader InfoHeader{};
  std::vector<std::uint8_t> PixelBytes;
  std::array<std::uint8_t, kInfoHeaderSize> InfoHeaderBytes{};
  BitmapFileHeader FileHeader{};
  bool HoldsFrame = false;
};

}  // namespace mobirel::video
