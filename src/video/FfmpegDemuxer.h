#pragma once

// An FFmpeg demuxer restricted to AVI from a local file or from bytes in memory: the AVI
// demuxer is forced and only the file protocol is allowed, so a path can never lead to
// the network, a playlist or another file.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "video/FfmpegHandles.h"

namespace mobirel::video {

// Where a video's bytes come from: a path, or shared bytes when memory is set.
struct AviSource {
  std::string path;
  std::shared_ptr<const std::vector<std::uint8_t>> memory;
};

class FfmpegDemuxer {
 public:
  // Opening gives up after this long (hostile input); reading afterwards has no limit.
  static constexpr std::chrono::seconds kOpenTimeLimit{10};

  // 0 and demuxer set, or a negative AVERROR code.
  [[nodiscard]] static int Open(const AviSource& source, std::unique_ptr<FfmpegDemuxer>& demuxer);

  FfmpegDemuxer(const FfmpegDemuxer&) = delete;
  FfmpegDemuxer& operator=(const FfmpegDemuxer&) = delete;
  ~FfmpegDemuxer();

  [[nodiscard]] AVFormatContext* context() const { return format_.get(); }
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
