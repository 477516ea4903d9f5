#pragma once

// The one opening of an FFmpeg decoder for a stream, shared by both readers and the pool
// of intra-only decoders.

#include "video/FfmpegHandles.h"

namespace mobirel::video {

// Every core FFmpeg sees, on whole pictures and on slices of one.
inline constexpr int kAllCores = 0;

// Opens `codec` for a stream of `parameters` whose packets count time in `timebase`, on
// `threads` threads (kAllCores, or a count). 0 with decoder set, or a negative AVERROR
// code with decoder empty.
[[nodiscard]] int OpenDecoder(const AVCodec& codec, const AVCodecParameters& parameters,
                              AVRational timebase, int threads, CodecContextPtr& decoder);

}  // namespace mobirel::video
