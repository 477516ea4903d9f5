#pragma once

#include <QImage>
#include <QLocale>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "video/AviLibrary.h"
#include "video/OpenFileDialog.h"
#include "video/PictureGeometry.h"

class QFileDialog;

namespace mobirel::video {

// What the chooser's preview shows of a video file: the video's own description (see
// VideoDescription) and its first picture.
struct VideoSummary {
  QImage firstFrame;  // null when the first picture cannot be decoded
  // The upright size, the positions the file announces (0 when it does not say) and the
  // stored rate (0 when unknown).
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t frameCount = 0;
  double frameRate = 0.0;
  // "AVI", "MP4/MOV" or "Matroska/WebM", from the content; and the decoder's short name.
  QString container;
  QString codec;
};

// Reads the summary of path's first video stream through the import's own opening, so
// that AVI comes first and every other container the import reads follows. Only the
// first picture is asked for, upright and fitted into `fitBox` when one is given. A video
// no decoder delivers is described without its picture; empty when the file cannot be
// read as a video.
[[nodiscard]] std::optional<VideoSummary> ReadVideoSummary(
    AviLibrary& library, const QString& path, const std::optional<PixelSize>& fitBox = {});

// A packed 24-bit bitmap (video/PackedBitmap.h) as an image; null when the bytes do not
// hold the whole image its header describes.
[[nodiscard]] QImage PackedFrameToImage(std::span<const std::uint8_t> packed);

// The Qt name filter of a pair: its description then its patterns in parentheses, each
// pattern listed as given and in lower and upper case, since cameras write ".AVI".
[[nodiscard]] QString QtNameFilter(const FilterPair& pair);

// The 1-based index of the request's filter that the dialog says was chosen, by its whole
// Qt filter or by its caption as the list shows it; 1 when none matches.
[[nodiscard]] std::int32_t ChosenFilterIndex(const OpenFileRequest& request,
                                             const QString& selected);

// The preview's text for a summary, in French.
[[nodiscard]] QString SummaryText(const VideoSummary& summary);

// The capture rate the preview's "Cadence réelle de prise de vue (images/s)" box asks for:
// the typed text read in `locale` (or leniently), when it is a rate within
// ranges::CaptureRateInRange (core/InputRanges.h) other than the file's own rate as the box
// first showed it; empty otherwise.
[[nodiscard]] std::optional<double> TypedCaptureRate(const QString& typed, double fileRate,
                                                     const QLocale& locale);

// The readout the preview's "Lecture du capteur (ms)" box asks for: the typed text read in
// `locale` (or leniently), when it is a positive number within ranges::ReadoutInRange;
// empty (no readout) for an empty box, 0, a negative number, one past the range or a text
// that is no number.
[[nodiscard]] std::optional<double> TypedReadout(const QString& typed, const QLocale& locale);

// Qt's own (non-native) open-file dialog, with a side pane that previews the selected
// video: its first frame, its size, frame count, frame rate, container and codec, and a
// box for the rate it was really filmed at (a slow-motion clip), and one for the readout
// of the phone's sensor.
class QtOpenFileDialog final : public OpenFileDialog {
 public:
  explicit QtOpenFileDialog(AviLibrary& library) : library_(library) {}

  std::optional<OpenFileAnswer> AskForVideo(const OpenFileRequest& request) override;

  // The dialog set up for a request, not yet shown.
  [[nodiscard]] std::unique_ptr<QFileDialog> CreateDialog(const OpenFileRequest& request);

 private:
  AviLibrary& library_;
};

}  // namespace mobirel::video
