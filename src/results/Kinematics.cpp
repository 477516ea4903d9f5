#include "results/Kinematics.h"

#include <algorithm>
#include <cmath>

#include "core/NumberText.h"
#include "core/ShownPicture.h"
#include "results/Computed.h"
#include "results/MissingFrames.h"
#include "results/ReadoutTimes.h"

namespace mobirel::results {

namespace {

bool IsFinitePositive(double value) {
  return std::isfinite(value) && value > 0.0;
}

bool IsUsableDistance(std::optional<double> value) {
  return value && std::isfinite(*value) && *value != 0.0;
}

// The frame offsets of the first n entries from `origin`, when they increase strictly;
// the row offsets otherwise.
std::vector<int> FrameOffsets(const Trajectory& trajectory, std::size_t n, int origin) {
  std::vector<int> offsets(n);
  bool increasing = true;
  for (std::size_t i = 0; i < n; ++i) {
    offsets[i] = trajectory[i].frame - origin;
    if (i > 0 && offsets[i] <= offsets[i - 1])
      increasing = false;
  }
  if (!increasing) {
    for (std::size_t i = 0; i < n; ++i)
      offsets[i] = static_cast<int>(i);
  }
  return offsets;
}

// The times of the first n entries counted in frames at `frameRate` from `origin`.
std::vector<double> FrameCountTimes(const Trajectory& trajectory, std::size_t n, double frameRate,
                                    int origin) {
  const std::vector<int> offsets = FrameOffsets(trajectory, n, origin);
  std::vector<double> times(n);
  for (std::size_t i = 0; i < n; ++i)
    times[i] = offsets[i] / frameRate;
  return times;
}

// The times of the first n entries as the video gives them, from the time of `origin`.
std::vector<double> PresentationTimes(const Trajectory& trajectory, std::size_t n,
                                      const std::vector<double>& positionTimes, int origin) {
  std::vector<double> times(n);
  if (n == 0)
    return times;
  const double start = positionTimes[static_cast<std::size_t>(origin)];
  for (std::size_t i = 0; i < n; ++i)
    times[i] = positionTimes[static_cast<std::size_t>(trajectory[i].frame)] - start;
  return times;
}

// The frame the times count from: the measurement's time origin when it lies where the
// times can count from it (within the video's times when those are used), else the first
// entry's frame.
int TimeOriginFrame(const Measurement& measurement, bool positionTimes) {
  const Trajectory& trajectory = measurement.points.front().trajectory;
  const int first = trajectory.empty() ? 0 : trajectory.front().frame;
  if (!measurement.timeOrigin)
    return first;
  const int origin = *measurement.timeOrigin;
  if (positionTimes &&
      (origin < 0 || origin >= static_cast<std::int64_t>(measurement.timing.positionTimes.size())))
    return first;
  return origin;
}

// The time column of the first n entries, slow motion included, before any readout.
std::vector<double> PictureTimes(const Measurement& measurement, std::size_t n, double frameRate) {
  const Trajectory& trajectory = measurement.points.front().trajectory;
  const bool positionTimes = UsesPositionTimes(trajectory, measurement.timing);
  const int origin = TimeOriginFrame(measurement, positionTimes);
  std::vector<double> times =
      positionTimes ? PresentationTimes(trajectory, n, measurement.timing.positionTimes, origin)
                    : FrameCountTimes(trajectory, n, frameRate, origin);
  if (const std::optional<double> factor = SlowMotionFactor(measurement.timing)) {
    for (double& time : times)
      time *= *factor;
  }
  return times;
}

// The time column of the first n entries: the pictures' times, each moved by its
// position's row on the sensor when a readout corrects them.
std::vector<double> EntryTimes(const Measurement& measurement,
                               const std::vector<double>& pictures) {
  const Trajectory& trajectory = measurement.points.front().trajectory;
  const std::size_t n = pictures.size();
  // The readout is real time: it is added to the times once they are real.
  if (const std::optional<double> readout = ReadoutCorrection(measurement)) {
    std::vector<double> rows(n);
    for (std::size_t i = 0; i < n; ++i) {
      const FinePoint at = PositionOf(trajectory[i]);
      rows[i] = StoredRow(*measurement.shown, at.x - measurement.shownOrigin.x,
                          at.y - measurement.shownOrigin.y);
    }
    return ReadoutTimes(pictures, rows, measurement.shown->stored.height, *readout);
  }
  return pictures;
}

// The time and position columns of every entry, at most kMaxPoints of them: a
// trajectory never holds more, and no row beyond them is ever written.
std::vector<KinematicsRow> PositionRows(const Measurement& measurement, double frameRate,
                                        double pixelsPerMetre, const FrameOfReference& frame) {
  const Trajectory& trajectory = measurement.points.front().trajectory;
  const std::size_t n = std::min(trajectory.size(), static_cast<std::size_t>(kMaxPoints));
  const std::vector<double> pictures = PictureTimes(measurement, n, frameRate);
  const std::vector<double> times = EntryTimes(measurement, pictures);
  std::vector<KinematicsRow> rows(n);
  for (std::size_t i = 0; i < n; ++i) {
    KinematicsRow& row = rows[i];
    const FinePoint point = PositionOf(trajectory[i]);
    row.time = times[i];
    row.pictureTime = pictures[i];
    row.x = point.x;
    row.y = point.y;
    const FramePosition metres = ToFrame(frame, {point.x, point.y}, pixelsPerMetre);
    row.xMetres = metres.x;
    row.yMetres = metres.y;
    // A position put right by hand is the user's, never the tracker's doubt.
    row.corrected = trajectory[i].corrected;
    row.doubtful = trajectory[i].doubtful && !row.corrected;
    row.frame = trajectory[i].frame;
  }
  return rows;
}

// The velocity and acceleration columns, where the sheet has their formulas.
void AddDifferences(std::vector<KinematicsRow>& rows) {
  const int n = static_cast<int>(rows.size());
  // Entry i sits at index i - 1; velocities for 1 < i < N, accelerations for 2 < i < N - 1.
  for (int i = 2; i < n; ++i) {
    const KinematicsRow& before = rows[static_cast<std::size_t>(i - 2)];
    const KinematicsRow& after = rows[static_cast<std::size_t>(i)];
    KinematicsRow& row = rows[static_cast<std::size_t>(i - 1)];
    row.vx =
        CentralDifference(Operand(after.xMetres), Operand(before.xMetres), after.time, before.time);
    row.vy =
        CentralDifference(Operand(after.yMetres), Operand(before.yMetres), after.time, before.time);
  }
  for (int i = 3; i < n - 1; ++i) {
    const KinematicsRow& before = rows[static_cast<std::size_t>(i - 2)];
    const KinematicsRow& after = rows[static_cast<std::size_t>(i)];
    KinematicsRow& row = rows[static_cast<std::size_t>(i - 1)];
    row.ax = CentralDifference(*after.vx, *before.vx, after.time, before.time);
    row.ay = CentralDifference(*after.vy, *before.vy, after.time, before.time);
  }
}

// Appends `note` to `notes`, a space between them.
void AddNote(QString& notes, const QString& note) {
  if (!notes.isEmpty())
    notes += QLatin1Char(' ');
  notes += note;
}

}  // namespace

double ScaleLength(const ScalePoints& scale) {
  // Differences of two 16-bit values always fit 32 bits: 32767 - (-32768) included.
  const std::int32_t dx = std::int32_t{scale.p1.x} - std::int32_t{scale.p2.x};
  const std::int32_t dy = std::int32_t{scale.p1.y} - std::int32_t{scale.p2.y};
  return std::pow(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy, 0.5);
}

double DistanceInMetres(const ExportInputs& inputs) {
  const std::optional<double> typed = ReadLocaleNumber(inputs.distanceText, inputs.locale);
  if (IsUsableDistance(typed))
    return *typed;
  if (IsUsableDistance(inputs.confirmedDistance))
    return inputs.confirmedDistance;
  return 1.0;
}

double PixelsPerMetre(double scaleLength, double distanceInMetres) {
  const double quotient = scaleLength / distanceInMetres;
  return quotient == 0.0 ? 1.0 : quotient;
}

double UsableFrameRate(double frameRate) {
  return frameRate == 0.0 ? 1.0 : frameRate;
}

QString CaptureRateNoteText(double captureRate) {
  return QStringLiteral("Cadence de prise de vue saisie : %1 images/s.")
      .arg(DisplayNumber(captureRate, 15, QLocale(QLocale::French, QLocale::France)));
}

QString ReducedFramesNoteText(FrameSize reducedTo) {
  return QStringLiteral("Images réduites à %1 × %2 pixels pour l'affichage.")
      .arg(reducedTo.width)
      .arg(reducedTo.height);
}

std::optional<double> SlowMotionFactor(const FrameTiming& timing) {
  if (!timing.captureRate || !IsFinitePositive(*timing.captureRate) ||
      !IsFinitePositive(timing.frameRate))
    return std::nullopt;
  return timing.frameRate / *timing.captureRate;
}

std::optional<double> ReadoutCorrection(const Measurement& measurement) {
  const std::optional<double> readout = measurement.timing.readout;
  if (!readout || !CorrectsForReadout(*readout) || !measurement.shown ||
      measurement.shown->stored.height <= 0)
    return std::nullopt;
  return readout;
}

bool UsesPositionTimes(const Trajectory& trajectory, const FrameTiming& timing) {
  // One frame outside the video's times leaves no common origin for the others' times:
  // the whole trajectory then counts frames at the rate, as for a video without times.
  if (timing.positionTimes.empty())
    return false;
  const auto count = static_cast<std::int64_t>(timing.positionTimes.size());
  const std::size_t n = std::min(trajectory.size(), static_cast<std::size_t>(kMaxPoints));
  return std::all_of(
      trajectory.begin(), trajectory.begin() + static_cast<std::ptrdiff_t>(n),
      [count](const TrackedPoint& point) { return point.frame >= 0 && point.frame < count; });
}

namespace {

// To the hundredth: a value already rounded so comes back the same.
double ToHundredth(double value) {
  const double rounded = std::round(value * 100.0) / 100.0;
  return std::isfinite(rounded) ? rounded : value;
}

}  // namespace

FinePoint PositionOf(const TrackedPoint& point) {
  const FinePoint centre = CentreOf(point);
  return {ToHundredth(centre.x), ToHundredth(centre.y)};
}

QString DoubtfulPointsNoteText(int count) {
  return QStringLiteral("%1 points douteux").arg(count);
}

int DoubtfulPoints(const Trajectory& trajectory) {
  const std::size_t n = std::min(trajectory.size(), static_cast<std::size_t>(kMaxPoints));
  return static_cast<int>(
      std::count_if(trajectory.begin(), trajectory.begin() + static_cast<std::ptrdiff_t>(n),
                    [](const TrackedPoint& point) { return point.doubtful && !point.corrected; }));
}

QString CorrectedPointsNoteText(int count) {
  return QStringLiteral("%1 points corrigés").arg(count);
}

int CorrectedPoints(const Trajectory& trajectory) {
  const std::size_t n = std::min(trajectory.size(), static_cast<std::size_t>(kMaxPoints));
  return static_cast<int>(std::count_if(trajectory.begin(),
                                        trajectory.begin() + static_cast<std::ptrdiff_t>(n),
                                        [](const TrackedPoint& point) { return point.corrected; }));
}

std::optional<double> UsableMass(const Measurement& measurement, int point) {
  if (point < 0 || static_cast<std::size_t>(point) >= measurement.points.size())
    return std::nullopt;
  const double mass = measurement.points[static_cast<std::size_t>(point)].mass;
  if (!IsFinitePositive(mass))
    return std::nullopt;
  return mass;
}

QString FrameNotes(const Measurement& measurement) {
  const FrameTiming& timing = measurement.timing;
  QString notes;
  if (timing.frameRateForced)
    AddNote(notes, kFrameRateNoteText);
  if (timing.variableRate && UsesPositionTimes(measurement.points.front().trajectory, timing))
    AddNote(notes, kVariableRateNoteText);
  if (SlowMotionFactor(timing))
    AddNote(notes, CaptureRateNoteText(*timing.captureRate));
  if (const std::optional<double> readout = ReadoutCorrection(measurement))
    AddNote(notes, ReadoutNoteText(*readout));
  if (measurement.reducedTo)
    AddNote(notes, ReducedFramesNoteText(*measurement.reducedTo));
  if (const int doubtful = DoubtfulPoints(measurement.points.front().trajectory); doubtful > 0)
    AddNote(notes, DoubtfulPointsNoteText(doubtful));
  if (const int corrected = CorrectedPoints(measurement.points.front().trajectory); corrected > 0)
    AddNote(notes, CorrectedPointsNoteText(corrected));
  if (const QString frame = FrameNoteText(FrameOf(measurement.frame)); !frame.isEmpty())
    AddNote(notes, frame);
  if (measurement.videoEndsAt)
    AddNote(notes, VideoEndsNoteText(*measurement.videoEndsAt));
  if (measurement.analysed) {
    const int missing = MissingFrameCount(
        FramesWithout(measurement.points.front().trajectory, *measurement.analysed));
    if (missing > 0)
      AddNote(notes, MissingFramesNoteText(missing));
  }
  return notes;
}

Kinematics ComputeKinematics(const Measurement& measurement, const ExportInputs& inputs) {
  Kinematics result;
  result.note = FrameNotes(measurement);
  result.frameRate = UsableFrameRate(measurement.timing.frameRate);
  result.pixelsPerMetre = PixelsPerMetre(ScaleLength(measurement.scale), DistanceInMetres(inputs));
  result.frame = FrameOf(measurement.frame);
  result.mass = UsableMass(measurement, 0);
  result.rows = PositionRows(measurement, result.frameRate, result.pixelsPerMetre, result.frame);
  AddDifferences(result.rows);
  return result;
}

}  // namespace mobirel::results
