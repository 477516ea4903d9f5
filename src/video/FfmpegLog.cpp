#include "video/FfmpegLog.h"

extern "C" {
#include <libavutil/log.h>
}

namespace mobirel::video {

// FFmpeg's own level is the one record of the choice: shown means verbose, which no one
// else sets.
void ShowFfmpegMessages() {
  av_log_set_level(AV_LOG_VERBOSE);
}

void KeepFfmpegQuietUnlessShown() {
  if (av_log_get_level() != AV_LOG_VERBOSE)
    av_log_set_level(AV_LOG_QUIET);
}

}  // namespace mobirel::video
