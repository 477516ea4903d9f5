#pragma once

// Clips like the ones phones film, made at test time by make-phone-clip (a disc falling
// with a known g, in MP4, QuickTime or WebM, some with a display rotation or uneven
// timestamps), and what FFmpeg's own tools say of them: each picture's time, and each
// picture decoded, turned upright and converted to bgr24 by the ffmpeg command line.

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace mobirel::testing {

// The fall drawn in a clip, in pixels of the upright picture, y downwards: the disc's
// centre is at (x0, y0 + g * pixelsPerMetre * t² / 2) at time t.
struct PhoneFall {
  double x0 = 0;
  double y0 = 0;
  double pixelsPerMetre = 0;
  double g = 0;
  double radius = 0;
};

struct PhoneClip {
  QString path;
  PhoneFall fall;
};

// The disc's colour in every clip.
inline const QColor kPhoneDisc{230, 80, 40};

// Writes the clip of that kind (see tests/support/make-phone-clip) into folder; nullopt,
// with the script's complaint printed on stderr, when it cannot be made.
[[nodiscard]] std::optional<PhoneClip> MakePhoneClip(const QString& folder, const QString& kind);

// ffprobe's best_effort_timestamp_time of every picture of the first video stream, in
// seconds as the file stores them; nullopt with the reason in complaint.
[[nodiscard]] std::optional<std::vector<double>> FfprobePictureTimes(const QString& path,
                                                                     QString& complaint);

// One entry of ffprobe's -show_streams for the first video stream, e.g. "avg_frame_rate";
// empty when ffprobe fails.
[[nodiscard]] QString FfprobeStreamEntry(const QString& path, const QString& entry);

// Writes every picture of the first video stream as ffmpeg's command line delivers it
// (display rotation applied, its bicubic scaler, bgr24, none repeated or left out for
// timestamps), after the extra filters when not empty (e.g. "scale=320:180:flags=area"),
// as folder/1.bmp, folder/2.bmp...; the number of pictures, or nullopt with the reason.
[[nodiscard]] std::optional<int> FfmpegBmpPictures(const QString& path, const QString& filters,
                                                   const QString& folder, QString& complaint);

// Picture k (from 0) of those FfmpegBmpPictures wrote, as Format_RGB888; null when absent.
[[nodiscard]] QImage FfmpegBmpPicture(const QString& folder, int k);

// Centre of the disc of colour `disc` on a plain background of `background`: the mean of
// the pixel centres, each weighted by how far its green channel has gone from the
// background's towards the disc's, so that pixels a coder blended at the edge count for
// their share. nullopt when no pixel shows the disc.
[[nodiscard]] std::optional<QPointF> DiscCentre(const QImage& picture, QColor disc,
                                                QColor background);

// The coefficients c0, c1, c2 of the least-squares parabola c0 + c1 t + c2 t² through the
// points; nullopt when fewer than three distinct times.
[[nodiscard]] std::optional<std::vector<double>> QuadraticFit(const std::vector<double>& times,
                                                              const std::vector<double>& values);

}  // namespace mobirel::testing
