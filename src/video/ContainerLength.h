#pragma once

// Whether a video file holds fewer bytes than its own structure announces, the mark of a
// copy or a recording that stopped before the end, read from the structure alone: the
// top-level boxes of an MP4/QuickTime file, the segment of a Matroska/WebM file.

#include "video/FfmpegDemuxer.h"

namespace mobirel::video {

// True when a top-level MP4 box runs past the end of the input, or a Matroska segment of
// a known size does. False when the input is whole, is another container, cannot be read,
// or does not tell (a segment of unknown size, still being recorded).
[[nodiscard]] bool ClaimsMoreThanItHolds(const VideoSource& source);

}  // namespace mobirel::video
