#pragma once

// What the fuzz targets and the regression test do with one input: everything the
// program does with an AVI file's bytes, bounded so that one input costs little.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "video/FfmpegAviLibrary.h"
#include "video/RiffReader.h"
#include "video/VideoImport.h"

namespace mobirel::fuzzing {

// Frames decoded per input: enough to pass the first pictures, a drop and a seek back.
inline constexpr std::int32_t kFramesPerInput = 6;

namespace detail {

inline bool SameHeader(const video::RiffVideoHeader& a, const video::RiffVideoHeader& b) {
  return a.streamIndex == b.streamIndex && a.fccType == b.fccType && a.fccHandler == b.fccHandler &&
         a.dwScale == b.dwScale && a.dwRate == b.dwRate && a.dwStart == b.dwStart &&
         a.dwLength == b.dwLength && a.rcFrame.left == b.rcFrame.left &&
         a.rcFrame.top == b.rcFrame.top && a.rcFrame.right == b.rcFrame.right &&
         a.rcFrame.bottom == b.rcFrame.bottom && a.biWidth == b.biWidth &&
         a.biHeight == b.biHeight && a.biBitCount == b.biBitCount &&
         a.biCompression == b.biCompression;
}

// The bytes as a file: an anonymous one in memory, reached through its path.
inline std::optional<video::RiffReadResult> ReadAsFile(std::span<const std::uint8_t> bytes) {
  const int fd = memfd_create("riff-input", MFD_CLOEXEC);
  if (fd < 0)
    return std::nullopt;
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n <= 0)
      break;
    written += static_cast<std::size_t>(n);
  }
  std::optional<video::RiffReadResult> result;
  if (written == bytes.size())
    result = video::ReadFirstVideoHeaderFromFile("/proc/self/fd/" + std::to_string(fd));
  close(fd);
  return result;
}

}  // namespace detail

// Reads the headers from the bytes in memory and from the same bytes as a file; false
// when the two readings differ.
[[nodiscard]] inline bool ReadHeaders(std::span<const std::uint8_t> bytes) {
  const video::RiffReadResult result = video::ReadFirstVideoHeader(bytes);
  if (result.ok()) {
    (void)video::EffectiveFrameRect(result.header);
    (void)video::ToStreamInfo(result.header);
  }
  const std::optional<video::RiffReadResult> fromFile = detail::ReadAsFile(bytes);
  return !fromFile ||
         (fromFile->status == result.status && detail::SameHeader(fromFile->header, result.header));
}

// Opens the bytes as the import opens a file, asks the format the import asks for and
// decodes the first positions, one of them twice (the chooser's preview asks for the
// first frame again after the import has moved on), then the last position.
inline void OpenAndDecode(std::span<const std::uint8_t> bytes) {
  video::FfmpegAviLibrary library;
  std::unique_ptr<video::AviFile> file;
  if (library.OpenMemory(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), file) != 0)
    return;
  (void)file->Info();
  std::unique_ptr<video::AviStream> stream;
  if (file->GetStream(stream) != 0 || !stream)
    return;
  const std::int32_t start = stream->Start();
  const std::int32_t length = stream->Length();
  video::AviStreamInfo info;
  if (start < 0 || length < 0 || stream->Info(info) != 0)
    return;
  const auto requested = video::RequestedFormat(info.rcFrame);
  if (!requested)
    return;
  std::unique_ptr<video::AviFrames> frames = stream->GetFrameOpen(*requested);
  if (!frames)
    return;
  const std::int32_t count = length < kFramesPerInput ? length : kFramesPerInput;
  volatile std::uint8_t sink = 0;
  const auto touch = [&sink](std::span<const std::uint8_t> frame) {
    if (!frame.empty())
      sink = sink ^ frame.front() ^ frame.back();
  };
  for (std::int32_t k = 0; k < count; ++k)
    touch(frames->GetFrame(start + k));
  if (count > 1)
    touch(frames->GetFrame(start));
  if (length > count)
    touch(frames->GetFrame(start + length - 1));
  // Positions outside the stream deliver nothing and must not be read.
  touch(frames->GetFrame(start - 1));
  touch(frames->GetFrame(start + length));
}

}  // namespace mobirel::fuzzing
