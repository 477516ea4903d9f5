#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace mobirel::video {

// The 40-byte header of a packed device-independent bitmap, little-endian on disk.
#pragma pack(push, 1)
struct BitmapInfoHeader {
  std::uint32_t biSize = 40;
  std::int32_t biWidth = 0;
  std::int32_t biHeight = 0;
  std::uint16_t biPlanes = 1;
  std::uint16_t biBitCount = 24;
  std::uint32_t biCompression = 0;
  std::uint32_t biSizeImage = 0;
  std::int32_t biXPelsPerMeter = 0;
  std::int32_t biYPelsPerMeter = 0;
  std::uint32_t biClrUsed = 0;
  std::uint32_t biClrImportant = 0;
};
#pragma pack(pop)
static_assert(sizeof(BitmapInfoHeader) == 40);

// Bytes of one row of 24-bit pixels in a packed bitmap: three per pixel, the row padded
// to a multiple of 4.
[[nodiscard]] constexpr std::int64_t PackedRowBytes(std::int64_t width) {
  return (width * 3 + 3) & ~std::int64_t{3};
}

// Largest frame side, in pixels, that the import and the AVI layer accept.
inline constexpr std::int32_t kMaxFrameSide = 16384;

struct FrameRect {
  std::int16_t left = 0;
  std::int16_t top = 0;
  std::int16_t right = 0;
  std::int16_t bottom = 0;
};

// The first video stream's header as stored in the file ('strh' of the first 'vids'
// stream), not as a decoder library reduces or completes it.
struct AviStreamInfo {
  std::uint32_t fccType = 0;
  std::uint32_t fccHandler = 0;
  std::uint32_t dwScale = 0;
  std::uint32_t dwRate = 0;
  std::uint32_t dwStart = 0;
  std::uint32_t dwLength = 0;
  // Empty rectangles (0,0,0,0) are completed from the stream format's size.
  FrameRect rcFrame;
  // Size from the stream format ('strf'), for information.
  std::int32_t formatWidth = 0;
  std::int32_t formatHeight = 0;
  // Short name of the decoder that will deliver the frames ("mjpeg", "rawvideo", ...).
  std::string codec;
};

// Frame-extraction handle: delivers frames of one stream in a requested format.
class AviFrames {
 public:
  virtual ~AviFrames() = default;
  // Frame at stream position n as a packed bitmap (the 40-byte header, then bottom-up
  // rows of 24-bit pixels padded to 4 bytes); empty when it cannot be delivered. The
  // bytes stay valid until the next call on this handle. Cheapest when asked in
  // increasing order, as the import does.
  [[nodiscard]] virtual std::span<const std::uint8_t> GetFrame(std::int32_t n) = 0;
  // Asked after GetFrame(n) gave nothing: true when the file is incomplete (cut short) and
  // no position from n on will give a picture, so that n is where the video really ends.
  // False for a position the file itself marks as a repeat, or one whose picture alone
  // could not be decoded.
  [[nodiscard]] virtual bool EndsBefore(std::int32_t /*n*/) { return false; }
};

class AviStream {
 public:
  virtual ~AviStream() = default;
  // Position of the first frame; -1 on failure.
  [[nodiscard]] virtual std::int32_t Start() = 0;
  // Number of frames; -1 on failure.
  [[nodiscard]] virtual std::int32_t Length() = 0;
  // 0 on success, with info filled.
  [[nodiscard]] virtual std::int32_t Info(AviStreamInfo& info) = 0;
  // Null when no decoder can deliver the stream in the requested format.
  [[nodiscard]] virtual std::unique_ptr<AviFrames> GetFrameOpen(
      const BitmapInfoHeader& requested) = 0;
};

class AviFile {
 public:
  virtual ~AviFile() = default;
  // 0 on success.
  [[nodiscard]] virtual std::int32_t Info() = 0;
  // The file's first video stream; 0 on success with stream set.
  [[nodiscard]] virtual std::int32_t GetStream(std::unique_ptr<AviStream>& stream) = 0;
};

// Opens AVI files. Handles may be released in any order; each keeps what it needs alive.
class AviLibrary {
 public:
  virtual ~AviLibrary() = default;
  // 0 on success with file set; any other value is an error code.
  [[nodiscard]] virtual std::int32_t Open(const std::string& path,
                                          std::unique_ptr<AviFile>& file) = 0;
};

}  // namespace mobirel::video
