#include "video/VideoOpener.h"

#include <QFile>

#include "video/AviPictureSequence.h"
#include "video/FfmpegLog.h"
#include "video/FfmpegTimedVideo.h"
#include "video/ImportMessages.h"

namespace mobirel::video {
namespace {

std::string EncodedPath(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

// FFmpeg's readers, for a file that is no AVI by its content.
SequenceOpening OpenTimed(const QString& path, const SequenceOptions& options) {
  TimedVideoOptions timed;
  timed.fitBox = options.fitBox;
  timed.rowsOnRequest = options.rowsOnRequest;
  std::unique_ptr<FfmpegTimedVideo> video;
  const int opened = FfmpegTimedVideo::Open(VideoSource{EncodedPath(path), nullptr}, timed, video);
  if (opened == AVERROR_DECODER_NOT_FOUND)
    return SequenceFailure{OpeningFailureKind::NoDecoder, false, {}, std::nullopt, std::nullopt};
  if (opened != 0 || !video)
    return SequenceFailure{OpeningFailureKind::FileError, false,
                           FaultOfUnreadableVideo(path, opened), std::nullopt, std::nullopt};
  return std::unique_ptr<PictureSequence>(std::move(video));
}

}  // namespace

BitmapInfoHeader FittedFormat(const BitmapInfoHeader& full, const std::optional<PixelSize>& box) {
  if (!box)
    return full;
  const PixelSize fitted = FittedSize(PixelSize{full.biWidth, full.biHeight}, *box);
  if (fitted.width == full.biWidth && fitted.height == full.biHeight)
    return full;
  BitmapInfoHeader header = full;
  header.biWidth = fitted.width;
  header.biHeight = fitted.height;
  header.biSizeImage = static_cast<std::uint32_t>(PackedRowBytes(fitted.width) * fitted.height);
  return header;
}

SequenceOpening OpenPictureSequence(AviLibrary& library, const QString& path,
                                    const SequenceOptions& options) {
  KeepFfmpegQuietUnlessShown();
  VideoOpening opening = OpenVideo(library, EncodedPath(path), OpeningDepth::PictureFormat);
  if (const auto* failure = std::get_if<OpeningFailure>(&opening)) {
    if (failure->kind == OpeningFailureKind::FileError && !IsAviByContent(path))
      return OpenTimed(path, options);
    std::optional<VideoFault> fault;
    if (failure->kind == OpeningFailureKind::FileError)
      fault = FaultOfUnreadableVideo(path);
    return SequenceFailure{failure->kind, true, fault, std::nullopt, std::nullopt};
  }
  OpenedVideo& video = std::get<OpenedVideo>(opening);
  video.requested = FittedFormat(*video.requested, options.fitBox);
  if (!OpenFrames(video))
    return SequenceFailure{OpeningFailureKind::NoDecoder,
                           true,
                           {},
                           DescribeAvi(video),
                           PixelSize{video.requested->biWidth, video.requested->biHeight}};
  return std::unique_ptr<PictureSequence>(
      std::make_unique<AviPictureSequence>(std::move(video), options.leadingPosition));
}

std::optional<VideoDescription> DescribeVideo(AviLibrary& library, const QString& path) {
  KeepFfmpegQuietUnlessShown();
  const VideoOpening opening = OpenVideo(library, EncodedPath(path), OpeningDepth::StreamFacts);
  if (const auto* video = std::get_if<OpenedVideo>(&opening))
    return DescribeAvi(*video);
  if (IsAviByContent(path))
    return std::nullopt;
  std::unique_ptr<FfmpegTimedVideo> video;
  if (FfmpegTimedVideo::Open(VideoSource{EncodedPath(path), nullptr}, {}, video) != 0)
    return std::nullopt;
  return video->Description();
}

QString NoDecoderMessage(bool avi) {
  if (avi)
    return kNoDecoderMessage;
  return kNoDecoderVideoMessage;
}

}  // namespace mobirel::video
