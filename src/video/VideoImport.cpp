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

// A run and the rate it read, when it read the file that far.
struct FileResult {
  RunResult run;
  std::optional<FrameTiming> timing;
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
FileResult ImportFile(const ImportContext& context, const QString& path) {
  VideoOpening opening = OpenVideo(context.library, QFile::encodeName(path).toStdString(),
                                   OpeningDepth::FrameExtraction);
  if (const auto* failure = std::get_if<OpeningFailure>(&opening))
    return {RunResult{0, FailureMessage(failure->kind, path)}, failure->timing};
  const OpenedVideo& video = std::get<OpenedVideo>(opening);
  return {ExtractFrames(*video.frames, video.positions, context.imagesFolder, context.progress),
          video.timing};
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

ImportedVideo ImportVideo(const ImportContext& context) {
  ImportedVideo imported;
  VideoFileChooser chooser(context.fileDialog);
  chooser.SetOwner(context.owner);
  chooser.SetFilter(kAviFilter);
  chooser.SetTitle(kChooserTitle);
  QString filename;
  QString fileTitle;
  if (!chooser.ChooseWithPreview(filename, fileTitle))
    return imported;
  imported.path = filename;
  const FileResult result = ImportFile(context, filename);
  imported.frameCount = FrameCount(result.run.frameCounter);
  imported.timing = result.timing;
  if (result.run.message)
    context.dialogs.Message(*result.run.message, MessageIcon::Information);
  return imported;
}

}  // namespace mobirel::video
