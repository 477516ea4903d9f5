#pragma once

// A video read as a student's phone filmed it: its pictures one at a time in
// presentation order, each with its own time and turned upright, whatever the container.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "video/PictureGeometry.h"

namespace mobirel::video {

struct RateFraction {
  int numerator = 0;
  int denominator = 1;
  bool operator==(const RateFraction&) const = default;
};

// What a video's first video stream says about itself.
struct VideoFacts {
  // FFmpeg's name of the demuxer that recognised the content, e.g. "mov,mp4,m4a,3gp,3g2,mj2",
  // "matroska,webm" or "avi".
  std::string container;
  // Short name of the decoder, e.g. "h264", "hevc", "vp9".
  std::string codec;
  // Size of the pictures as stored in the file.
  PixelSize stored;
  // The display matrix's turn and flip, and the size it gives.
  DisplayOrientation orientation;
  PixelSize upright;
  // The stream's average rate (avg_frame_rate, else r_frame_rate); 0/1 when unknown.
  RateFraction frameRate;
  // Seconds of one unit of the stream's time base, the finest step its times can take.
  double timestampTick = 0;
  // Length of the stream (else of the file) in seconds; nullopt when unknown.
  std::optional<double> durationSeconds;
  // Number of pictures the container announces; nullopt when it does not say (Matroska).
  std::optional<std::int64_t> pictureCount;
};

// Rows of a delivered picture that are converted only when asked for, for a reader that
// looks at a few rows of each picture.
inline constexpr int kPictureRowBand = 16;
class PictureRows {
 public:
  virtual ~PictureRows() = default;
  // Fills rows [top, bottom) of the picture's bitmap, counted from the picture's top: top
  // a multiple of kPictureRowBand, bottom the next one or the picture's height. False
  // when they cannot be converted.
  [[nodiscard]] virtual bool Fill(int top, int bottom) = 0;
};

// One delivered picture; the bitmap's bytes stay valid and unchanged until Next delivers
// another picture (a call that ends or fails leaves them as they are).
struct TimedPicture {
  // Position: 0 for the first picture, then one more for every stored picture.
  std::int64_t index = 0;
  // Presentation time in seconds from the stream's start.
  double seconds = 0;
  // A packed bitmap: the 40-byte BITMAPINFOHEADER (positive height), then bottom-up rows
  // of BGR pixels padded to 4 bytes, of PictureSize().
  std::span<const std::uint8_t> bitmap;
  // Set when the bitmap's rows hold the picture only once filled through it (a reader
  // that asked for rows on request); null when the bitmap is complete.
  PictureRows* rows = nullptr;
};

enum class NextPicture {
  // `picture` holds the next one.
  Delivered,
  // Every picture has been delivered (also when the file ends early, cut short).
  End,
  // A picture could not be converted; nothing more is delivered.
  Failed,
};

class TimedVideo {
 public:
  virtual ~TimedVideo() = default;
  [[nodiscard]] virtual const VideoFacts& Facts() const = 0;
  // Size of every delivered picture: the upright size, fitted into the box when one was
  // asked for.
  [[nodiscard]] virtual PixelSize PictureSize() const = 0;
  // The next picture in presentation order. Each stored picture the decoder gives is
  // delivered once, none repeated for timestamps nor left out.
  [[nodiscard]] virtual NextPicture Next(TimedPicture& picture) = 0;
};

}  // namespace mobirel::video
