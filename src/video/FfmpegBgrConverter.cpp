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

namespace {

// The scaler key of a picture: its size and format (full-range aliases resolved), its
// colour matrix and range.
struct SourceForm {
  AVPixelFormat format = AV_PIX_FMT_NONE;
  int colorspace = -1;
  int range = -1;
};

SourceForm FormOf(const AVFrame& picture) {
  bool fullRange = picture.color_range == AVCOL_RANGE_JPEG;
  const AVPixelFormat format = WithoutFullRangeAlias(AVPixelFormat(picture.format), fullRange);
  return {format, SwsColorspace(picture.colorspace), fullRange ? 1 : 0};
}

}  // namespace

bool FfmpegBgrConverter::Prepare(const ScalerKey& key, int targetHeight, SwsContextPtr& scaler,
                                 ScalerKey& made) const {
  if (scaler != nullptr && key == made)
    return true;
  // A new scaler for every change of source, never sws_getCachedContext: swscale adds
  // flags of its own (full chroma interpolation for 4:4:4 sources and odd widths), so
  // the cached context never matches and is remade on every picture, and a remade one
  // may reuse the freed one's address and lose the colour range set on it.
  scaler.reset(sws_getContext(key.width, key.height, key.format, width_, targetHeight,
                              AV_PIX_FMT_BGR24, scalerFlags_, nullptr, nullptr, nullptr));
  if (scaler == nullptr)
    return false;
  if (IsYuv(key.format)) {
    const int* coefficients = sws_getCoefficients(key.colorspace);
    sws_setColorspaceDetails(scaler.get(), coefficients, key.range, coefficients, 1, 0, 1 << 16,
                             1 << 16);
  }
  made = key;
  return true;
}

void FfmpegBgrConverter::CopyRows(int top, int count, std::vector<std::uint8_t>& bitmap) const {
  std::uint8_t* rows = bitmap.data() + sizeof(BitmapInfoHeader);
  const bool bottomUp = requested_.biHeight > 0;
  const std::size_t rowBytes = std::size_t(width_) * 3;
  for (int k = 0; k < count; ++k) {
    const int y = top + k;
    std::uint8_t* target = rows + stride_ * std::size_t(bottomUp ? height_ - 1 - y : y);
    std::memcpy(target, converted_->data[0] + std::ptrdiff_t(k) * converted_->linesize[0],
                rowBytes);
    std::memset(target + rowBytes, 0, stride_ - rowBytes);
  }
}

bool FfmpegBgrConverter::Convert(const AVFrame& picture, std::vector<std::uint8_t>& bitmap) {
  if (!Ready() || bitmap.size() != sizeof(BitmapInfoHeader) + stride_ * std::size_t(height_))
    return false;
  const SourceForm form = FormOf(picture);
  const ScalerKey key{picture.width, picture.height, form.format, form.colorspace, form.range};
  if (!Prepare(key, height_, scaler_, scalerKey_))
    return false;
  // swscale may write past a row's end, so it fills FFmpeg's own padded picture and the
  // rows are then copied into the bitmap's 4-byte-aligned ones.
  if (av_frame_make_writable(converted_.get()) < 0)
    return false;
  if (sws_scale(scaler_.get(), picture.data, picture.linesize, 0, picture.height, converted_->data,
                converted_->linesize) != height_)
    return false;
  CopyRows(0, height_, bitmap);
  return true;
}

bool FfmpegBgrConverter::ConvertsByRows(const AVFrame& picture) const {
  const AVPixelFormat format = FormOf(picture).format;
  return picture.width == width_ && picture.height == height_ && width_ % 2 == 0 &&
         height_ % 2 == 0 && (format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUV422P) &&
         (scalerFlags_ & SWS_ACCURATE_RND) == 0;
}

bool FfmpegBgrConverter::ConvertRows(const AVFrame& picture, int top, int bottom,
                                     std::vector<std::uint8_t>& bitmap) {
  if (!Ready() || !ConvertsByRows(picture) || top < 0 || top % 2 != 0 || bottom <= top ||
      bottom > height_ || (bottom % 2 != 0 && bottom != height_) ||
      bitmap.size() != sizeof(BitmapInfoHeader) + stride_ * std::size_t(height_))
    return false;
  const int count = bottom - top;
  const SourceForm form = FormOf(picture);
  const ScalerKey key{picture.width, count, form.format, form.colorspace, form.range};
  // The usual band's scaler unless it was made for another height (the last band).
  const bool usual = bandScaler_ == nullptr || bandKey_ == key;
  SwsContextPtr& scaler = usual ? bandScaler_ : lastBandScaler_;
  ScalerKey& made = usual ? bandKey_ : lastBandKey_;
  if (!Prepare(key, count, scaler, made))
    return false;
  // The band as a picture of its own: its first luma row, and the chroma row that 4:2:0
  // pairs with it (top is even), or the same row for 4:2:2.
  const int chromaTop = form.format == AV_PIX_FMT_YUV420P ? top / 2 : top;
  const std::uint8_t* source[4] = {
      picture.data[0] + std::ptrdiff_t(top) * picture.linesize[0],
      picture.data[1] + std::ptrdiff_t(chromaTop) * picture.linesize[1],
      picture.data[2] + std::ptrdiff_t(chromaTop) * picture.linesize[2], nullptr};
  if (av_frame_make_writable(converted_.get()) < 0)
    return false;
  if (sws_scale(scaler.get(), source, picture.linesize, 0, count, converted_->data,
                converted_->linesize) != count)
    return false;
  CopyRows(top, count, bitmap);
  return true;
}

}  // namespace mobirel::video
