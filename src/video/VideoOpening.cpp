/*
 * Opens an AVI file step by step through the AVI layer, gathering handles and header facts in one
 * OpenedVideo, or ends with the kind of failure. OpenVideo runs the steps common to every depth,
 * then goes on only as far as the caller asked. A caller that stops at PictureFormat can still
 * replace the requested format, for a smaller picture say, before OpenFrames passes it to the
 * decoder.
 */
#include "video/VideoOpening.h"

#include <QDir>
#include <QFile>
#include <algorithm>

#include "video/ImportMessages.h"

namespace mobirel::video {

namespace {

OpeningFailure Failed(OpeningFailureKind kind) {
  return OpeningFailure{kind, std::nullopt};
}

// The steps up to the stream's information, shared by every depth.
VideoOpening OpenStreamFacts(AviLibrary& library, const std::string& encodedPath) {
  // Owns each handle as soon as it is taken, so every early return below releases what was opened,
  // the stream before the file.
  OpenedVideo video;
  if (library.Open(encodedPath, video.file) != 0 || !video.file)
    return Failed(OpeningFailureKind::FileError);
  if (video.file->GetStream(video.stream) != 0 || !video.stream)
    return Failed(OpeningFailureKind::FileError);
  video.start = video.stream->Start();
  if (video.start < 0)
    return Failed(OpeningFailureKind::SilentEnd);
  video.length = video.stream->Length();
  if (video.length < 0)
    return Failed(OpeningFailureKind::SilentEnd);
  if (video.file->Info() != 0)
    return Failed(OpeningFailureKind::FileError);
  if (video.stream->Info(video.info) != 0)
    return Failed(OpeningFailureKind::FileError);
  // An unusable rectangle leaves this empty without failing here: a stream can be described even
  // when its pictures cannot be requested.
  video.requested = RequestedFormat(video.info.rcFrame);
  video.timing = ReadFrameRate(video.info);
  video.positions = PositionsThatFit(video.start, video.length);
  return video;
}

}  // namespace

bool IsAviByContent(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  // Four bytes of "RIFF", four of size, four of form type; a shorter file fails the size test.
  const QByteArray head = file.read(12);
  return head.size() == 12 && head.startsWith("RIFF") && head.mid(8, 4) == "AVI ";
}

FrameTiming ReadFrameRate(const AviStreamInfo& info) {
  // A stored value above INT32_MAX turns negative here and so leads to the fallback rate. A rate
  // of 30000 with a scale of 1001 gives about 29.97.
  const auto rate = static_cast<std::int32_t>(info.dwRate);
  const auto scale = static_cast<std::int32_t>(info.dwScale);
  if (rate > 0 && scale > 0)
    return FrameTiming{
        static_cast<double>(rate) / static_cast<double>(scale), false, {}, false, std::nullopt};
  return FrameTiming{kFallbackFrameRate, true, {}, false, std::nullopt};
}

std::optional<BitmapInfoHeader> RequestedFormat(const FrameRect& rect) {
  const std::int32_t width = static_cast<std::int32_t>(rect.right) - rect.left;
  const std::int32_t height = static_cast<std::int32_t>(rect.bottom) - rect.top;
  if (width < 1 || height < 1 || width > kMaxFrameSide || height > kMaxFrameSide)
    return std::nullopt;
  const std::int64_t imageSize = PackedRowBytes(width) * height;
  if (imageSize > INT32_MAX)
    return std::nullopt;
  BitmapInfoHeader header;
  header.biSize = 40;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = 0;
  header.biSizeImage = static_cast<std::uint32_t>(imageSize);
  return header;
}

FramePositions PositionsThatFit(std::int32_t start, std::int32_t length) {
  // Summed in 64 bits because two large 32-bit values would overflow before the limit could be
  // applied.
  const std::int64_t wantedEnd = static_cast<std::int64_t>(start) + length;
  FramePositions positions;
  positions.start = start;
  positions.end = static_cast<std::int32_t>(std::min<std::int64_t>(wantedEnd, kFramePositionLimit));
  positions.cut = wantedEnd > kFramePositionLimit;
  return positions;
}

VideoOpening OpenVideo(AviLibrary& library, const std::string& encodedPath, OpeningDepth depth) {
  VideoOpening opening = OpenStreamFacts(library, encodedPath);
  auto* video = std::get_if<OpenedVideo>(&opening);
  if (video == nullptr || depth == OpeningDepth::StreamFacts)
    return opening;
  if (!video->requested)
    return Failed(OpeningFailureKind::FileError);
  // The rate was already read, so this failure carries it, unlike those made by Failed; the file
  // and stream are released on return.
  if (depth == OpeningDepth::FrameExtraction && !OpenFrames(*video))
    return OpeningFailure{OpeningFailureKind::NoDecoder, video->timing};
  return opening;
}

bool OpenFrames(OpenedVideo& video) {
  if (!video.requested)
    return false;
  video.frames = video.stream->GetFrameOpen(*video.requested);
  return video.frames != nullptr;
}

QString FileErrorMessage(const QString& path, std::optional<VideoFault> fault) {
  QString message = kFileErrorMessage + QLatin1Char('\n') + QDir::toNativeSeparators(path);
  if (fault)
    message += QStringLiteral(" : ") + VideoFaultText(*fault) + QLatin1Char('.');
  return message;
}

QString CutShortMessage(std::int64_t position) {
  return kCutShortMessage.arg(position);
}

}  // namespace mobirel::video
