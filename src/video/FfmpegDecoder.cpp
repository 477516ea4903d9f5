/*
 * Allocates a codec context, copies the stream's parameters into it, sets time base and threads,
 * then opens it; the caller's handle is filled only after every step succeeded.
 */
#include "video/FfmpegDecoder.h"

namespace mobirel::video {

int OpenDecoder(const AVCodec& codec, const AVCodecParameters& parameters, AVRational timebase,
                int threads, CodecContextPtr& decoder) {
  CodecContextPtr opened(avcodec_alloc_context3(&codec));
  decoder.reset();
  if (opened == nullptr)
    return AVERROR(ENOMEM);
  if (const int result = avcodec_parameters_to_context(opened.get(), &parameters); result < 0)
    return result;
  opened->pkt_timebase = timebase;
  // avcodec_open2 sets up the threads, so these fields have to be filled before it.
  opened->thread_count = threads;
  if (threads != 1)
    opened->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
  if (const int result = avcodec_open2(opened.get(), &codec, nullptr); result < 0)
    return result;
  decoder = std::move(opened);
  return 0;
}

}  // namespace mobirel::video
