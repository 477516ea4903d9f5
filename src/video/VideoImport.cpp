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
#include "video/FrameTiming.h"
#include "video/ImportMessages.h"
#include "video/PictureGeometry.h"
#include "video/VideoFileChooser.h"
#include "video/VideoOpener.h"

namespace mobirel::video {

namespace {

// How far a run got, and the message to show once the AVI handles are released.
struct RunResult {
  std::int32_t frameCounter = 0;
  std::optional<QString> message;
  // The first position a video cut short could not give.
  std::optional<std::int32_t> endsAt{};
};

// A run and the rate it read, when it read the file that far.
struct FileResult {
  RunResult run;
  std::optional<FrameTiming> timing;
  std::optional<FrameSize> reducedTo;
  std::optional<ShownPicture> shown{};
};

// What one import of a chosen file works with besides the context.
struct FileRequest {
  QString path;
  std::optional<double> captureRate;
  const FreeSpaceQuery& freeSpace;
};

QString WithPath(const QString& text, const QString& path) {
  return text + QLatin1Char('\n') + QDir::toNativeSeparators(path);
}

// The folder is tested before every file, so a folder deleted mid-import comes back.
bool EnsureFolder(const QString& folder) {
  return QDir(folder).exists() || QDir().mkpath(folder);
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
  return WithPath(DiskSpaceMessage(needed, *free), folder);
}

// The frame loop: writes every position the sequence delivers as its frame image, each as
// soon as it comes, so that one picture is held at a time, and keeps its time. The count
// is the position after the last one written: frames 0 .. count - 1 are the video's
// (those before an AVI stream's start included, as they always were).
struct WrittenRun {
  RunResult run;
  std::vector<double> times;
};

// Told of the progress of the positions read so far; false once the user cancelled.
class ProgressOfPositions {
 public:
  ProgressOfPositions(const ImportProgress& progress, std::int64_t start, std::int64_t expected)
      : progress_(progress), start_(start), expected_(expected) {}

  // Position n has been read (written, or waiting for the first picture); each is told
  // once.
  [[nodiscard]] bool Read(std::int64_t n) {
    const std::int64_t done = n - start_ + 1;
    if (!progress_ || done <= told_)
      return !cancelled_;
    told_ = done;
    const auto total = std::clamp<std::int64_t>(expected_, done, kFramePositionLimit);
    cancelled_ = !progress_(static_cast<std::int32_t>(done), static_cast<std::int32_t>(total));
    return !cancelled_;
  }
  [[nodiscard]] bool Cancelled() const { return cancelled_; }

