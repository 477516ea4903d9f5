#pragma once

// The reader of videos with their own picture times, through FFmpeg: the container is recognised
// from the file's content among MP4/QuickTime, Matroska/WebM and AVI, every decoder FFmpeg has may
// decode, and a few pictures at a time are held whatever the video's length: while the caller uses
// one, the next ones are converted on threads of their own (fewer for larger pictures) and the
// decoder's threads decode further.

#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "video/FfmpegBgrConverter.h"
#include "video/FfmpegDemuxer.h"
#include "video/FfmpegHandles.h"
#include "video/PictureSequence.h"

namespace mobirel::video {

struct RateFraction {
  int numerator = 0;
  int denominator = 1;
  bool operator==(const RateFraction&) const = default;
};

// What a video's first video stream says about itself, as FFmpeg reads it.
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

struct TimedVideoOptions {
  // Pictures wider or higher than this box are scaled down into it, aspect ratio kept,
  // with an area-averaging filter; nullopt delivers them at their upright size.
  std::optional<PixelSize> fitBox;
  // The caller reads a few rows of each picture (the tracker's search area): pictures
  // whose rows convert one band at a time to exactly the bytes of a whole conversion
  // (upright and unscaled 4:2:0 or 4:2:2, checked on the first picture) are delivered
  // with their rows converted on request, one picture decoded at a time; the others as
  // usual.
  bool rowsOnRequest = false;
};

// Positions are numbered from 0 in presentation order, one per stored picture.
class FfmpegTimedVideo final : public PictureSequence {
 public:
  // 0 with video set, or a negative AVERROR code: AVERROR_INVALIDDATA (among others)
  // when the content is no allowed container, AVERROR_STREAM_NOT_FOUND when it holds no
  // video stream, AVERROR_DECODER_NOT_FOUND when no decoder reads it, AVERROR(ERANGE)
  // when a picture side is 0 or above kMaxFrameSide.
  [[nodiscard]] static int Open(const VideoSource& source, const TimedVideoOptions& options,
                                std::unique_ptr<FfmpegTimedVideo>& video);

  FfmpegTimedVideo(const FfmpegTimedVideo&) = delete;
  FfmpegTimedVideo& operator=(const FfmpegTimedVideo&) = delete;
  ~FfmpegTimedVideo() override;

  [[nodiscard]] const VideoFacts& Facts() const { return facts_; }
  [[nodiscard]] const VideoDescription& Description() const override { return description_; }
  [[nodiscard]] PixelSize PictureSize() const override { return size_; }
  [[nodiscard]] NextPicture Next(SequencePicture& picture) override;
  // The pictures delivered when the stream ended, if the file is incomplete: its index
  // places pictures past the file's end, its boxes or segment run past it, or reading met
  // a packet cut short or an error.
  [[nodiscard]] std::optional<std::int64_t> CutShortAt() const override { return cutShortAt_; }

 private:
  // A decoded picture, its place and time, and its own converter and bitmap.
  struct Slot {
    FramePtr decoded;
    std::int64_t index = 0;
    double seconds = 0;
    // Converts in stored orientation at the size that turns into size_; an upright
    // picture is converted straight into bitmap, a turned one into storedRows first.
    std::unique_ptr<FfmpegBgrConverter> converter;
    std::vector<std::uint8_t> storedRows;
    std::vector<std::uint8_t> bitmap;
    // Converts bands of `decoded` into `bitmap` when the caller asks for them.
    struct Rows final : PictureRows {
      Slot* slot = nullptr;
      bool Fill(int top, int bottom) override {
        return slot->converter->ConvertRows(*slot->decoded, top, bottom, slot->bitmap);
      }
    } rows;
    // Declared last: a slot first waits for its conversion.
    std::future<bool> conversion;
  };

  FfmpegTimedVideo() = default;
  // The next picture in presentation order into slot.decoded, with its index and time;
  // false at the end of the stream.
  [[nodiscard]] bool Decode(Slot& slot);
  // Converts the slot's picture (on a thread of its own) and releases the decoded one.
  [[nodiscard]] bool Convert(Slot& slot) const;
  // Next when rows are converted on request: decodes into the slot the picture delivered
  // last does not hold, and on the first picture finds out whether its bands convert
  // exactly as the whole does.
  [[nodiscard]] NextPicture NextByRows(SequencePicture& picture);
  // True when the slot's picture, already converted whole into its bitmap, comes out the
  // same converted band by band.
  [[nodiscard]] bool BandsConvertExactly(Slot& slot) const;
  // The end of the pictures: End, or Failed when none was delivered from a file cut short.
  [[nodiscard]] NextPicture Ended();

  VideoFacts facts_;
  VideoDescription description_;
  PixelSize size_;
  std::unique_ptr<FfmpegDemuxer> demuxer_;
  int streamIndex_ = -1;
  AVRational timeBase_{0, 1};
  std::optional<std::int64_t> origin_;
  CodecContextPtr decoder_;
  PacketPtr packet_;
  bool draining_ = false;
  // The decoder has given its last picture.
  bool exhausted_ = false;
  // The file lacks data its own index or chunks announce: it was cut short.
  bool incomplete_ = false;
  std::optional<std::int64_t> cutShortAt_;
  bool failed_ = false;
  double lastSeconds_ = 0;
  // Whether pictures are delivered with rows on request: asked for and possible, until
  // the first picture decides.
  enum class ByRows { No, Undecided, Yes };
  ByRows byRows_ = ByRows::No;
  // Pictures decoded and sent to conversion, and pictures delivered: picture n lives in
  // slot n % slots_.size() (n % 2 with rows on request) from its decoding until another
  // picture is delivered.
  std::int64_t started_ = 0;
  std::int64_t delivered_ = 0;
  // The one delivered last and the following ones being converted (ConversionSlots).
  // Declared last: destruction waits for the conversions first.
  std::vector<Slot> slots_;
};

}  // namespace mobirel::video
