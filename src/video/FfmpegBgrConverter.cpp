#include "video/FfmpegBgrConverter.h"

#include <cstring>

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

namespace mobirel::video {
namespace {

// Full-range ("JPEG") formats swscale only knows under their deprecated names.
AVPixelFormat WithoutFullRangeAlias(AVPixelFormat format, bool& fullRange) {
  switch (format) {
    case AV_PIX_FMT_YUVJ420P:
      fullRange = true;
      return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P:
      fullRange = true;
      return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P:
      fullRange = true;
      return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P:
      fullRange = true;
      return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P:
      fullRange = true;
      return AV_PIX_FMT_YUV411P;
    default:
      return format;
  }
}

int SwsColorspace(AVColorSpace colorspace) {
  switch (colorspace) {
    case AVCOL_SPC_BT709:
      return SWS_CS_ITU709;
    case AVCOL_SPC_FCC:
      return SWS_CS_FCC;
    case AVCOL_SPC_SMPTE240M:
      return SWS_CS_SMPTE240M;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
      return SWS_CS_BT2020;
    default:
      return SWS_CS_ITU601;
  }
}

bool IsYuv(AVPixelFormat format) {
  const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
  return descriptor != nullptr && (descriptor->flags & AV_PIX_FMT_FLAG_RGB) == 0 &&
         descriptor->nb_components >= 3;
}

}  // namespace

FfmpegBgrConverter::FfmpegBgrConverter(const BitmapInfoHeader& requested, int scalerFlags)
    : requested_(requested),
      scalerFlags_(scalerFlags),
      width_(requested.biWidth),
      height_(requested.biHeight < 0 ? -requested.biHeight : requested.biHeight),
      stride_(static_cast<std::size_t>(PackedRowBytes(width_))) {
  converted_.reset(av_frame_alloc());
  if (converted_ == nullptr)
    return;
  converted_->format = AV_PIX_FMT_BGR24;
  converted_->width = width_;
  converted_->height = height_;
  if (av_frame_get_buffer(converted_.get(), 0) < 0)
    converted_.reset();
}

std::vector<std::uint8_t> FfmpegBgrConverter::EmptyBitmap() const {
  std::vector<std::uint8_t> bitmap(sizeof(BitmapInfoHeader) + stride_ * std::size_t(height_));
  std::memcpy(bitmap.data(), &requested_, sizeof(BitmapInfoHeader));
  return bitmap;
}

bool FfmpegBgrConverter::Convert(const AVFrame& picture, std::vector<std::uint8_t>& bitmap) {
  if (!Ready() || bitmap.size() != sizeof(BitmapInfoHeader) + stride_ * std::size_t(height_))
    return false;
  bool fullRange = picture.color_range == AVCOL_RANGE_JPEG;
  const AVPixelFormat format = WithoutFullRangeAlias(AVPixelFormat(picture.format), fullRange);
  const ScalerKey key{picture.width, picture.height, format, SwsColorspace(picture.colorspace),
                      fullRange ? 1 : 0};
  if (scaler_ == nullptr || !(key == scalerKey_)) {
    // A new scaler for every change of source, never sws_getCachedContext: swscale adds
    // flags of its own (full chroma interpolation for 4:4:4 sources and odd widths), so
    // the cached context never matches and is remade on every picture, and a remade one
    // may reuse the freed one's address and lose the colour range set on it.
    scaler_.reset(sws_getContext(picture.width, picture.height, format, width_, height_,
                                 AV_PIX_FMT_BGR24, scalerFlags_, nullptr, nullptr, nullptr));
    if (scaler_ == nullptr)
      return false;
    if (IsYuv(format)) {
      const int* coefficients = sws_getCoefficients(key.colorspace);
      sws_setColorspaceDetails(scaler_.get(), coefficients, key.range, coefficients, 1, 0, 1 << 16,
                               1 << 16);
    }
    scalerKey_ = key;
  }
  // swscale may write past a row's end, so it fills FFmpeg's own padded picture and the
  // rows are then copied into the bitmap's 4-byte-aligned ones.
  if (av_frame_make_writable(converted_.get()) < 0)
    return false;
  if (sws_scale(scaler_.get(), picture.data, picture.linesize, 0, picture.height, converted_->data,
                converted_->linesize) != height_)
    return false;
  std::uint8_t* rows = bitmap.data() + sizeof(BitmapInfoHeader);
  const bool bottomUp = requested_.biHeight > 0;
  const std::size_t rowBytes = std::size_t(width_) * 3;
  for (int y = 0; y < height_; ++y) {
    std::uint8_t* target = rows + stride_ * std::size_t(bottomUp ? height_ - 1 - y : y);
    std::memcpy(target, converted_->data[0] + std::ptrdiff_t(y) * converted_->linesize[0],
                rowBytes);
    std::memset(target + rowBytes, 0, stride_ - rowBytes);
  }
  return true;
}

}  // namespace mobirel::video