 private:
  const ImportProgress& progress_;
  std::int64_t start_ = 0;
  std::int64_t expected_ = 0;
  std::int64_t told_ = 0;
  bool cancelled_ = false;
};

WrittenRun WritePositions(PictureSequence& sequence, const QString& folder,
                          ProgressOfPositions& progress, const QString& videoPath) {
  const VideoDescription& description = sequence.Description();
  WrittenRun result;
  result.run.frameCounter = description.start < kFramePositionLimit ? description.start : 0;
  BmpFrameWriter writer;
  SequencePicture picture;
  NextPicture next = NextPicture::End;
  while ((next = sequence.Next(picture)) == NextPicture::Delivered) {
    const auto n = static_cast<std::int32_t>(picture.position);
    if (picture.position >= kFramePositionLimit) {
      result.run.message = kTooManyFramesMessage;
      return result;
    }
    const QString path = FrameImagePath(folder, n);
    if (!writer.TakePackedBitmap(picture.bitmap)) {
      result.run = {n, WithPath(kWriteErrorMessage, path)};
      return result;
    }
    // A folder that cannot be made shows in the write's own reason.
    (void)EnsureFolder(folder);
    if (const FileOutcome written = writer.WriteToFile(path); !written) {
      // The frame counted is the last whole one: this image is not in place.
      result.run = {n, WithPath(kWriteErrorMessage, path) + QStringLiteral(" : ") +
                           written.Reason() + QLatin1Char('.')};
      return result;
    }
    result.times.push_back(picture.seconds);
    result.run.frameCounter = n + 1;
    if (!progress.Read(n))
      return result;
  }
  if (progress.Cancelled())
    return result;
  // A file cut short: what it holds is imported, and where it ends is said once.
  if (const std::optional<std::int64_t> cut = sequence.CutShortAt()) {
    if (result.times.empty()) {
      result.run = {0, FileErrorMessage(videoPath, VideoFault::Incomplete)};
    } else {
      result.run.endsAt = static_cast<std::int32_t>(*cut);
      result.run.message = CutShortMessage(*cut);
    }
    return result;
  }
  if (result.times.empty() && next == NextPicture::Failed)
    result.run = {0, NoDecoderMessage(description.container == ContainerKind::Avi)};
  else if (description.cut && description.exactCount)
    result.run.message = kTooManyFramesMessage;
  return result;
}

// The message an opening failure ends the import with; none for a silent end.
std::optional<QString> FailureMessage(const SequenceFailure& failure, const QString& path) {
  switch (failure.kind) {
    case OpeningFailureKind::FileError:
      return FileErrorMessage(path, failure.fault);
    case OpeningFailureKind::SilentEnd:
      return std::nullopt;
    case OpeningFailureKind::NoDecoder:
      return NoDecoderMessage(failure.avi);
  }
  return std::nullopt;
}

// Steps from opening the file to the end of the frame loop. The sequence is a local of
// this function, so its handles are released before the caller shows any message. The
// rate is known once the video could be described, whatever happens next.
FileResult ImportFile(const ImportContext& context, const FileRequest& request) {
  // Known once the video is described; positions waiting for the first picture are told
  // as they are read, so that a long run of them can be cancelled.
  std::optional<ProgressOfPositions> progress;
  SequenceOptions options{context.fitBox, false, {}};
  options.leadingPosition = [&progress](std::int64_t n) { return !progress || progress->Read(n); };
  SequenceOpening opening = OpenPictureSequence(context.library, request.path, options);
  if (const auto* failure = std::get_if<SequenceFailure>(&opening)) {
    FileResult result{RunResult{0, FailureMessage(*failure, request.path)}, std::nullopt,
                      std::nullopt};
    if (failure->description) {
      result.timing = TimingOf(*failure->description, {}, request.captureRate);
      if (failure->pictureSize && *failure->pictureSize != failure->description->upright)
        result.reducedTo = *failure->pictureSize;
      if (failure->pictureSize)
        result.shown = ShownPictureOf(*failure->description, *failure->pictureSize);
    }
    return result;
  }
  PictureSequence& sequence = *std::get<std::unique_ptr<PictureSequence>>(opening);
  const VideoDescription& description = sequence.Description();
  const PixelSize size = sequence.PictureSize();
  std::optional<FrameSize> reducedTo;
  if (size != description.upright)
    reducedTo = size;
  if (auto shortage = DiskSpaceShortage(size, ExpectedPositions(description), context.imagesFolder,
                                        request.freeSpace))
    return {RunResult{0, std::move(shortage)}, TimingOf(description, {}, request.captureRate),
            reducedTo, ShownPictureOf(description, size)};
  progress.emplace(context.progress, description.start, ExpectedPositions(description));
  WrittenRun written = WritePositions(sequence, context.imagesFolder, *progress, request.path);
  return {written.run, TimingOf(description, std::move(written.times), request.captureRate),
          reducedTo, ShownPictureOf(description, size)};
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
  imported.shown = result.shown;
  imported.videoEndsAt = result.run.endsAt;
  // The readout is the phone's, typed with the file; the times are corrected at the export.
  if (imported.timing)
    imported.timing->readout = chooser.Readout();
  if (result.run.message)
    context.dialogs.Message(*result.run.message, MessageIcon::Information);
  return imported;
}

}  // namespace mobirel::video
