#pragma once

// Owning handles for the FFmpeg objects the AVI layer uses: each one is released by the
// function FFmpeg provides for it, whatever path leaves the scope.

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

namespace mobirel::video {

struct FormatContextDeleter {
  void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
// A context from avformat_alloc_context that was never opened.
struct UnopenedFormatContextDeleter {
  void operator()(AVFormatContext* context) const { avformat_free_context(context); }
};
struct BufferDeleter {
  void operator()(void* buffer) const { av_free(buffer); }
};
struct CodecContextDeleter {
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameDeleter {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketDeleter {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct SwsContextDeleter {
  void operator()(SwsContext* context) const { sws_freeContext(context); }
};
// A custom I/O context owns its buffer, which FFmpeg may have replaced since allocation.
struct IoContextDeleter {
  void operator()(AVIOContext* io) const {
    if (io != nullptr)
      av_freep(&io->buffer);
    avio_context_free(&io);
  }
};
struct DictionaryDeleter {
  void operator()(AVDictionary* dictionary) const { av_dict_free(&dictionary); }
};

using FormatContextPtr = std::unique_ptr<AVFormatContext, FormatContextDeleter>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;
using SwsContextPtr = std::unique_ptr<SwsContext, SwsContextDeleter>;
using IoContextPtr = std::unique_ptr<AVIOContext, IoContextDeleter>;
using DictionaryPtr = std::unique_ptr<AVDictionary, DictionaryDeleter>;

}  // namespace mobirel::video
