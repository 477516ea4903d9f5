#include "video/VideoOpener.h"

#include <QFile>
#include <array>
#include <optional>
#include <utility>

#include "video/AviPictureSequence.h"
#include "video/FfmpegLog.h"
#include "video/FfmpegTimedVideo.h"
#include "video/ImportMessages.h"

namespace mobirel::video {
namespace {

std::string EncodedPath(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

// One reader of the list: what it makes of a file, or nothing when the file is not of its
// kind, the next reader then trying it.
struct Reader {
  std::optional<SequenceOpening> (*open)(AviLibrary& library, const QString& path,
                                         const SequenceOptions& options);
  // The description, or empty when the reader takes the file but cannot describe it.
  std::optional<std::optional<VideoDescription>> (*describe)(AviLibrary& library,
                                                             const QString& path);
};

// AVI through `library`: a file the library opens, or one that begins as AVI does whatever
// the library makes of it. Any other file the library refuses is passed on.
std::optional<SequenceOpening> OpenAvi(AviLibrary& library, const QString& path,
                                       const SequenceOptions& options) {
  VideoOpening opening = OpenVideo(library, EncodedPath(path), OpeningDepth::PictureFormat);
  if (const auto* failure = std::get_if<OpeningFailure>(&opening)) {
    if (failure->kind == OpeningFailureKind::FileError && !IsAviByContent(path))
      return std::nullopt;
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

std::optional<std::optional<VideoDescription>> DescribeAviFile(AviLibrary& library,
                                                               const QString& path) {
  const VideoOpening opening = OpenVideo(library, EncodedPath(path), OpeningDepth::StreamFacts);
  if (const auto* video = std::get_if<OpenedVideo>(&opening))
    return DescribeAvi(*video);
  if (IsAviByContent(path))
    return std::optional<VideoDescription>{};
  return std::nullopt;
}

// FFmpeg's readers, for every container: the last of the list, they take any file.
std::optional<SequenceOpening> OpenTimed(AviLibrary& /*library*/, const QString& path,
                                         const SequenceOptions& options) {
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

std::optional<std::optional<VideoDescription>> DescribeTimed(AviLibrary& /*library*/,
                                                             const QString& path) {
  std::unique_ptr<FfmpegTimedVideo> video;
  if (FfmpegTimedVideo::Open(VideoSource{EncodedPath(path), nullptr}, {}, video) != 0)
    return std::optional<VideoDescription>{};
  return video->Description();
}

// The readers in the order they are tried: AVI by its content first, then FFmpeg's
// containers.
constexpr std::array<Reader, 2> kReaders{{
    {OpenAvi, DescribeAviFile},
    {OpenTimed, DescribeTimed},
}};

}  // namespace

BitmapInfoHeader FittedFormat(const BitmapInfoHeader& full, const std::optional<PixelSize>& box) {
  if (!box)
    return full;
  const PixelSize fitted = FittedSize(PixelSize{full.biWidth, full.biHeight}, *box);
  if (fitted.width == full.biWidth && fitted.height == full.biHeight)
    return full;
  // The copy keeps the other fields of full, so biSizeImage has to be recomputed along with the
  // width and height.
  BitmapInfoHeader header = full;
  header.biWidth = fitted.width;
  header.biHeight = fitted.height;
  header.biSizeImage = static_cast<std::uint32_t>(PackedRowBytes(fitted.width) * fitted.height);
  return header;
}

SequenceOpening OpenPictureSequence(AviLibrary& library, const QString& path,
                                    const SequenceOptions& options) {
  KeepFfmpegQuietUnlessShown();
  for (const Reader& reader : kReaders) {
    if (std::optional<SequenceOpening> opening = reader.open(library, path, options))
      return std::move(*opening);
  }
  // Not reached: the last reader takes every file.
  return SequenceFailure{OpeningFailureKind::FileError, false, FaultOfUnreadableVideo(path),
                         std::nullopt, std::nullopt};
}

std::optional<VideoDescription> DescribeVideo(AviLibrary& library, const QString& path) {
  KeepFfmpegQuietUnlessShown();
  for (const Reader& reader : kReaders) {
    if (std::optional<std::optional<VideoDescription>> description = reader.describe(library, path))
      return *description;
  }
  return std::nullopt;
}

QString NoDecoderMessage(bool avi) {
  if (avi)
    return kNoDecoderMessage;
  return kNoDecoderVideoMessage;
}

}  // namespace mobirel::video
