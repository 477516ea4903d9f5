#pragma once

#include <QLocale>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/Measurement.h"
#include "results/Computed.h"
#include "results/FrameOfReference.h"

namespace mobirel::results {

// The fixed French texts of the results.
inline const QString kTitleText = QStringLiteral("Données issues de du logiciel Mobirel");
inline const QString kFrameRateNoteText =
    QStringLiteral("Fréquence d'image non accessible pour cette vidéo (est forcée à 20Hz)");
inline const QString kVariableRateNoteText =
    QStringLiteral("Cadence variable : les temps sont ceux de la vidéo.");
// The headers of the results' columns, time first.
inline const std::array<QString, 9> kHeaderTexts = {QStringLiteral("Temps(s)"),
                                                    QStringLiteral("Position x(pixels)"),
                                                    QStringLiteral("Position y (pixels)"),
                                                    QStringLiteral("Position x(m)"),
                                                    QStringLiteral("Position y (m)"),
                                                    QStringLiteral("Vx(m/s)"),
                                                    QStringLiteral("Vy (m/s)"),
                                                    QStringLiteral("Ax(m/s²)"),
                                                    QStringLiteral("Ay (m/s²)")};

// The remarks column, only when some row is doubtful or corrected: its header and the
// text of a doubtful row and of a row put right by hand.
inline const QString kRemarkHeaderText = QStringLiteral("Remarque");
inline const QString kDoubtfulText = QStringLiteral("douteux");
inline const QString kCorrectedText = QStringLiteral("corrigé");

// What the export reads besides the measurement: the distance box of the scale dialog
// as it stands, the last distance confirmed with "Ok", and the locale the box is written in.
struct ExportInputs {
  QString distanceText = QStringLiteral("1");
  double confirmedDistance = 1.0;
  QLocale locale;
};

// One data row: a trajectory entry. The velocities are central differences over the rows
// before and after, the accelerations those of the velocities: empty on the rows that
// lack a neighbour to take them from (velocities on the first and last row,
// accelerations on the first two and last two).
struct KinematicsRow {
  double time = 0.0;
  // The time of the row's picture: `time` before a readout moves it by the position's row
  // on the sensor; the same for every point seen in that picture.
  double pictureTime = 0.0;
  // The position in screen pixels: the marker's measured centre to the hundredth of a
  // pixel, or the whole pixel of a position known no finer (PositionOf).
  double x = 0.0;
  double y = 0.0;
  double xMetres = 0.0;
  double yMetres = 0.0;
  std::optional<Computed> vx;
  std::optional<Computed> vy;
  std::optional<Computed> ax;
  std::optional<Computed> ay;
  // The tracker kept this position but found it out of line with the motion before it.
  bool doubtful = false;
  // The user put this position right by hand.
  bool corrected = false;
  // The video frame the position was found in.
  std::int16_t frame = 0;
};

// Everything the results show, computed once and written by every output.
struct Kinematics {
  // What the results' note says of the times, frames and positions (FrameNotes); empty
  // when nothing needs saying.
  QString note;
  double frameRate = 1.0;
  double pixelsPerMetre = 1.0;
  std::vector<KinematicsRow> rows;
  // The frame the metre columns are in (Measurement::frame); the screen's by default.
  FrameOfReference frame{};
  // The point's mass in kilograms when it has a usable one: its energies are then given.
  std::optional<double> mass{};
};

// Distance between the scale points P1 and P2 in screen pixels.
[[nodiscard]] double ScaleLength(const ScalePoints& scale);

// The distance in metres: the box's text read in the locale when it is a finite non-zero
// number, else the last confirmed distance when that one is, else 1.
[[nodiscard]] double DistanceInMetres(const ExportInputs& inputs);

// ScaleLength / distance; exactly 1 when that quotient is 0.
[[nodiscard]] double PixelsPerMetre(double scaleLength, double distanceInMetres);

// The rate the times are computed with: a rate of 0 counts as 1.
[[nodiscard]] double UsableFrameRate(double frameRate);

// "Cadence de prise de vue saisie : N images/s." with N in the French display form of
// numbers (comma decimal separator, no grouping, up to 15 significant digits).
[[nodiscard]] QString CaptureRateNoteText(double captureRate);

// "Images réduites à L × H pixels pour l'affichage."
[[nodiscard]] QString ReducedFramesNoteText(FrameSize reducedTo);

// "N points douteux": how many positions the tracker marked doubtful.
[[nodiscard]] QString DoubtfulPointsNoteText(int count);

// Where the results put a tracked point, in screen pixels: its measured centre rounded to
// the hundredth of a pixel, or its whole pixel when it has none (a hand correction stays
// where it was pressed).
[[nodiscard]] FinePoint PositionOf(const TrackedPoint& point);

// "N points corrigés": how many positions the user put right by hand.
[[nodiscard]] QString CorrectedPointsNoteText(int count);

// The positions of `trajectory` (within the kMaxPoints written) put there by hand.
[[nodiscard]] int CorrectedPoints(const Trajectory& trajectory);

// The positions of the trajectory (within the kMaxPoints written) marked doubtful and not
// put right by hand.
[[nodiscard]] int DoubtfulPoints(const Trajectory& trajectory);

// The factor every time is multiplied by for a slow-motion clip: frameRate / captureRate
// when a capture rate is given and both rates are finite and positive; empty otherwise,
// and the file's own times stand.
[[nodiscard]] std::optional<double> SlowMotionFactor(const FrameTiming& timing);

// The readout the times are corrected for (ReadoutTimes): the timing's readout when it is
// finite and not 0 and the measurement says on which picture its positions lie (a stored
// height above 0); empty otherwise, and the times are the pictures'.
[[nodiscard]] std::optional<double> ReadoutCorrection(const Measurement& measurement);

// Whether the times of `trajectory` are read from timing.positionTimes: there are some,
// and every entry's frame is one of their positions.
[[nodiscard]] bool UsesPositionTimes(const Trajectory& trajectory, const FrameTiming& timing);

// Point `point`'s (0 for point 1) mass (MeasuredPoint::mass) when it is finite and
// above 0; empty otherwise.
[[nodiscard]] std::optional<double> UsableMass(const Measurement& measurement, int point);

// The results' note: the notes that apply, in this order, joined by a space: the
// forced-rate note (kFrameRateNoteText), the variable-rate note when the times are the video's own,
// the capture rate when it scales the times, the readout when it corrects them (ReadoutNoteText),
// the reduced frame size, the count of doubtful positions and that of the corrected ones, the
// frame's words (FrameNoteText) when it is not the screen's, then where a video cut short ends
// (VideoEndsNoteText) and how many analysed frames have no row (MissingFramesNoteText,
// results/MissingFrames.h); empty for none.
[[nodiscard]] QString FrameNotes(const Measurement& measurement);

// The results of a measurement. When the video keeps each picture's time
// (UsesPositionTimes), an entry's time is its position's time minus the first entry's,
// or the time origin's (Measurement::timeOrigin) when that is one of the video's times.
// Otherwise times count video frames from the first tracked one, or the time origin, at
// the frame rate, so frames without a find leave a gap in time; when the recorded frame
// numbers do not increase strictly, times count rows instead; a frame rate of 0 counts as 1
// (UsableFrameRate). Either way the times are then multiplied by SlowMotionFactor when
// there is one, and then, with a ReadoutCorrection, each is moved by its position's row
// on the sensor (StoredRow of the position less shownOrigin) as ReadoutTimes says. The
// metre columns are the positions in the measurement's frame (ToFrame), the pixel columns
// the positions themselves (PositionOf), and the readout reads their rows from the same
// positions; the mass is point 1's (UsableMass).
[[nodiscard]] Kinematics ComputeKinematics(const Measurement& measurement,
                                           const ExportInputs& inputs);

}  // namespace mobirel::results
