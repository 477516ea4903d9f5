#include "video/VideoOpening.h"

#include <QDir>
#include <QFile>
#include <algorithm>

#include "video/FfmpegTimedVideo.h"
#include "video/ImportMessages.h"

namespace mobirel::video {

namespace {

OpeningFailure Failed(OpeningFailureKind kind) {
  return OpeningFailure{kind, std::nullopt};
}

// The steps up to the stream's information, shared by every depth.
VideoOpening OpenStreamFacts(AviLibrary& library, const std::string& encodedPath) {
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
  video.requested = RequestedFormat(video.info.rcFrame);
  video.timing = ReadFrameRate(video.info);
  video.positions = PositionsThatFit(video.start, video.length);
  return video;
}

// The AVI stream's description, from its stored header.
VideoDescription DescribeAvi(const OpenedVideo& video) {
  VideoDescription description;
  const FrameRect& rect = video.info.rcFrame;
  description.width = static_cast<std::int32_t>(rect.right) - rect.left;
  description.height = static_cast<std::int32_t>(rect.bottom) - rect.top;
  description.frameCount = video.length;
  description.frameRate = video.timing.frameRate;
  description.rateNumerator = video.info.dwRate;
  description.rateDenominator = video.info.dwScale;
  description.container = QStringLiteral("AVI");
  description.codec = QString::fromStdString(video.info.codec);
  return description;
}

// The family of containers an FFmpeg demuxer name belongs to.
QString ContainerFamily(const std::string& demuxer) {
  if (demuxer.find("matroska") != std::string::npos)
    return QStringLiteral("Matroska/WebM");
  if (demuxer.find("avi") != std::string::npos)
    return QStringLiteral("AVI");
  return QStringLiteral("MP4/MOV");
}

std::optional<VideoDescription> DescribeTimed(const QString& path) {
  std::unique_ptr<FfmpegTimedVideo> video;
  if (FfmpegTimedVideo::Open(VideoSource{QFile::encodeName(path).toStdString(), nullptr}, {},
                             video) != 0)
    return std::nullopt;
  const VideoFacts& facts = video->Facts();
  VideoDescription description;
  description.width = facts.upright.width;
  description.height = facts.upright.height;
  description.frameCount = facts.pictureCount;
  description.rateNumerator = facts.frameRate.numerator;
  description.rateDenominator = facts.frameRate.denominator;
  if (facts.frameRate.numerator > 0 && facts.frameRate.denominator > 0)
    description.frameRate = double(facts.frameRate.numerator) / facts.frameRate.denominator;
  description.container = ContainerFamily(facts.container);
  description.codec = QString::fromStdString(facts.codec);
  description.rotation = facts.orientation.rotation;
  description.mirrored = facts.orientation.mirrored;
  description.durationSeconds = facts.durationSeconds;
  return description;
}

}  // namespace

bool IsAviByContent(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  const QByteArray head = file.read(12);
  return head.size() == 12 && head.startsWith("RIFF") && head.mid(8, 4) == "AVI ";
}

std::optional<VideoDescription> DescribeVideo(AviLibrary& library, const QString& path) {
  const VideoOpening opening =
      OpenVideo(library, QFile::encodeName(path).toStdString(), OpeningDepth::StreamFacts);
  if (const auto* video = std::get_if<OpenedVideo>(&opening))
    return DescribeAvi(*video);
  if (IsAviByContent(path))
    return std::nullopt;
  return DescribeTimed(path);
}

FrameTiming ReadFrameRate(const AviStreamInfo& info) {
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

QString FileErrorMessage(const QString& path) {
  return kFileErrorMessage + QLatin1Char('\n') + QDir::toNativeSeparators(path);
}

}  // namespace mobirel::video
