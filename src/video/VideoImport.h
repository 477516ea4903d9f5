#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "core/Dialogs.h"
#include "core/Measurement.h"
#include "video/AviLibrary.h"
#include "video/OpenFileDialog.h"
#include "video/VideoOpening.h"

class QWidget;

namespace mobirel::video {

// "Images/<n>.bmp": the file of frame n in the images folder (which ends with '/').
[[nodiscard]] QString FrameImagePath(const QString& imagesFolder, std::int32_t n);

// Told how many of the frames have been handled; false when the user cancelled.
using ImportProgress = std::function<bool(std::int32_t done, std::int32_t total)>;

struct ImportContext {
  AviLibrary& library;
  OpenFileDialog& fileDialog;
  Dialogs& dialogs;
  // The folder of the frame images, ending with '/'.
  QString imagesFolder;
  // Owner of the file chooser; null for none.
  QWidget* owner = nullptr;
  // May be empty: no progress display and no cancel.
  ImportProgress progress;
  // The room the window shows frames in: frames wider or higher are imported scaled down
  // to fit, aspect ratio kept, with an area-averaging filter. Empty: full size.
  std::optional<FrameSize> fitBox;
};

// What an import leaves for the window's end steps, which follow whatever happened (the
// scroll range, frame 0 shown, a video marked as loaded).
struct ImportedVideo {
  // Positions 0 .. frameCount - 1 have their frame images; 0 after a cancelled choice.
  std::int16_t frameCount = 0;
  // The rate read from the stream header; empty when the file was not read that far, and
  // the rate of the previous import then stays.
  std::optional<FrameTiming> timing;
  // The file the user chose; empty when the choice was cancelled.
  QString path;
  // The size the frames were reduced to (fitBox); empty when they kept their own size.
  std::optional<FrameSize> reducedTo;
  // How the frame images were made from the stored pictures (rotation, reduction); empty
  // when the file was not read that far.
  std::optional<ShownPicture> shown{};
  // The first position a video cut short could not give; frames before it are imported.
  // Empty when the video was read to its end.
  std::optional<std::int32_t> videoEndsAt{};
};

// Bytes free on the disk that holds `folder` (which may not exist yet); empty when unknown,
// and the import then writes without checking.
using FreeSpaceQuery = std::function<std::optional<std::uint64_t>(const QString& folder)>;

// The free space QStorageInfo reports for the folder or its nearest existing parent.
[[nodiscard]] std::optional<std::uint64_t> FreeSpaceOnDisk(const QString& folder);

// "Choix Avi": lets the user choose a video (AVI, MP4/MOV/M4V/3GP, Matroska/WebM, told
// apart by their content), writes every frame of its first video stream as a bitmap file
// in the images folder, upright and fitted to fitBox, and reads the frame rate (AVI) or
// every picture's time (the others), with the capture rate and readout the chooser gave. AVI files
// keep their stored positions; the others number their pictures from 0 in presentation
// order. When the images would need more room than the folder's disk has, says so before
// writing any (kDiskSpaceMessage). Failures are
// told through the context's Dialogs once the AVI handles are released, before this
// returns.
[[nodiscard]] ImportedVideo ImportVideo(const ImportContext& context);
// The same with the free space asked of `freeSpace` instead of the disk (FreeSpaceOnDisk).
[[nodiscard]] ImportedVideo ImportVideo(const ImportContext& context,
                                        const FreeSpaceQuery& freeSpace);

}  // namespace mobirel::video
