/*
 * Finds the analysed frames on which a tracked point has no row and words them in French.
 * FramesWithout does the search, PointFramesWithout applies it to one point of a measurement, and
 * the message functions turn the resulting runs into text. Frame ranges include both ends, and a
 * range whose last is below its first is empty.
 */
#include "results/MissingFrames.h"

#include <QStringList>
#include <cstdint>

#include "results/PointsResults.h"

namespace mobirel::results {

namespace {

// The most runs a message names before "…".
constexpr std::size_t kRunsNamed = 3;

QString RunText(FrameRange run) {
  if (run.first == run.last)
    return QString::number(run.first);
  return QStringLiteral("%1 à %2").arg(run.first).arg(run.last);
}

QString Pictures(int count) {
  return count == 1 ? QStringLiteral("1 image") : QStringLiteral("%1 images").arg(count);
}

}  // namespace

FrameRange FramesGoneThrough(int first, int last, std::optional<int> endedAt) {
  if (last < first)
    return {};
  if (!endedAt || *endedAt > last)
    return {first, last};
  // An analysis of 10 to 20 that ended at 15 gives 10 to 14; one that ended at 10 gives 10 to 9,
  // which FramesWithout takes as empty.
  return {first, *endedAt - 1};
}

std::vector<FrameRange> FramesWithout(const Trajectory& trajectory, FrameRange analysed) {
  std::vector<FrameRange> runs;
  if (analysed.last < analysed.first)
    return runs;
  // Widened before subtracting, so that far-apart ends cannot overflow an int.
  const auto size = static_cast<std::size_t>(std::int64_t{analysed.last} - analysed.first + 1);
  std::vector<bool> present(size, false);
  // Marking frames first makes the order of the rows, repeated frames and rows outside the range
  // harmless.
  for (const TrackedPoint& point : trajectory) {
    if (point.frame >= analysed.first && point.frame <= analysed.last)
      present[static_cast<std::size_t>(point.frame - analysed.first)] = true;
  }
  for (std::size_t i = 0; i < size; ++i) {
    if (present[i])
      continue;
    const int frame = analysed.first + static_cast<int>(i);
    // Extends the open run when the frame follows it directly. Frames 1 to 6 with rows on 1 and 4
    // give 2 to 3 and 5 to 6.
    if (!runs.empty() && runs.back().last == frame - 1)
      runs.back().last = frame;
    else
      runs.push_back({frame, frame});
  }
  return runs;
}

int MissingFrameCount(const std::vector<FrameRange>& runs) {
  int count = 0;
  // Both ends count, hence the + 1: a run of one frame adds 1.
  for (const FrameRange& run : runs)
    count += run.last - run.first + 1;
  return count;
}

std::vector<FrameRange> PointFramesWithout(const Measurement& measurement, int point) {
  if (!measurement.analysed || point < 0 || point >= MarkerCount(measurement))
    return {};
  return FramesWithout(measurement.points[static_cast<std::size_t>(point)].trajectory,
                       *measurement.analysed);
}

QString MissingFramesMessage(int point, const std::vector<FrameRange>& runs) {
  if (runs.empty())
    return {};
  QStringList named;
  for (std::size_t k = 0; k < runs.size() && k < kRunsNamed; ++k)
    named << RunText(runs[k]);
  // The count covers every run, including those the list leaves out.
  QString text = QStringLiteral("Le point %1 n'a pas été trouvé sur %2 : %3")
                     .arg(point)
                     .arg(Pictures(MissingFrameCount(runs)), named.join(QStringLiteral(", ")));
  if (runs.size() > kRunsNamed)
    return text + QStringLiteral(", …");
  return text + QLatin1Char('.');
}

std::vector<QString> MissingFramesMessages(const Measurement& measurement) {
  std::vector<QString> messages;
  const int markers = MarkerCount(measurement);
  for (int point = 0; point < markers; ++point) {
    // Points are looked up from 0 but named from 1. An empty message means that the point misses
    // nothing or that its frames are not known.
    const QString message = MissingFramesMessage(point + 1, PointFramesWithout(measurement, point));
    if (!message.isEmpty())
      messages.push_back(message);
  }
  return messages;
}

QString MissingFramesNoteText(int count) {
  return Pictures(count) + QStringLiteral(" sans le point.");
}

QString VideoEndsNoteText(int frame) {
  return QStringLiteral("La vidéo s'arrête à l'image %1 : le fichier est incomplet.").arg(frame);
}

}  // namespace mobirel::results
