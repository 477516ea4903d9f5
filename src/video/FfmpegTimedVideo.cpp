#include "video/FfmpegTimedVideo.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "video/ContainerLength.h"
#include "video/FfmpegDecoder.h"
#include "video/UprightRows.h"

extern "C" {
#include <libavutil/display.h>
}

namespace mobirel::video {
namespace {

std::size_t RowStride(int width) {
  return (std::size_t(width) * 3 + 3) & ~std::size_t(3);
}

// The first video stream that is not a cover picture; -1 when there is none.
int FirstVideoStream(const AVFormatContext& format) {
  for (unsigned k = 0; k < format.nb_streams; ++k) {
    const AVStream& stream = *format.streams[k];
    if (stream.codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
        (stream.disposition & AV_DISPOSITION_ATTACHED_PIC) == 0)
      return int(k);
  }
  return -1;
}

DisplayOrientation StreamOrientation(const AVStream& stream) {
  std::size_t size = 0;
  const std::uint8_t* data = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
  if (data == nullptr || size < 9 * sizeof(std::int32_t))
    return {};
  std::int32_t matrix[9];
  std::memcpy(matrix, data, sizeof matrix);
  return OrientationFromDisplayMatrix(matrix);
}

RateFraction StreamRate(const AVStream& stream) {
  AVRational rate = stream.avg_frame_rate;
  if (rate.num <= 0 || rate.den <= 0)
    rate = stream.r_frame_rate;
  if (rate.num <= 0 || rate.den <= 0)
    return {0, 1};
  av_reduce(&rate.num, &rate.den, rate.num, rate.den, INT32_MAX);
  return {rate.num, rate.den};
}

std::optional<double> Duration(const AVFormatContext& format, const AVStream& stream) {
  if (stream.duration != AV_NOPTS_VALUE && stream.duration > 0)
    return double(stream.duration) * av_q2d(stream.time_base);
  if (format.duration != AV_NOPTS_VALUE && format.duration > 0)
    return double(format.duration) / AV_TIME_BASE;
  return std::nullopt;
}

// How many pictures are held at once: the caller's and those being converted. Converting
// a picture takes about as long as decoding one on all the decoder's threads, so several
// conversions run side by side to keep up; 64 MiB of bitmaps bound them for large
// pictures, but at least two conversions run.
int ConversionSlots(PixelSize size) {
  constexpr std::uint64_t kBudgetBytes = 64ull << 20;
  constexpr std::uint64_t kFewest = 3;
  constexpr std::uint64_t kMost = 7;
  const std::uint64_t bitmap = BmpFileBytes(size);
  return int(std::clamp(kBudgetBytes / bitmap, kFewest, kMost));
}

BitmapInfoHeader BitmapHeader(PixelSize size, bool bottomUp) {
  BitmapInfoHeader header;
  header.biWidth = size.width;
  header.biHeight = bottomUp ? size.height : -size.height;
  header.biSizeImage = std::uint32_t(RowStride(size.width) * std::size_t(size.height));
  return header;
}

// True when the stream's index places a picture's bytes past the end of the input: the
// file was cut short after its index was written (an MP4 whose index comes first).
bool IndexPastTheEnd(AVStream& stream, std::int64_t size) {
  if (size < 0)
    return false;
  const int entries = avformat_index_get_entries_count(&stream);
  for (int i = entries - 1; i >= 0; --i) {
    const AVIndexEntry* entry = avformat_index_get_entry(&stream, i);
    if (entry != nullptr && entry->pos >= 0)
      return entry->pos + entry->size > size;
  }
  return false;
}

VideoDescription DescriptionOf(const VideoFacts& facts) {
  VideoDescription description;
  description.container = ContainerOfDemuxer(facts.container);
  description.codec = facts.codec;
  description.upright = facts.upright;
  description.orientation = facts.orientation;
  description.frameCount = facts.pictureCount;
  description.cut = facts.pictureCount && *facts.pictureCount > kFramePositionLimit;
  description.rateNumerator = facts.frameRate.numerator;
  description.rateDenominator = facts.frameRate.denominator;
  if (facts.frameRate.numerator > 0 && facts.frameRate.denominator > 0)
    description.frameRate = double(facts.frameRate.numerator) / facts.frameRate.denominator;
  description.ownTimes = true;
  description.timestampTick = facts.timestampTick;
  description.durationSeconds = facts.durationSeconds;
  return description;
}

}  // namespace

FfmpegTimedVideo::~FfmpegTimedVideo() = default;

int FfmpegTimedVideo::Open(const VideoSource& source, const TimedVideoOptions& options,
                           std::unique_ptr<FfmpegTimedVideo>& video) {
  video.reset();
  std::unique_ptr<FfmpegTimedVideo> opened(new FfmpegTimedVideo());
  if (const int result = FfmpegDemuxer::Open(source, opened->demuxer_, ContainerChoice::ByContent);
      result != 0)
    return result;
  if (const int result = opened->demuxer_->FindStreamInfo(); result != 0)
    return result;
  AVFormatContext& format = *opened->demuxer_->context();
  opened->streamIndex_ = FirstVideoStream(format);
  if (opened->streamIndex_ < 0)
    return AVERROR_STREAM_NOT_FOUND;
  // Packets of the other streams are not even read.
  for (unsigned k = 0; k < format.nb_streams; ++k)
    if (int(k) != opened->streamIndex_)
      format.streams[k]->discard = AVDISCARD_ALL;
  AVStream& stream = *format.streams[opened->streamIndex_];
  opened->incomplete_ =
      IndexPastTheEnd(stream, opened->demuxer_->Size()) || ClaimsMoreThanItHolds(source);
  const AVCodecParameters& parameters = *stream.codecpar;

  VideoFacts& facts = opened->facts_;
  facts.container = format.iformat->name;
  facts.codec = avcodec_get_name(parameters.codec_id);
  facts.stored = {parameters.width, parameters.height};
  if (facts.stored.width < 1 || facts.stored.height < 1 || facts.stored.width > kMaxFrameSide ||
      facts.stored.height > kMaxFrameSide)
    return AVERROR(ERANGE);
  facts.orientation = StreamOrientation(stream);
  facts.upright = UprightSize(facts.stored, facts.orientation);
  facts.frameRate = StreamRate(stream);
  facts.timestampTick = av_q2d(stream.time_base);
  facts.durationSeconds = Duration(format, stream);
  if (stream.nb_frames > 0)
    facts.pictureCount = stream.nb_frames;
  opened->description_ = DescriptionOf(facts);
  opened->timeBase_ = stream.time_base;
  if (stream.start_time != AV_NOPTS_VALUE)
    opened->origin_ = stream.start_time;

  const AVCodec* codec = avcodec_find_decoder(parameters.codec_id);
  if (codec == nullptr)
    return AVERROR_DECODER_NOT_FOUND;
  opened->packet_.reset(av_packet_alloc());
  if (opened->packet_ == nullptr)
    return AVERROR(ENOMEM);
  if (const int result =
          OpenDecoder(*codec, parameters, stream.time_base, kAllCores, opened->decoder_);
      result < 0)
    return result == AVERROR(ENOSYS) ? AVERROR_DECODER_NOT_FOUND : result;

  // Scaling happens in stored orientation, to the size that turns into the delivered one;
  // the same-size conversion keeps FFmpeg's command-line filter so that it matches its
  // pictures.
  opened->size_ = options.fitBox ? FittedSize(facts.upright, *options.fitBox) : facts.upright;
  const PixelSize converted = UprightSize(opened->size_, facts.orientation);
  const int flags = opened->size_ == facts.upright ? SWS_BICUBIC : SWS_AREA;
  const bool turned = facts.orientation != DisplayOrientation{};
  opened->slots_ = std::vector<Slot>(std::size_t(ConversionSlots(opened->size_)));
  for (Slot& slot : opened->slots_) {
    slot.decoded.reset(av_frame_alloc());
    slot.converter = std::make_unique<FfmpegBgrConverter>(BitmapHeader(converted, !turned), flags);
    if (slot.decoded == nullptr || !slot.converter->Ready())
      return AVERROR(ENOMEM);
    if (turned) {
      slot.storedRows = slot.converter->EmptyBitmap();
      const BitmapInfoHeader header = BitmapHeader(opened->size_, true);
      slot.bitmap.assign(
          sizeof header + RowStride(opened->size_.width) * std::size_t(opened->size_.height), 0);
      std::memcpy(slot.bitmap.data(), &header, sizeof header);
    } else {
      slot.bitmap = slot.converter->EmptyBitmap();
    }
  }
  for (Slot& slot : opened->slots_)
    slot.rows.slot = &slot;
  if (options.rowsOnRequest && !turned && opened->size_ == facts.upright)
    opened->byRows_ = ByRows::Undecided;
  video = std::move(opened);
  return 0;
}

bool FfmpegTimedVideo::Decode(Slot& slot) {
  for (;;) {
    const int received = avcodec_receive_frame(decoder_.get(), slot.decoded.get());
    if (received == 0) {
      const std::int64_t timestamp = slot.decoded->best_effort_timestamp;
      double seconds = 0;
      if (timestamp != AV_NOPTS_VALUE) {
        if (!origin_)
          origin_ = timestamp;
        seconds = double(timestamp - *origin_) * av_q2d(timeBase_);
      } else if (started_ > 0) {
        // No time at all: one average interval after the previous picture.
        const RateFraction rate = facts_.frameRate;
        seconds =
            lastSeconds_ + (rate.numerator > 0 ? double(rate.denominator) / rate.numerator : 0);
      }
      lastSeconds_ = seconds;
      slot.seconds = seconds;
      slot.index = started_;
      return true;
    }
    if (received == AVERROR_EOF)
      return false;
    if (received != AVERROR(EAGAIN))
      continue;  // a picture the decoder could not make; FFmpeg's command line goes on too
    if (draining_)
      return false;
    // The decoder wants more: the stream's next packet, or the end of the input (an
    // input cut short ends like a complete one), which lets it give what it holds.
    for (;;) {
      if (const int read = av_read_frame(demuxer_->context(), packet_.get()); read < 0) {
        // Anything but the plain end of the file means data that should be there is not.
        if (read != AVERROR_EOF)
          incomplete_ = true;
        draining_ = true;
        if (avcodec_send_packet(decoder_.get(), nullptr) < 0)
          return false;
        break;
      }
      const bool ours = packet_->stream_index == streamIndex_;
      // A packet read only in part (the file ends inside it) holds no whole picture: what
      // the decoder would make of it depends on what its buffers held before.
      const bool partial = ours && (packet_->flags & AV_PKT_FLAG_CORRUPT) != 0;
      if (partial)
        incomplete_ = true;
      // A packet the decoder refuses (damaged data) is passed over.
      if (ours && !partial)
        (void)avcodec_send_packet(decoder_.get(), packet_.get());
      av_packet_unref(packet_.get());
      if (ours)
        break;
    }
  }
}

bool FfmpegTimedVideo::Convert(Slot& slot) const {
  bool converted = false;
  if (slot.storedRows.empty()) {
    converted = slot.converter->Convert(*slot.decoded, slot.bitmap);
  } else if (slot.converter->Convert(*slot.decoded, slot.storedRows)) {
    const PixelSize stored = UprightSize(size_, facts_.orientation);
    WriteUprightRows(slot.storedRows.data() + sizeof(BitmapInfoHeader), RowStride(stored.width),
                     stored, facts_.orientation, slot.bitmap.data() + sizeof(BitmapInfoHeader),
                     RowStride(size_.width));
    converted = true;
  }
  av_frame_unref(slot.decoded.get());
  return converted;
}

bool FfmpegTimedVideo::BandsConvertExactly(Slot& slot) const {
  FfmpegBgrConverter& converter = *slot.converter;
  if (!converter.ConvertsByRows(*slot.decoded))
    return false;
  std::vector<std::uint8_t> banded = converter.EmptyBitmap();
  for (int top = 0; top < size_.height; top += kPictureRowBand) {
    if (!converter.ConvertRows(*slot.decoded, top, std::min(top + kPictureRowBand, size_.height),
                               banded))
      return false;
  }
  return banded == slot.bitmap;
}

NextPicture FfmpegTimedVideo::NextByRows(SequencePicture& picture) {
  // Two slots take turns: the one of the picture delivered last stays as it is.
  Slot& slot = slots_[std::size_t(started_ % 2)];
  if (exhausted_ || !Decode(slot)) {
    exhausted_ = true;
    return Ended();
  }
  ++started_;
  // The first picture is converted whole either way and tells which way the others go;
  // so is a later one unlike it (its size or format changed in the stream).
  const bool complete =
      byRows_ == ByRows::Undecided || !slot.converter->ConvertsByRows(*slot.decoded);
  if (complete && !slot.converter->Convert(*slot.decoded, slot.bitmap)) {
    av_frame_unref(slot.decoded.get());
    failed_ = true;
    return NextPicture::Failed;
  }
  if (byRows_ == ByRows::Undecided)
    byRows_ = BandsConvertExactly(slot) ? ByRows::Yes : ByRows::No;
  ++delivered_;
  picture = SequencePicture{slot.index, slot.seconds, slot.bitmap, complete ? nullptr : &slot.rows};
  if (byRows_ == ByRows::No)
    av_frame_unref(slot.decoded.get());
  return NextPicture::Delivered;
}

NextPicture FfmpegTimedVideo::Ended() {
  if (!incomplete_)
    return NextPicture::End;
  cutShortAt_ = delivered_;
  if (delivered_ > 0)
    return NextPicture::End;
  failed_ = true;
  return NextPicture::Failed;
}

NextPicture FfmpegTimedVideo::Next(SequencePicture& picture) {
  if (failed_)
    return NextPicture::Failed;
  if (byRows_ != ByRows::No)
    return NextByRows(picture);
  // Every free slot takes one of the following pictures; the slot of the picture delivered
  // last stays as it is until the next one is delivered, since its caller may still read
  // it if the video ends here.
  const auto slots = std::int64_t(slots_.size());
  const std::int64_t held = delivered_ > 0 ? 1 : 0;
  while (!exhausted_ && started_ < delivered_ + slots - held) {
    Slot& slot = slots_[std::size_t(started_ % slots)];
    if (!Decode(slot)) {
      exhausted_ = true;
      break;
    }
    try {
      slot.conversion = std::async(std::launch::async, [this, &slot] { return Convert(slot); });
    } catch (const std::system_error&) {
      // No thread to be had: the picture cannot be delivered.
      av_frame_unref(slot.decoded.get());
      failed_ = true;
      return NextPicture::Failed;
    }
    ++started_;
  }
  if (delivered_ == started_)
    return Ended();
  Slot& ready = slots_[std::size_t(delivered_ % slots)];
  if (!ready.conversion.get()) {
    failed_ = true;
    return NextPicture::Failed;
  }
  ++delivered_;
  picture = SequencePicture{ready.index, ready.seconds, ready.bitmap};
  return NextPicture::Delivered;
}

}  // namespace mobirel::video
