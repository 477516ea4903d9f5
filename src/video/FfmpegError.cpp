/*
 * Asks av_strerror for a code's text and falls back to the bare number when it fails.
 */
#include "video/FfmpegError.h"

extern "C" {
#include <libavutil/error.h>
}

namespace mobirel::video {

std::string FfmpegErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  if (av_strerror(code, text, sizeof text) < 0)
    return "FFmpeg error " + std::to_string(code);
  return text;
}

}  // namespace mobirel::video
