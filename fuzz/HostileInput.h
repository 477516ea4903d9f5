#pragma once

// What the fuzz targets and the regression test do with one input: everything the
// program does with an AVI file's bytes, bounded so that one input costs little.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "video/FfmpegAviLibrary.h"
#include "video/RiffReader.h"
#include "video/VideoImport.h"

namespace mobirel::fuzzing {

// Frames decoded per input: enough to pass the first pictures, a drop and a seek back.
inline constexpr std::int32_t kFramesPerInput = 6;

inline void ReadHeaders(std::span<const std::uint8_t> bytes) {
  const video::RiffReadResult result = video::ReadFirstVideoHeader(bytes);
  if (result.ok()) {
    (void)video::EffectiveFrameRect(result.header);
    (void)video::ToStreamInfo(result.header);
  }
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
