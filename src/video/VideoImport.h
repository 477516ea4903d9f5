#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "core/Dialogs.h"
#include "core/TrackingState.h"
#include "video/AviLibrary.h"
#include "video/OpenFileDialog.h"

class QWidget;

namespace mobirel::video {

// The rate used when the stream header gives none.
inline constexpr double kFallbackFrameRate = 20.0;
// Frame positions must fit the 16-bit frame count: 0 .. kFramePositionLimit - 1.
inline constexpr std::int32_t kFramePositionLimit = 32767;

struct FrameRateReading {
  double FrameRate = 0.0;
  double RawFrameRate = 0.0;
  bool FrameRateForced = false;
};

// Frames per second from the stream header: dwRate / dwScale when both are positive (as
// 32-bit signed values), otherwise the fallback rate, marked as forced. RawFrameRate is
// dwRate as read.
[[nodiscard]] FrameRateReading ReadFrameRate(const AviStreamInfo& info);

// The uncompressed 24-bit bottom-up format asked of the decoder for a frame rectangle;
// empty when the rectangle is empty, inverted or wider or higher than kMaxFrameSide, so
// that such a frame is refused before any file is written.
[[nodiscard]] std::optional<BitmapInfoHeader> RequestedFormat(const FrameRect& rect);

// "Images/<n>.bmp": the file of frame n in the images folder (which ends with '/').
[[nodiscard]] QString FrameImagePath(const QString& imagesFolder, std::int32_t n);

// The window side of the import's end steps.
class ImportHost {
 public:
  virtual ~ImportHost() = default;
  virtual void SetScrollMaximum(std::int16_t maximum) = 0;
  // Runs the scroll bar's change handler when the value changes.
  virtual void SetScrollValue(std::int16_t value) = 0;
  // Shows the file of frame 0 as the main window's picture.
  virtual void ShowFrameZero() = 0;
  // Told the file the user chose, before it is read; not told when the choice is cancelled.
  virtual void VideoChosen(const QString& path) { (void)path; }
};

// Told how many of the frames have been handled; false when the user cancelled.
using ImportProgress = std::function<bool(std::int32_t done, std::int32_t total)>;

struct ImportContext {
  TrackingState& state;
  AviLibrary& library;
  OpenFileDialog& fileDialog;
  Dialogs& dialogs;
  ImportHost& host;
  // The folder of the frame images, ending with '/'.
  QString imagesFolder;
  // Owner of the file chooser; null for none.
  QWidget* owner = nullptr;
  // May be empty: no progress display and no cancel.
  ImportProgress progress;
};

// "Choix Avi": lets the user choose an AVI file, writes every frame of its first video
// stream as a bitmap file in the images folder, reads the frame rate, then, whatever
// happened, sets the frame count and scroll range, shows frame 0 and marks a video as
// loaded. Failures are told through the context's Dialogs once the AVI handles are
// released.
void ImportVideo(ImportContext& context);

}  // namespace mobirel::video
