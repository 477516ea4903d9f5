#include "video/VideoImport.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <memory>

#include "core/Int16.h"
#include "video/BmpFrameWriter.h"
#include "video/ImportMessages.h"
#include "video/VideoFileChooser.h"

namespace mobirel::video {

namespace {

// How far a run got, and the message to show once the AVI handles are released.
struct RunResult {
  std::int32_t frameCounter = 0;
  std::optional<QString> message;
};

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
RunResult ExtractFrames(AviFrames& frames, std::int32_t start, std::int32_t length,
                        const QString& folder, const ImportProgress& progress) {
  const std::int64_t wantedEnd = static_cast<std::int64_t>(start) + length;
  if (start >= kFramePositionLimit && wantedEnd > kFramePositionLimit)
    return {0, kTooManyFramesMessage};
  const auto end =
      static_cast<std::int32_t>(std::min<std::int64_t>(wantedEnd, kFramePositionLimit));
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
  if (wantedEnd > end)
    return {end, kTooManyFramesMessage};
  return {end, std::nullopt};
}

// Steps from opening the file to the end of the frame loop. The handles are locals of
// this function, declared in order of acquisition, so they are released in reverse order
// before the caller shows any message.
RunResult ImportFile(ImportContext& context, const QString& path) {
  const RunResult fileError{0, WithPath(kFileErrorMessage, path)};

  std::unique_ptr<AviFile> file;
  std::unique_ptr<AviStream> stream;
  std::unique_ptr<AviFrames> frames;

  if (context.library.Open(QFile::encodeName(path).toStdString(), file) != 0 || !file)
    return fileError;
  if (file->GetStream(stream) != 0 || !stream)
    return fileError;
  const std::int32_t start = stream->Start();
  if (start < 0)
    return {};
  const std::int32_t length = stream->Length();
  if (length < 0)
    return {};
  if (file->Info() != 0)
    return fileError;
  AviStreamInfo info;
  if (stream->Info(info) != 0)
    return fileError;
  const std::optional<BitmapInfoHeader> requested = RequestedFormat(info.rcFrame);
  if (!requested)
    return fileError;

  const FrameRateReading rate = ReadFrameRate(info);
  context.state.FrameRate = rate.FrameRate;
  context.state.RawFrameRate = rate.RawFrameRate;
  context.state.FrameRateForced = rate.FrameRateForced;

  frames = stream->GetFrameOpen(*requested);
  if (!frames)
    return {0, kNoDecoderMessage};
  return ExtractFrames(*frames, start, length, context.imagesFolder, context.progress);
}

void RunEndSteps(ImportContext& context, std::int32_t frameCounter) {
  TrackingState& state = context.state;
  if (!StoreInt16(state.FrameCount, frameCounter))
    state.FrameCount = 0;  // the frame loop never counts past the 16-bit range
  context.host.SetScrollMaximum(static_cast<std::int16_t>(state.FrameCount - 1));
  context.host.SetScrollValue(0);
  context.host.ShowFrameZero();
  state.VideoLoaded = true;
}

}  // namespace

FrameRateReading ReadFrameRate(const AviStreamInfo& info) {
  const auto rate = static_cast<std::int32_t>(info.dwRate);
  const auto scale = static_cast<std::int32_t>(info.dwScale);
  FrameRateReading reading;
  reading.RawFrameRate = static_cast<double>(rate);
  if (rate > 0 && scale > 0) {
    reading.FrameRate = static_cast<double>(rate) / static_cast<double>(scale);
  } else {
    reading.FrameRate = kFallbackFrameRate;
    reading.FrameRateForced = true;
  }
  return reading;
}

std::optional<BitmapInfoHeader> RequestedFormat(const FrameRect& rect) {
  const std::int32_t width = static_cast<std::int32_t>(rect.right) - rect.left;
  const std::int32_t height = static_cast<std::int32_t>(rect.bottom) - rect.top;
  if (width < 1 || height < 1 || width > kMaxFrameSide || height > kMaxFrameSide)
    return std::nullopt;
  const std::int64_t rowBytes = (static_cast<std::int64_t>(width) * 3 + 3) & ~std::int64_t{3};
  const std::int64_t imageSize = rowBytes * height;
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

QString FrameImagePath(const QString& imagesFolder, std::int32_t n) {
  return imagesFolder + QString::number(n) + QStringLiteral(".bmp");
}

void ImportVideo(ImportContext& context) {
  std::int32_t frameCounter = 0;
  {
    VideoFileChooser chooser(context.fileDialog);
    chooser.SetOwner(context.owner);
    chooser.SetFilter(kAviFilter);
    chooser.SetTitle(kChooserTitle);
    QString filename;
    QString fileTitle;
    if (chooser.ChooseWithPreview(filename, fileTitle)) {
      context.host.VideoChosen(filename);
      const RunResult result = ImportFile(context, filename);
      frameCounter = result.frameCounter;
      if (result.message)
        context.dialogs.Message(*result.message, MessageIcon::Information);
    }
  }
  RunEndSteps(context, frameCounter);
}

}  // namespace mobirel::video
