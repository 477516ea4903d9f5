#include "video/FfmpegFrames.h"

#include <algorithm>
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

FfmpegFrames::FfmpegFrames(const AviSource& source, int streamIndex, std::int64_t start,
                           std::int64_t length, const BitmapInfoHeader& requested)
    : source_(source),
      streamIndex_(streamIndex),
      start_(start),
      length_(length),
      requested_(requested),
      width_(requested.biWidth),
      height_(requested.biHeight < 0 ? -requested.biHeight : requested.biHeight),
      stride_((std::size_t(width_) * 3 + 3) & ~std::size_t(3)) {}

std::unique_ptr<FfmpegFrames> FfmpegFrames::Open(const AviSource& source, int streamIndex,
                                                 std::int64_t start, std::int64_t length,
                                                 const BitmapInfoHeader& requested) {
  const std::int64_t width = requested.biWidth;
  const std::int64_t height =
      requested.biHeight < 0 ? -std::int64_t(requested.biHeight) : std::int64_t(requested.biHeight);
  if (requested.biBitCount != 24 || requested.biCompression != 0 || width <= 0 || height <= 0 ||
      width > kMaxFrameSide || height > kMaxFrameSide || width * height > kMaxFramePixels)
    return nullptr;
  std::unique_ptr<FfmpegFrames> frames(
      new FfmpegFrames(source, streamIndex, start, length, requested));
  frames->packet_.reset(av_packet_alloc());
  frames->next_.reset(av_frame_alloc());
  frames->converted_.reset(av_frame_alloc());
  if (frames->packet_ == nullptr || frames->next_ == nullptr || frames->converted_ == nullptr)
    return nullptr;
  frames->converted_->format = AV_PIX_FMT_BGR24;
  frames->converted_->width = frames->width_;
  frames->converted_->height = frames->height_;
  if (av_frame_get_buffer(frames->converted_.get(), 0) < 0)
    return nullptr;
  frames->bitmap_.resize(sizeof(BitmapInfoHeader) + frames->stride_ * std::size_t(height));
  std::memcpy(frames->bitmap_.data(), &requested, sizeof(BitmapInfoHeader));
  if (!frames->Restart())
    return nullptr;
  return frames;
}

bool FfmpegFrames::Restart() {
  healthy_ = false;
  decoder_.reset();
  demuxer_.reset();
  demuxEnded_ = drainSent_ = hasNext_ = hasHeld_ = false;
  lastChunk_ = -1;
  indexedEnd_ = 0;
  pending_ = {};
  failed_.clear();
  if (FfmpegDemuxer::Open(source_, demuxer_) != 0)
    return false;
  AVFormatContext* format = demuxer_->context();
  if (streamIndex_ < 0 || unsigned(streamIndex_) >= format->nb_streams)
    return false;
  AVStream* stream = format->streams[streamIndex_];
  for (unsigned i = 0; i < format->nb_streams; ++i)
    format->streams[i]->discard = int(i) == streamIndex_ ? AVDISCARD_DEFAULT : AVDISCARD_ALL;

  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (codec == nullptr)
    return false;
  decoder_.reset(avcodec_alloc_context3(codec));
  if (decoder_ == nullptr || avcodec_parameters_to_context(decoder_.get(), stream->codecpar) < 0)
    return false;
  decoder_->pkt_timebase = stream->time_base;
  decoder_->thread_count = 0;
  decoder_->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
  if (avcodec_open2(decoder_.get(), codec, nullptr) < 0)
    return false;

  // Chunks listed in the index and present in the file count as existing even when no
  // packet reaches them (zero-length chunks at the end of the stream).
  const std::int64_t size = demuxer_->Size();
  const int entries = avformat_index_get_entries_count(stream);
  for (int i = entries - 1; i >= 0 && size >= 0; --i) {
    const AVIndexEntry* entry = avformat_index_get_entry(stream, i);
    if (entry != nullptr && entry->pos + entry->size <= size) {
      indexedEnd_ = entry->timestamp + 1;
      break;
    }
  }
  healthy_ = true;
  return true;
}

