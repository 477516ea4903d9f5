#pragma once

// Delivers the pictures of one AVI video stream by position, as packed 24-bit bitmaps.
//
// Positions are the stream's timestamps (AVI: the chunk index counted from the stream's
// start). Decoded pictures come out in display order; each takes the smallest timestamp
// among the packets handed to the decoder and not yet matched, which numbers B-frame
// streams in display order. A position without a picture of its own (a zero-length
// chunk) shows the previous picture again. Only the current picture and the next one are
// kept, so memory does not grow with the video's length.

#include <cstdint>
#include <memory>
#include <queue>
#include <set>
#include <span>
#include <vector>

#include "video/AviLibrary.h"
#include "video/FfmpegBgrConverter.h"
#include "video/FfmpegDemuxer.h"
#include "video/FfmpegHandles.h"
#include "video/FfmpegIntraDecoderPool.h"

namespace mobirel::video {

// Largest picture delivered, in pixels in total (kMaxFrameSide bounds each side).
inline constexpr std::int64_t kMaxFramePixels = std::int64_t(8192) * 8192;

class FfmpegFrames final : public AviFrames {
 public:
  // Null when the requested format is not a 24-bit uncompressed bitmap of a sane size,
  // or when no decoder for the stream exists or it cannot be opened. `scalerFlags` as
  // FfmpegBgrConverter's: SWS_AREA when the requested size is smaller than the stream's.
  [[nodiscard]] static std::unique_ptr<FfmpegFrames> Open(const VideoSource& source,
                                                          int streamIndex, std::int64_t start,
                                                          std::int64_t length,
                                                          const BitmapInfoHeader& requested,
                                                          int scalerFlags = SWS_BICUBIC,
                                                          bool shorterThanClaimed = false);

  [[nodiscard]] std::span<const std::uint8_t> GetFrame(std::int32_t n) override;
  // The file is incomplete when it is shorter than its RIFF header claims or a chunk was
  // read only in part; then, once no later picture comes, the video ends at n.
  [[nodiscard]] bool EndsBefore(std::int32_t n) override;

 private:
  FfmpegFrames(const VideoSource& source, int streamIndex, std::int64_t start, std::int64_t length,
               const BitmapInfoHeader& requested, int scalerFlags);

  // Opens the demuxer and a fresh decoder and forgets every picture: the way back to the
  // start of the stream.
  [[nodiscard]] bool Restart();
  // Decodes the next picture into next_ with its position; false at the end or on failure.
  [[nodiscard]] bool PullPicture();
  // PullPicture for intra-only streams: keeps the pool full and takes its oldest picture.
  [[nodiscard]] bool PullPooledPicture();
  // Reads the file's next packet. One of this stream with bytes goes to the decoder (or
  // the pool) and its position becomes pending, or failed when refused; every one of this
  // stream moves the last chunk seen. Marks the demuxer ended when no packet is left.
  void ReadPacket();
  // Hands packet_ to the decoder or the pool; false when refused.
  [[nodiscard]] bool SubmitPacket();
  // A decoder remembers the last palette it was sent, and each worker sees only some
  // packets: every packet goes to the pool with the stream's current palette. False
  // when it cannot be attached.
  [[nodiscard]] bool KeepPalette();
  // Makes the picture in next_ (or the pool's, in nextBitmap_) the one held.
  [[nodiscard]] bool HoldNext();
  [[nodiscard]] bool ChunkExists(std::int64_t position) const;
  [[nodiscard]] bool WasFailed(std::int64_t position);

  VideoSource source_;
  int streamIndex_ = 0;
  std::int64_t start_ = 0;
  std::int64_t length_ = 0;
  BitmapInfoHeader requested_;
  int scalerFlags_ = SWS_BICUBIC;
  int width_ = 0;
  int height_ = 0;
  std::size_t stride_ = 0;

  std::unique_ptr<FfmpegDemuxer> demuxer_;
  CodecContextPtr decoder_;
  PacketPtr packet_;
  FramePtr next_;
  std::unique_ptr<FfmpegBgrConverter> converter_;
  std::vector<std::uint8_t> bitmap_;
  // Intra-only streams only: the pool, and the picture it handed back last.
  std::unique_ptr<FfmpegIntraDecoderPool> pool_;
  std::vector<std::uint8_t> nextBitmap_;
  bool nextConverted_ = false;
  std::vector<std::uint8_t> palette_;

  bool shorterThanClaimed_ = false;
  // A chunk of the stream was read only in part: the file ends inside it.
  bool partialChunk_ = false;
  bool healthy_ = false;
  bool demuxEnded_ = false;
  bool drainSent_ = false;
  bool hasNext_ = false;
  std::int64_t nextPosition_ = 0;
  bool hasHeld_ = false;
  std::int64_t heldPosition_ = 0;
  std::int64_t lastChunk_ = -1;
  std::int64_t indexedEnd_ = 0;
  // Timestamps of packets handed to the decoder whose pictures have not come out yet.
  std::priority_queue<std::int64_t, std::vector<std::int64_t>, std::greater<>> pending_;
  // Timestamps whose picture the decoder rejected, ahead of the last position asked.
  std::set<std::int64_t> failed_;
};

}  // namespace mobirel::video
