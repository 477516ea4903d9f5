#pragma once

#include <string>

namespace mobirel::video {

// FFmpeg's own description of an AVERROR code, for diagnostics of tools and tests.
[[nodiscard]] std::string FfmpegErrorText(int code);

}  // namespace mobirel::video
