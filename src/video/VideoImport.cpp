#include "video/VideoImport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/Int16.h"
#include "video/BmpFrameWriter.h"
#include "video/FfmpegTimedVideo.h"
#include "video/FrameTiming.h"
#include "video/ImportMessages.h"
#include "video/PictureGeometry.h"
#include "video/VideoFileChooser.h"

namespace mobirel::video {

namespace {

// How far a run got, and the message to show once the AVI handles are released.
struct RunResult {
  std::int32_t frameCounter = 0;
  std::optional<QString> message;
};

// A run and the rate it read, when it read the file that far.
struct FileResult {
  RunResult run;
  std::optional<FrameTiming> timing;
  std::optional<FrameSize> reducedTo;
};

// What one import of a chosen file works with besides the context.
struct FileRequest {
  QString path;
  std::optional<double> captureRate;
  const FreeSpaceQuery& freeSpace;
};

constexpr std::uint64_t kBytesPerMegabyte = 1024 * 1024;

QString WithPath(const QString& text, const QString& path) {
  return text + QLatin1Char('\n') + QDir::toNativeSeparators(path);
}

// The folder is tested before every file, so a folder deleted mid-import comes back.
bool EnsureFolder(const QString& folder) {
  return QDir(folder).exists() || QDir().mkpath(folder);
}

// Writes every position of [start, start + length), cut at the 16-bit frame count. A
// position whose picture cannot be delivered or is refused gets the nearest picture of
// this video (the previous one; the first one for leading positions), so no image of an
// earlier import stays inside the new range.
RunResult ExtractFrames(AviFrames& frames, const FramePositions& positions, const QString& folder,
                        const ImportProgress& progress) {
  const std::int32_t start = positions.start;
  const std::int32_t end = positions.end;
  if (start >= kFramePositionLimit && positions.cut)
    return {0, kTooManyFramesMessage};
  const std::int32_t total = end - start;

  BmpFrameWriter writer;
  bool holdsFrame = false;
  std::optional<std::int32_t> firstPending;  // leading positions awaiting a picture
  for (std::int32_t n = start; n < end; ++n) {
    const std::span<const std::uint8_t> packed = frames.GetFrame(n);
    if (!packed.empty() && writer.TakePackedBitmap(packed))
      holdsFrame = true;
    if (!holdsFrame) {
      if (!firstPending)
        firstPending = n;
    } else {
      for (std::int32_t p = firstPending.value_or(n); p <= n; ++p) {
        const QString path = FrameImagePath(folder, p);
        if (!EnsureFolder(folder) || !writer.WriteToFile(path))
          return {p, WithPath(kWriteErrorMessage, path)};
      }
      firstPending.reset();
    }
    if (progress && !progress(n - start + 1, total))
      return {firstPending.value_or(n + 1), std::nullopt};
  }
  if (total > 0 && !holdsFrame)
    return {0, kNoDecoderMessage};
  if (positions.cut)
    return {end, kTooManyFramesMessage};
  return {end, std::nullopt};
}

// kDiskSpaceMessage when `pictures` images of `size` need more than the folder's disk has
// free; none when they fit or the free space is unknown.
std::optional<QString> DiskSpaceShortage(PixelSize size, std::int64_t pictures,
                                         const QString& folder, const FreeSpaceQuery& freeSpace) {
  if (pictures <= 0 || !freeSpace)
    return std::nullopt;
  const std::optional<std::uint64_t> free = freeSpace(folder);
  const std::uint64_t needed = BmpFileBytes(size) * std::uint64_t(pictures);
  if (!free || needed <= *free)
    return std::nullopt;
  const std::uint64_t neededMegabytes = (needed + kBytesPerMegabyte - 1) / kBytesPerMegabyte;
  return WithPath(kDiskSpaceMessage.arg(neededMegabytes).arg(*free / kBytesPerMegabyte), folder);
}

// The AVI frame format asked of the decoder, fitted into the box when it is larger.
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

// The positions of a video with its own times: one per delivered picture, numbered from
// 0, each written as soon as it comes so that one picture is held at a time.
struct TimedRun {
  RunResult run;
  std::vector<double> times;
};

TimedRun ExtractPictures(TimedVideo& video, std::int64_t expected, const QString& folder,
                         const ImportProgress& progress) {
  TimedRun result;
  BmpFrameWriter writer;
  TimedPicture picture;
  NextPicture next = NextPicture::End;
  while ((next = video.Next(picture)) == NextPicture::Delivered) {
    const auto n = static_cast<std::int32_t>(result.times.size());
    if (n >= kFramePositionLimit) {
      result.run = {n, kTooManyFramesMessage};
      return result;
    }
    const QString path = FrameImagePath(folder, n);
    if (!writer.TakePackedBitmap(picture.bitmap) || !EnsureFolder(folder) ||
        !writer.WriteToFile(path)) {
      result.run = {n, WithPath(kWriteErrorMessage, path)};
      return result;
    }
    result.times.push_back(picture.seconds);
    const auto total =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(expected, n + 1, kFramePositionLimit));
    if (progress && !progress(n + 1, total)) {
      result.run = {n + 1, std::nullopt};
      return result;
    }
  }
  const auto count = static_cast<std::int32_t>(result.times.size());
  if (count == 0 && next == NextPicture::Failed)
    result.run = {0, kNoDecoderMessage};
  else
    result.run = {count, std::nullopt};
  return result;
}

// The pictures a video is expected to hold: the container's count, else its duration at
// its average rate; 0 when neither is known.
std::int64_t ExpectedPictures(const VideoFacts& facts) {
  if (facts.pictureCount)
    return *facts.pictureCount;
  if (facts.durationSeconds && facts.frameRate.numerator > 0 && facts.frameRate.denominator > 0)
    return static_cast<std::int64_t>(std::ceil(*facts.durationSeconds * facts.frameRate.numerator /
                                               facts.frameRate.denominator));
  return 0;
}

// The stream's average rate; without one, the rate its first and last times give.
double AverageRate(const VideoFacts& facts, const std::vector<double>& times) {
  if (facts.frameRate.numerator > 0 && facts.frameRate.denominator > 0)
    return double(facts.frameRate.numerator) / facts.frameRate.denominator;
  if (times.size() >= 2 && times.back() > times.front())
    return double(times.size() - 1) / (times.back() - times.front());
  return kFallbackFrameRate;
}

FrameTiming TimesOf(const VideoFacts& facts, std::vector<double> times,
                    std::optional<double> captureRate) {
  FrameTiming timing;
  timing.frameRate = AverageRate(facts, times);
  timing.frameRateForced = false;
  timing.variableRate = IsVariableRate(times, facts.timestampTick);
  timing.positionTimes = std::move(times);
  timing.captureRate = captureRate;
  return timing;
}

// A file that is no AVI by its content, read with its pictures' own times.
FileResult ImportTimedFile(const ImportContext& context, const FileRequest& request) {
  std::unique_ptr<FfmpegTimedVideo> video;
  const int opened =
      FfmpegTimedVideo::Open(VideoSource{QFile::encodeName(request.path).toStdString(), nullptr},
                             TimedVideoOptions{context.fitBox}, video);
  if (opened == AVERROR_DECODER_NOT_FOUND)
    return {RunResult{0, kNoDecoderMessage}, std::nullopt, std::nullopt};
  if (opened != 0 || !video)
    return {RunResult{0, FileErrorMessage(request.path)}, std::nullopt, std::nullopt};
  const VideoFacts& facts = video->Facts();
  const PixelSize size = video->PictureSize();
  std::optional<FrameSize> reducedTo;
  if (size != facts.upright)
    reducedTo = size;
  const std::int64_t expected = ExpectedPictures(facts);
  if (auto shortage = DiskSpaceShortage(size, std::min<std::int64_t>(expected, kFramePositionLimit),
                                        context.imagesFolder, request.freeSpace))
    return {RunResult{0, std::move(shortage)}, TimesOf(facts, {}, request.captureRate), reducedTo};
  TimedRun run = ExtractPictures(*video, expected, context.imagesFolder, context.progress);
  run.times.resize(std::size_t(run.run.frameCounter));
  return {run.run, TimesOf(facts, std::move(run.times), request.captureRate), reducedTo};
}

// The message an opening failure ends the import with; none for a silent end.
std::optional<QString> FailureMessage(OpeningFailureKind kind, const QString& path) {
  switch (kind) {
    case OpeningFailureKind::FileError:
      return FileErrorMessage(path);
    case OpeningFailureKind::SilentEnd:
      return std::nullopt;
    case OpeningFailureKind::NoDecoder:
      return kNoDecoderMessage;
  }
  return std::nullopt;
}

// Steps from opening the file to the end of the frame loop. The opened video is a local
// of this function, so its handles are released before the caller shows any message.
// The rate is known once the frame rectangle is usable, whatever happens next.
// Frames larger than the fitBox are asked of the decoder at the fitted size.
FileResult ImportFile(const ImportContext& context, const FileRequest& request) {
  VideoOpening opening = OpenVideo(context.library, QFile::encodeName(request.path).toStdString(),
                                   OpeningDepth::PictureFormat);
  if (const auto* failure = std::get_if<OpeningFailure>(&opening)) {
    if (failure->kind == OpeningFailureKind::FileError && !IsAviByContent(request.path))
      return ImportTimedFile(context, request);
    return {RunResult{0, FailureMessage(failure->kind, request.path)}, failure->timing,
            std::nullopt};
  }
  OpenedVideo& video = std::get<OpenedVideo>(opening);
  FrameTiming timing = video.timing;
  timing.captureRate = request.captureRate;
  const BitmapInfoHeader full = *video.requested;
  video.requested = FittedFormat(full, context.fitBox);
  std::optional<FrameSize> reducedTo;
  if (video.requested->biWidth != full.biWidth || video.requested->biHeight != full.biHeight)
    reducedTo = FrameSize{video.requested->biWidth, video.requested->biHeight};
  if (!OpenFrames(video))
    return {RunResult{0, kNoDecoderMessage}, timing, reducedTo};
  const PixelSize size{video.requested->biWidth, video.requested->biHeight};
  if (auto shortage = DiskSpaceShortage(size, video.positions.end - video.positions.start,
                                        context.imagesFolder, request.freeSpace))
    return {RunResult{0, std::move(shortage)}, timing, reducedTo};
  return {ExtractFrames(*video.frames, video.positions, context.imagesFolder, context.progress),
          timing, reducedTo};
}

// The frame loop never counts past the 16-bit range; 0 stands for a count that would.
std::int16_t FrameCount(std::int32_t frameCounter) {
  std::int16_t count = 0;
  if (!StoreInt16(count, frameCounter))
    count = 0;
  return count;
}

}  // namespace

