#pragma once

// An FFmpeg demuxer restricted to a fixed list of containers, from a local file or from
// bytes in memory: either the AVI demuxer is forced, or the container is recognised from
// the file's content among MP4/QuickTime, Matroska/WebM and AVI (FFmpeg's probe lets a
// name's extension count only for content no demuxer recognises, which then fails to
// open). Only
// the file protocol is allowed, so a path can never lead to the network, a playlist or
// another file.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "video/FfmpegHandles.h"

namespace mobirel::video {

// Where a video's bytes come from: a path, or shared bytes when memory is set.
struct VideoSource {
  std::string path;
  std::shared_ptr<const std::vector<std::uint8_t>> memory;
};

// Which demuxers may read the input.
enum class ContainerChoice {
  // The AVI demuxer, whatever the content.
  AviOnly,
  // The one FFmpeg recognises from the content, when it is one of kRecognisedDemuxers.
  ByContent,
};

// FFmpeg's names of the demuxers ContainerChoice::ByContent allows.
inline constexpr const char* kRecognisedDemuxers = "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,avi";

class FfmpegDemuxer {
 public:
  // Opening gives up after this long (hostile input); reading afterwards has no limit.
  static constexpr std::chrono::seconds kOpenTimeLimit{10};

  // 0 and demuxer set, or a negative AVERROR code (AVERROR_INVALIDDATA among others when
  // the content is no allowed container).
  [[nodiscard]] static int Open(const VideoSource& source, std::unique_ptr<FfmpegDemuxer>& demuxer,
                                ContainerChoice choice = ContainerChoice::AviOnly);

  FfmpegDemuxer(const FfmpegDemuxer&) = delete;
  FfmpegDemuxer& operator=(const FfmpegDemuxer&) = delete;
  ~FfmpegDemuxer();

  [[nodiscard]] AVFormatContext* context() const { return format_.get(); }
  // avformat_find_stream_info, given up after kOpenTimeLimit like the opening: 0 or a
  // negative AVERROR code (AVERROR_EXIT when the time ran out).
  [[nodiscard]] int FindStreamInfo();
  // Size of the input in bytes, or -1 when unknown.
  [[nodiscard]] std::int64_t Size() const;

 private:
  FfmpegDemuxer() = default;

  struct MemoryCursor {
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    std::int64_t position = 0;
  };
  static int ReadMemory(void* opaque, std::uint8_t* buffer, int size);
  static std::int64_t SeekMemory(void* opaque, std::int64_t offset, int whence);
  static int Interrupted(void* opaque);

  std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::time_point::max();
  MemoryCursor cursor_;
  // Declared before the format context, which must be closed first.
  IoContextPtr io_;
  FormatContextPtr format_;
};

}  // namespace mobirel::video
