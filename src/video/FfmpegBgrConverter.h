#pragma once

// Turns decoded pictures into a packed 24-bit bitmap of a fixed size: a BITMAPINFOHEADER
// followed by BGR rows padded to 4 bytes, bottom-up when the header's height is positive.
// One converter per thread: it keeps its scaler between pictures.

#include <cstdint>
#include <vector>

#include "video/AviLibrary.h"
#include "video/FfmpegHandles.h"

namespace mobirel::video {

class FfmpegBgrConverter {
 public:
  // `scalerFlags` chooses swscale's filter (SWS_BICUBIC, as FFmpeg's command line, or
  // SWS_AREA to scale down by averaging).
  explicit FfmpegBgrConverter(const BitmapInfoHeader& requested, int scalerFlags = SWS_BICUBIC);

  // False when the scaler's picture cannot be allocated.
  [[nodiscard]] bool Ready() const { return converted_ != nullptr && converted_->data[0]; }
  // A bitmap of the requested size holding the header, rows to be filled by Convert.
  [[nodiscard]] std::vector<std::uint8_t> EmptyBitmap() const;
  // Fills `bitmap` (from EmptyBitmap) with the picture; false when it cannot convert.
  [[nodiscard]] bool Convert(const AVFrame& picture, std::vector<std::uint8_t>& bitmap);

 private:
  BitmapInfoHeader requested_;
  int scalerFlags_ = SWS_BICUBIC;
  int width_ = 0;
  int height_ = 0;
  std::size_t stride_ = 0;
  FramePtr converted_;
  // What the scaler was made for; a picture that differs in any of these gets a new one.
  struct ScalerKey {
    int width = 0;
    int height = 0;
    AVPixelFormat format = AV_PIX_FMT_NONE;
    int colorspace = -1;
    int range = -1;
    bool operator==(const ScalerKey&) const = default;
  };
  SwsContextPtr scaler_;
  ScalerKey scalerKey_;
};

}  // namespace mobirel::video
