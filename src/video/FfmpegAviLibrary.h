#pragma once

// The AVI layer on FFmpeg: stream headers come from our own RIFF reader (as stored in the
// file), pictures from FFmpeg's AVI demuxer and decoders.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "video/AviLibrary.h"

namespace mobirel::video {

class FfmpegAviLibrary final : public AviLibrary {
 public:
  // 0 on success; a negative code when the file is missing, unreadable, empty, not an AVI
  // or refused by FFmpeg. A file without video opens; its GetStream then fails.
  [[nodiscard]] std::int32_t Open(const std::string& path, std::unique_ptr<AviFile>& file) override;
  // The same from bytes in memory; nothing is read from or written to disk.
  [[nodiscard]] std::int32_t OpenMemory(std::vector<std::uint8_t> bytes,
                                        std::unique_ptr<AviFile>& file);
};

}  // namespace mobirel::video
