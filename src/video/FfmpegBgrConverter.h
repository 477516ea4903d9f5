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

  // True when this converter turns a picture like this one into rows each of which
  // depends on its own source row only, so that a band of rows converts to exactly the
  // bytes the whole picture gives there: no scaling, even sizes, 8-bit 4:2:0 or 4:2:2,
  // which swscale converts without filters.
  [[nodiscard]] bool ConvertsByRows(const AVFrame& picture) const;
  // Fills rows [top, bottom) of `bitmap` (rows counted from the picture's top; top even,
  // bottom even or the height), converting that band of the picture only. For pictures
  // ConvertsByRows accepts; false otherwise or when it cannot convert.
  [[nodiscard]] bool ConvertRows(const AVFrame& picture, int top, int bottom,
                                 std::vector<std::uint8_t>& bitmap);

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
  // Makes `scaler` fit `key`, remade whenever the source changes; false when swscale
  // cannot make one.
  [[nodiscard]] bool Prepare(const ScalerKey& key, int targetHeight, SwsContextPtr& scaler,
                             ScalerKey& made) const;
  // Copies rows [0, count) of converted_ into the bitmap's rows from `top` on.
  void CopyRows(int top, int count, std::vector<std::uint8_t>& bitmap) const;

  SwsContextPtr scaler_;
  ScalerKey scalerKey_;
  // For bands: one scaler for the usual band height, one for the shorter last band.
  SwsContextPtr bandScaler_;
  ScalerKey bandKey_;
  SwsContextPtr lastBandScaler_;
  ScalerKey lastBandKey_;
};

}  // namespace mobirel::video