bool FfmpegFrames::PullPicture() {
  while (healthy_) {
    const int received = avcodec_receive_frame(decoder_.get(), next_.get());
    if (received == 0) {
      std::int64_t position = next_->best_effort_timestamp;
      if (!pending_.empty()) {
        position = pending_.top();
        pending_.pop();
      } else if (position == AV_NOPTS_VALUE) {
        position = std::max(lastChunk_, hasHeld_ ? heldPosition_ + 1 : start_);
      }
      nextPosition_ = position;
      hasNext_ = true;
      return true;
    }
    if (received == AVERROR_EOF)
      return false;
    if (received != AVERROR(EAGAIN)) {
      // A picture the decoder gave up on: its position cannot be delivered.
      if (pending_.empty())
        return false;
      failed_.insert(pending_.top());
      pending_.pop();
      continue;
    }
    if (demuxEnded_) {
      if (drainSent_)
        return false;
      drainSent_ = true;
      if (avcodec_send_packet(decoder_.get(), nullptr) < 0)
        return false;
      continue;
    }
    if (av_read_frame(demuxer_->context(), packet_.get()) < 0) {
      demuxEnded_ = true;
      continue;
    }
    if (packet_->stream_index != streamIndex_) {
      av_packet_unref(packet_.get());
      continue;
    }
    std::int64_t timestamp = packet_->dts != AV_NOPTS_VALUE ? packet_->dts : packet_->pts;
    if (timestamp == AV_NOPTS_VALUE)
      timestamp = lastChunk_ < 0 ? start_ : lastChunk_ + 1;
    lastChunk_ = std::max(lastChunk_, timestamp);
    // An empty packet would flush the decoder: a zero-length chunk only repeats.
    if (packet_->size > 0) {
      if (avcodec_send_packet(decoder_.get(), packet_.get()) == 0)
        pending_.push(timestamp);
      else
        failed_.insert(timestamp);
    }
    av_packet_unref(packet_.get());
  }
  return false;
}

bool FfmpegFrames::ChunkExists(std::int64_t position) const {
  return position <= lastChunk_ || position < indexedEnd_;
}

bool FfmpegFrames::WasFailed(std::int64_t position) {
  failed_.erase(failed_.begin(), failed_.lower_bound(position));
  return failed_.count(position) > 0;
}

std::span<const std::uint8_t> FfmpegFrames::GetFrame(std::int32_t n) {
  if (n < start_ || n >= start_ + length_)
    return {};
  if ((!healthy_ || (hasHeld_ && n < heldPosition_)) && !Restart())
    return {};
  while (!(hasHeld_ && heldPosition_ == n)) {
    if (!hasNext_ && !PullPicture())
      break;
    if (nextPosition_ > n)
      break;
    hasHeld_ = Convert(*next_);
    heldPosition_ = nextPosition_;
    hasNext_ = false;
    av_frame_unref(next_.get());
  }
  if (!hasHeld_ || heldPosition_ > n)
    return {};
  if (heldPosition_ != n && (!ChunkExists(n) || WasFailed(n)))
    return {};
  return bitmap_;
}

bool FfmpegFrames::Convert(const AVFrame& picture) {
  bool fullRange = picture.color_range == AVCOL_RANGE_JPEG;
  const AVPixelFormat format = WithoutFullRangeAlias(AVPixelFormat(picture.format), fullRange);
  SwsContext* previous = scaler_.get();
  scaler_.reset(sws_getCachedContext(scaler_.release(), picture.width, picture.height, format,
                                     width_, height_, AV_PIX_FMT_BGR24, SWS_BICUBIC, nullptr,
                                     nullptr, nullptr));
  if (scaler_ == nullptr)
    return false;
  const int colorspace = SwsColorspace(picture.colorspace);
  const int range = fullRange ? 1 : 0;
  if (IsYuv(format) &&
      (scaler_.get() != previous || colorspace != scalerColorspace_ || range != scalerRange_)) {
    const int* coefficients = sws_getCoefficients(colorspace);
    sws_setColorspaceDetails(scaler_.get(), coefficients, range, coefficients, 1, 0, 1 << 16,
                             1 << 16);
    scalerColorspace_ = colorspace;
    scalerRange_ = range;
  }
  // swscale may write past a row's end, so it fills FFmpeg's own padded picture and the
  // rows are then copied into the bitmap's 4-byte-aligned ones.
  if (av_frame_make_writable(converted_.get()) < 0)
    return false;
  if (sws_scale(scaler_.get(), picture.data, picture.linesize, 0, picture.height, converted_->data,
                converted_->linesize) != height_)
    return false;
  std::uint8_t* rows = bitmap_.data() + sizeof(BitmapInfoHeader);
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
