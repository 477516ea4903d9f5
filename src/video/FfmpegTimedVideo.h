#pragma once

// TimedVideo through FFmpeg: the container is recognised from the file's content among
// MP4/QuickTime, Matroska/WebM and AVI, every decoder FFmpeg has may decode, and one
// picture at a time is held whatever the video's length and size.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "video/FfmpegBgrConverter.h"
#include "video/FfmpegDemuxer.h"
#include "video/FfmpegHandles.h"
#include "video/TimedVideo.h"

namespace mobirel::video {

struct TimedVideoOptions {
  // Pictures wider or higher than this box are scaled down into it, aspect ratio kept,
  // with an area-averaging filter; nullopt delivers them at their upright size.
  std::optional<PixelSize> fitBox;
};

class FfmpegTimedVideo final : public TimedVideo {
 public:
  // 0 with video set, or a negative AVERROR code: AVERROR_INVALIDDATA (among others)
  // when the content is no allowed container, AVERROR_STREAM_NOT_FOUND when it holds no
  // video stream, AVERROR_DECODER_NOT_FOUND when no decoder reads it, AVERROR(ERANGE)
  // when a picture side is 0 or above kMaxFrameSide.
  [[nodiscard]] static int Open(const AviSource& source, const TimedVideoOptions& options,
                                std::unique_ptr<FfmpegTimedVideo>& video);

  FfmpegTimedVideo(const FfmpegTimedVideo&) = delete;
  FfmpegTimedVideo& operator=(const FfmpegTimedVideo&) = delete;
  ~FfmpegTimedVideo() override;

  [[nodiscard]] const VideoFacts& Facts() const override { return facts_; }
  [[nodiscard]] PixelSize PictureSize() const override { return size_; }
  [[nodiscard]] NextPicture Next(TimedPicture& picture) override;

 private:
  FfmpegTimedVideo() = default;
  // The next decoded picture into decoded_; false at the end of the stream.
  [[nodiscard]] bool Decode();
  [[nodiscard]] bool Convert();

  VideoFacts facts_;
  PixelSize size_;
  std::unique_ptr<FfmpegDemuxer> demuxer_;
  int streamIndex_ = -1;
  AVRational timeBase_{0, 1};
  std::optional<std::int64_t> origin_;
  CodecContextPtr decoder_;
  PacketPtr packet_;
  FramePtr decoded_;
  bool draining_ = false;
  bool finished_ = false;
  std::int64_t next_ = 0;
  double lastSeconds_ = 0;
  // Converts in stored orientation at the size that turns into size_; an upright picture
  // is converted straight into bitmap_, a turned one into storedRows_ first.
  std::unique_ptr<FfmpegBgrConverter> converter_;
  std::vector<std::uint8_t> storedRows_;
  std::vector<std::uint8_t> bitmap_;
};

}  // namespace mobirel::video