QString FrameImagePath(const QString& imagesFolder, std::int32_t n) {
  return imagesFolder + QString::number(n) + QStringLiteral(".bmp");
}

std::optional<std::uint64_t> FreeSpaceOnDisk(const QString& folder) {
  QFileInfo existing(folder);
  while (!existing.exists() && !existing.isRoot() &&
         existing.absoluteFilePath() != existing.absolutePath())
    existing = QFileInfo(existing.absolutePath());
  const QStorageInfo storage(existing.absoluteFilePath());
  if (!storage.isValid() || !storage.isReady() || storage.bytesAvailable() < 0)
    return std::nullopt;
  return static_cast<std::uint64_t>(storage.bytesAvailable());
}

ImportedVideo ImportVideo(const ImportContext& context) {
  return ImportVideo(context, FreeSpaceOnDisk);
}

ImportedVideo ImportVideo(const ImportContext& context, const FreeSpaceQuery& freeSpace) {
  ImportedVideo imported;
  VideoFileChooser chooser(context.fileDialog);
  chooser.SetOwner(context.owner);
  chooser.SetFilter(kVideoFilter);
  chooser.SetTitle(kChooserTitle);
  QString filename;
  QString fileTitle;
  if (!chooser.ChooseWithPreview(filename, fileTitle))
    return imported;
  imported.path = filename;
  const FileResult result =
      ImportFile(context, FileRequest{filename, chooser.CaptureRate(), freeSpace});
  imported.frameCount = FrameCount(result.run.frameCounter);
  imported.timing = result.timing;
  imported.reducedTo = result.reducedTo;
  if (result.run.message)
    context.dialogs.Message(*result.run.message, MessageIcon::Information);
  return imported;
}

}  // namespace mobirel::video
