#include "video/FfmpegFrames.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "video/FfmpegDecoder.h"

namespace mobirel::video {
namespace {

// Decoders of an intra-only stream working side by side; one more would mostly wait for
// the demuxer and the reader.
constexpr unsigned kMaxPoolWorkers = 4;

}  // namespace

FfmpegFrames::FfmpegFrames(const VideoSource& source, int streamIndex, std::int64_t start,
                           std::int64_t length, const BitmapInfoHeader& requested, int scalerFlags)
    : source_(source),
      streamIndex_(streamIndex),
      start_(start),
      length_(length),
      requested_(requested),
      scalerFlags_(scalerFlags),
      width_(requested.biWidth),
      height_(requested.biHeight < 0 ? -requested.biHeight : requested.biHeight),
      stride_(static_cast<std::size_t>(PackedRowBytes(width_))) {}

std::unique_ptr<FfmpegFrames> FfmpegFrames::Open(const VideoSource& source, int streamIndex,
                                                 std::int64_t start, std::int64_t length,
                                                 const BitmapInfoHeader& requested, int scalerFlags,
                                                 bool shorterThanClaimed) {
  const std::int64_t width = requested.biWidth;
  const std::int64_t height =
      requested.biHeight < 0 ? -std::int64_t(requested.biHeight) : std::int64_t(requested.biHeight);
  if (requested.biBitCount != 24 || requested.biCompression != 0 || width <= 0 || height <= 0 ||
      width > kMaxFrameSide || height > kMaxFrameSide || width * height > kMaxFramePixels)
    return nullptr;
  std::unique_ptr<FfmpegFrames> frames(
      new FfmpegFrames(source, streamIndex, start, length, requested, scalerFlags));
  frames->shorterThanClaimed_ = shorterThanClaimed;
  frames->packet_.reset(av_packet_alloc());
  frames->next_.reset(av_frame_alloc());
  frames->converter_ = std::make_unique<FfmpegBgrConverter>(requested, scalerFlags);
  if (frames->packet_ == nullptr || frames->next_ == nullptr || !frames->converter_->Ready())
    return nullptr;
  frames->bitmap_ = frames->converter_->EmptyBitmap();
  if (!frames->Restart())
    return nullptr;
  return frames;
}

bool FfmpegFrames::Restart() {
  // Stays false on each early return below, so the next GetFrame tries a restart again instead of
  // using half-built state.
  healthy_ = false;
  pool_.reset();
  decoder_.reset();
  demuxer_.reset();
  demuxEnded_ = drainSent_ = hasNext_ = hasHeld_ = false;
  lastChunk_ = -1;
  indexedEnd_ = 0;
  pending_ = {};
  failed_.clear();
  palette_.clear();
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
  if (OpenDecoder(*codec, *stream->codecpar, stream->time_base, kAllCores, decoder_) != 0)
    return false;
  // Each packet of an intra-only stream is a whole picture: several are decoded at once,
  // the single decoder above only proving the stream can be opened. Without a pool, or
  // when one cannot start, the single decoder serves alone.
  const unsigned workers = std::min(kMaxPoolWorkers, std::thread::hardware_concurrency());
  if (workers >= 2 && FfmpegIntraDecoderPool::Suits(*codec)) {
    pool_ = FfmpegIntraDecoderPool::Open(*codec, *stream->codecpar, stream->time_base, requested_,
                                         int(workers), scalerFlags_);
    if (pool_ != nullptr && nextBitmap_.empty())
      nextBitmap_ = converter_->EmptyBitmap();
  }

  // Chunks listed in the index and present in the file count as existing even when no
  // packet reaches them (zero-length chunks at the end of the stream).
  const std::int64_t size = demuxer_->Size();
  const int entries = avformat_index_get_entries_count(stream);
  for (int i = entries - 1; i >= 0 && size >= 0; --i) {
    const AVIndexEntry* entry = avformat_index_get_entry(stream, i);
    if (entry != nullptr && entry->pos + entry->size <= size) {
      // One past the last listed chunk that lies whole in the file. With timestamps 0 to 99 and
      // the last two entries running past the file's end, the walk stops at 97 and the result is
      // 98.
      indexedEnd_ = entry->timestamp + 1;
      break;
    }
  }
  healthy_ = true;
  return true;
}

bool FfmpegFrames::PullPicture() {
  if (pool_)
    return PullPooledPicture();
  while (healthy_) {
    const int received = avcodec_receive_frame(decoder_.get(), next_.get());
    if (received == 0) {
      std::int64_t position = next_->best_effort_timestamp;
      if (!pending_.empty()) {
        // Packets arrive in decoding order, pictures leave in display order. Packets 0, 1, 2
        // holding I, P, B come out as I, B, P and are numbered 0, 1, 2.
        position = pending_.top();
        pending_.pop();
      } else if (position == AV_NOPTS_VALUE) {
        // Nothing to match and no timestamp from FFmpeg: the picture goes right after the held
        // one, but not before the last chunk read.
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
    // A null packet, sent once, makes the decoder give out the pictures it still holds back; the
    // loop then receives them until AVERROR_EOF.
    if (demuxEnded_) {
      if (drainSent_)
        return false;
      drainSent_ = true;
      if (avcodec_send_packet(decoder_.get(), nullptr) < 0)
        return false;
      continue;
    }
    // Reached only when the decoder has asked for input with AVERROR(EAGAIN), so it has room for
    // the packet.
    ReadPacket();
  }
  return false;
}

bool FfmpegFrames::PullPooledPicture() {
  while (healthy_) {
    // One read may add nothing to the pool (an empty chunk or a refused packet), hence the loop
    // until it is full or the file ends.
    while (!demuxEnded_ && pool_->InFlight() < pool_->Capacity())
      ReadPacket();
    if (pool_->InFlight() == 0)
      return false;
    const FfmpegIntraDecoderPool::Outcome outcome = pool_->Take(nextBitmap_);
    // The pool returns results in the order of submission, and pending_ gains one entry per
    // accepted packet and loses one per Take, so it is not empty here.
    const std::int64_t position = pending_.top();
    pending_.pop();
    if (outcome == FfmpegIntraDecoderPool::Outcome::NotDecoded) {
      failed_.insert(position);
      continue;
    }
    nextConverted_ = outcome == FfmpegIntraDecoderPool::Outcome::Converted;
    nextPosition_ = position;
    hasNext_ = true;
    return true;
  }
  return false;
}

void FfmpegFrames::ReadPacket() {
  if (av_read_frame(demuxer_->context(), packet_.get()) < 0) {
    demuxEnded_ = true;
    return;
  }
  if (packet_->stream_index == streamIndex_) {
    std::int64_t timestamp = packet_->dts != AV_NOPTS_VALUE ? packet_->dts : packet_->pts;
    if (timestamp == AV_NOPTS_VALUE)
      timestamp = lastChunk_ < 0 ? start_ : lastChunk_ + 1;
    lastChunk_ = std::max(lastChunk_, timestamp);
    // A chunk read only in part (the file ends inside it) has no whole picture: what a
    // decoder would make of it depends on what its buffers held before.
    if ((packet_->flags & AV_PKT_FLAG_CORRUPT) != 0) {
      partialChunk_ = true;
      failed_.insert(timestamp);
    } else if (packet_->size > 0) {
      // A zero-length chunk has no picture of its own: it only repeats (and an empty
      // packet would flush the decoder).
      if (SubmitPacket())
        pending_.push(timestamp);
      else
        failed_.insert(timestamp);
    }
  }
  av_packet_unref(packet_.get());
}

bool FfmpegFrames::SubmitPacket() {
  if (pool_)
    return KeepPalette() && pool_->Submit(*packet_);
  return avcodec_send_packet(decoder_.get(), packet_.get()) == 0;
}

bool FfmpegFrames::KeepPalette() {
  std::size_t size = 0;
  if (const std::uint8_t* palette =
          av_packet_get_side_data(packet_.get(), AV_PKT_DATA_PALETTE, &size)) {
    // A packet with its own palette already carries what the worker needs; it is only remembered
    // for the packets after it.
    palette_.assign(palette, palette + size);
    return true;
  }
  if (palette_.empty())
    return true;
  std::uint8_t* copy = av_packet_new_side_data(packet_.get(), AV_PKT_DATA_PALETTE, palette_.size());
  if (copy == nullptr)
    return false;
  std::memcpy(copy, palette_.data(), palette_.size());
  return true;
}

bool FfmpegFrames::ChunkExists(std::int64_t position) const {
  return position <= lastChunk_ || position < indexedEnd_;
}

bool FfmpegFrames::WasFailed(std::int64_t position) {
  // Drops the failures before the position asked, so the set stays small: with 3 and 7 stored,
  // asking for 5 removes 3 and answers false.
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
    // The picture lies ahead and stays in next_ or nextBitmap_ for a later call. With pictures at
    // 0 and 3, asking for 2 holds 0 and keeps 3 waiting; asking for 3 afterwards needs no
    // decoding.
    if (nextPosition_ > n)
      break;
    // A picture that cannot be converted leaves nothing held, so GetFrame returns an empty span
    // until a later picture converts.
    hasHeld_ = HoldNext();
    heldPosition_ = nextPosition_;
    hasNext_ = false;
    av_frame_unref(next_.get());
  }
  if (!hasHeld_ || heldPosition_ > n)
    return {};
  // An older picture stands in for a chunk that exists without a picture of its own, but not for
  // one past the end or one whose decoding failed.
  if (heldPosition_ != n && (!ChunkExists(n) || WasFailed(n)))
    return {};
  // The span looks into bitmap_, which a later call may overwrite or swap away, so the caller must
  // be done with it by then.
  return bitmap_;
}

bool FfmpegFrames::EndsBefore(std::int32_t n) {
  if (n < start_ || n >= start_ + length_ || !healthy_)
    return false;
  // A picture still to come at a later position: n is a gap, not the end.
  if (hasNext_ || PullPicture())
    return false;
  return shorterThanClaimed_ || partialChunk_;
}

bool FfmpegFrames::HoldNext() {
  if (!pool_)
    return converter_->Convert(*next_, bitmap_);
  // The former bitmap becomes the buffer the next Take trades in, so no pixels are copied. After a
  // failed conversion the swapped bytes are stale, and the false returned keeps them from being
  // shown.
  bitmap_.swap(nextBitmap_);
  return nextConverted_;
}

}  // namespace mobirel::video
