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
};

// "Choix Avi": lets the user choose an AVI file, writes every frame of its first video
// stream as a bitmap file in the images folder and reads the frame rate. Failures are
// told through the context's Dialogs once the AVI handles are released, before this
// returns.
[[nodiscard]] ImportedVideo ImportVideo(const ImportContext& context);

}  // namespace mobirel::video
