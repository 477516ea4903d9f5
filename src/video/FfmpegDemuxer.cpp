/*
 * Opens a container from a file or from shared bytes and hands out the resulting format context.
 * For memory, FFmpeg calls back into ReadMemory and SeekMemory, which move one cursor over the
 * bytes; for a path it uses its own file protocol. Interrupted is polled during blocking work and
 * compares the clock with deadline_, which Open and FindStreamInfo set before their FFmpeg call
 * and lift after it.
 */
#include "video/FfmpegDemuxer.h"

#include <algorithm>
#include <cstring>

namespace mobirel::video {
namespace {
constexpr int kIoBufferBytes = 64 * 1024;
}

FfmpegDemuxer::~FfmpegDemuxer() = default;

int FfmpegDemuxer::ReadMemory(void* opaque, std::uint8_t* buffer, int size) {
  auto& cursor = *static_cast<MemoryCursor*>(opaque);
  const auto total = std::int64_t(cursor.bytes->size());
  if (size <= 0 || cursor.position >= total)
    return AVERROR_EOF;
  // The last read may be short: 100000 bytes asked for in blocks of 65536 give 65536, then 34464,
  // then AVERROR_EOF.
  const int count = int(std::min<std::int64_t>(size, total - cursor.position));
  std::memcpy(buffer, cursor.bytes->data() + cursor.position, std::size_t(count));
  cursor.position += count;
  return count;
}

std::int64_t FfmpegDemuxer::SeekMemory(void* opaque, std::int64_t offset, int whence) {
  auto& cursor = *static_cast<MemoryCursor*>(opaque);
  const auto total = std::int64_t(cursor.bytes->size());
  std::int64_t target = 0;
  // AVSEEK_FORCE is a flag FFmpeg may add to whence; it is masked off so that the cases still
  // match.
  switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
      return total;
    case SEEK_SET:
      target = offset;
      break;
    case SEEK_CUR:
      target = cursor.position + offset;
      break;
    case SEEK_END:
      target = total + offset;
      break;
    default:
      return AVERROR(EINVAL);
  }
  // Seeking exactly to the end is allowed, and the next read then reports the end of the file.
  if (target < 0 || target > total)
    return AVERROR(EINVAL);
  cursor.position = target;
  return target;
}

int FfmpegDemuxer::Interrupted(void* opaque) {
  const auto& demuxer = *static_cast<const FfmpegDemuxer*>(opaque);
  return std::chrono::steady_clock::now() > demuxer.deadline_ ? 1 : 0;
}

int FfmpegDemuxer::Open(const VideoSource& source, std::unique_ptr<FfmpegDemuxer>& demuxer,
                        ContainerChoice choice) {
  demuxer.reset();
  if (source.memory == nullptr && source.path.empty())
    return AVERROR(ENOENT);
  std::unique_ptr<FfmpegDemuxer> opened(new FfmpegDemuxer());
  // Until it is opened the context is only allocated, and is freed as such.
  std::unique_ptr<AVFormatContext, UnopenedFormatContextDeleter> format(avformat_alloc_context());
  if (format == nullptr)
    return AVERROR(ENOMEM);
  // FFmpeg keeps this raw pointer, and below the cursor's address too. Both stay valid because the
  // demuxer lives on the heap and only its unique_ptr moves.
  format->interrupt_callback = AVIOInterruptCB{&FfmpegDemuxer::Interrupted, opened.get()};
  // The path always goes through the file protocol: "file:" makes FFmpeg take the rest
  // literally, whatever characters it holds.
  std::string url;
  if (source.memory != nullptr) {
    opened->cursor_.bytes = source.memory;
    std::unique_ptr<unsigned char, BufferDeleter> buffer(
        static_cast<unsigned char*>(av_malloc(kIoBufferBytes)));
    if (buffer == nullptr)
      return AVERROR(ENOMEM);
    opened->io_.reset(avio_alloc_context(buffer.get(), kIoBufferBytes, 0, &opened->cursor_,
                                         &FfmpegDemuxer::ReadMemory, nullptr,
                                         &FfmpegDemuxer::SeekMemory));
    if (opened->io_ == nullptr)
      return AVERROR(ENOMEM);
    buffer.release();  // now owned by the I/O context
    format->pb = opened->io_.get();
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
  } else {
    url = "file:" + source.path;
  }

  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  const bool aviOnly = choice == ContainerChoice::AviOnly;
  // FFmpeg refuses, before reading any header, a recognised demuxer not on this list.
  av_dict_set(&options, "format_whitelist", aviOnly ? "avi" : kRecognisedDemuxers, 0);
  DictionaryPtr leftOptions(options);
  opened->deadline_ = std::chrono::steady_clock::now() + kOpenTimeLimit;
  // On failure FFmpeg frees the context itself; the custom I/O goes with opened.
  AVFormatContext* context = format.release();
  // avformat_open_input frees the dictionary it is given and leaves the unused options in its
  // place, so the handle gives its pointer up for the call and takes the new one back.
  options = leftOptions.release();
  const int result = avformat_open_input(&context, url.c_str(),
                                         aviOnly ? av_find_input_format("avi") : nullptr, &options);
  leftOptions.reset(options);
  // With the deadline at the clock's maximum, Interrupted returns 0 and later reads are not cut
  // short.
  opened->deadline_ = std::chrono::steady_clock::time_point::max();
  if (result < 0)
    return result;
  opened->format_.reset(context);
  demuxer = std::move(opened);
  return 0;
}

int FfmpegDemuxer::FindStreamInfo() {
  if (format_ == nullptr)
    return AVERROR(EINVAL);
  deadline_ = std::chrono::steady_clock::now() + kOpenTimeLimit;
  const int result = avformat_find_stream_info(format_.get(), nullptr);
  deadline_ = std::chrono::steady_clock::time_point::max();
  return result < 0 ? result : 0;
}

std::int64_t FfmpegDemuxer::Size() const {
  if (cursor_.bytes != nullptr)
    return std::int64_t(cursor_.bytes->size());
  if (format_ == nullptr || format_->pb == nullptr)
    return -1;
  const std::int64_t size = avio_size(format_->pb);
  return size < 0 ? -1 : size;
}

}  // namespace mobirel::video
