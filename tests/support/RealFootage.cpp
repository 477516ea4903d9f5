/*
 * Runs the make-real-footage script and turns what it leaves behind into a RealClip, then answers
 * questions about that clip. MakeRealFootage takes the clip's path from the script's standard
 * output and hands the text of the .truth file beside it to ReadTruth, which fills in the rest or
 * refuses the whole. PictureAt and PictureSeenAt turn a time back into an index in the clip's
 * pictures, the first by picture time, the second by the instant the row was read.
 * ErrorAfterOffset stands apart and compares two lists of points by index.
 */
#include "support/RealFootage.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "support/FixtureVideos.h"

namespace mobirel::testing {
namespace {

// The script stops its encoder after two minutes; the largest clip takes seconds.
constexpr int kScriptTimeLimitMs = 300000;

// The match is exact, capitals included; any other word gives nullopt, which makes ReadTruth
// refuse the file.
std::optional<BallState> StateNamed(const QString& name) {
  if (name == QLatin1String("visible"))
    return BallState::Visible;
  if (name == QLatin1String("partial"))
    return BallState::Partial;
  if (name == QLatin1String("hidden"))
    return BallState::Hidden;
  if (name == QLatin1String("outside"))
    return BallState::Outside;
  return std::nullopt;
}

// Fills clip from the truth file's text; false at the first line it cannot read.
bool ReadTruth(const QString& text, RealClip& clip) {
  // Stays -1 when the file has no "pictures" line, so the check at the end refuses it.
  int expected = -1;
  // Kept aside until every line is read, so a "seen" line may come before the picture it belongs
  // to.
  std::vector<std::pair<int, double>> seen;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    const QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty() || words[0].startsWith(QLatin1Char('#')))
      continue;
    // A key that matches no branch below is passed over without failing the read.
    const QString& key = words[0];
    // A missing word gives NAN, and since NAN > 0 is false, a rate, g or scale without its value
    // fails the final check.
    const auto number = [&](int k) { return k < words.size() ? words[k].toDouble() : NAN; };
    if (key == QLatin1String("picture")) {
      if (words.size() != 7)
        return false;
      const std::optional<BallState> state = StateNamed(words[6]);
      // The index written must equal the number of pictures read so far, so they come as 0, 1,
      // 2... with no gap, repeat or change of order.
      if (!state || words[1].toInt() != int(clip.pictures.size()))
        return false;
      // The instant seen starts as the picture's time, which stands unless a "seen" line replaces
      // it below.
      clip.pictures.push_back(
          {number(2), {number(3), number(4)}, number(5), *state, /*seen=*/number(2)});
    } else if (key == QLatin1String("seen")) {
      if (words.size() != 3)
        return false;
      seen.emplace_back(words[1].toInt(), number(2));
    } else if (key == QLatin1String("rotation")) {
      clip.rotation = words.value(1).toInt();
    } else if (key == QLatin1String("impact")) {
      clip.impacts.push_back(number(1));
    } else if (key == QLatin1String("readout_ms")) {
      clip.readoutMs = number(1);
    } else if (key == QLatin1String("markers")) {
      // This line must come before those that name a marker: until the resize there are none, so
      // every number is out of range. A missing count reads as 0 and is refused.
      const int count = words.value(1).toInt();
      if (count < 1 || count > 8)
        return false;
      clip.markers.resize(std::size_t(count));
    } else if (key == QLatin1String("marker_colour_at") || key == QLatin1String("reappears") ||
               key == QLatin1String("marker")) {
      // Markers are numbered from 1 in the file, so marker 1 is markers[0].
      const int k = words.value(1).toInt();
      if (k < 1 || k > int(clip.markers.size()))
        return false;
      RealClip::Marker& marker = clip.markers[std::size_t(k - 1)];
      if (key == QLatin1String("marker_colour_at")) {
        marker.colourAt = QPoint(words.value(2).toInt(), words.value(3).toInt());
      } else if (key == QLatin1String("reappears")) {
        marker.reappears = words.value(2).toInt();
      } else {
        if (words.size() != 8)
          return false;
        const std::optional<BallState> state = StateNamed(words[7]);
        if (!state || words[2].toInt() != int(marker.pictures.size()))
          return false;
        marker.pictures.push_back(
            {number(3), {number(4), number(5)}, number(6), *state, /*seen=*/number(3)});
      }
    } else if (key == QLatin1String("size")) {
      clip.size = QSize(words.value(1).toInt(), words.value(2).toInt());
    } else if (key == QLatin1String("rate")) {
      clip.rate = number(1);
    } else if (key == QLatin1String("capture_rate")) {
      clip.captureRate = number(1);
    } else if (key == QLatin1String("g")) {
      clip.g = number(1);
    } else if (key == QLatin1String("pixels_per_metre")) {
      clip.pixelsPerMetre = number(1);
    } else if (key == QLatin1String("colour_at")) {
      clip.colourAt = QPoint(words.value(1).toInt(), words.value(2).toInt());
    } else if (key == QLatin1String("pictures")) {
      expected = words.value(1).toInt();
    }
  }
  for (const auto& [index, instant] : seen) {
    if (index < 0 || index >= int(clip.pictures.size()))
      return false;
    clip.pictures[std::size_t(index)].seen = instant;
  }
  // With no markers this is true, so clips of one ball pass.
  const bool markersWhole =
      std::all_of(clip.markers.begin(), clip.markers.end(),
                  [&](const RealClip::Marker& m) { return int(m.pictures.size()) == expected; });
  // A file without a "size" line leaves the default QSize, -1 by -1, which isValid refuses.
  return expected > 0 && int(clip.pictures.size()) == expected && markersWhole &&
         clip.size.isValid() && clip.rate > 0 && clip.captureRate > 0 && clip.g > 0 &&
         clip.pixelsPerMetre > 0;
}

}  // namespace

// Built on the first call and kept until the program ends, so the reference stays good for
// callers.
const std::vector<std::string>& RealFootageKinds() {
  static const std::vector<std::string> kinds{
      "lit_r8_mp4",          "lit_r12_mp4",    "lit_r16_mp4",           "lit_r30_mp4",
      "lit_r50_mp4",         "lit_r60_mp4",    "blur_r16_mp4",          "lit_r14_hevc_mov",
      "photo_cones_r16_mp4", "street_r12_mp4", "hidden_pillar_r16_mp4", "slowmo240_flicker_r14_mp4",
      "white_exit_r16_mp4"};
  return kinds;
}

const std::vector<std::string>& TwoMarkerKinds() {
  static const std::vector<std::string> kinds{"two_markers_mp4", "two_markers_avi",
                                              "two_markers_hidden_mp4"};
  return kinds;
}

const std::vector<std::string>& MotionFootageKinds() {
  static const std::vector<std::string> kinds{
      "bounce_e09_mp4",      "bounce_e07_mp4",      "bounce_e05_mp4", "rebound_mp4",
      "collision_mp4",       "push_stop_mp4",       "turntable_mp4",  "pendulum_mp4",
      "upward_throw_mp4",    "dropped_vfr_mp4",     "portrait_mp4",   "rolling_shutter_fall_mp4",
      "drawn_fall_ffv1_mkv", "drawn_fall_crf16_mp4"};
  return kinds;
}

std::optional<RealClip> MakeRealFootage(const QString& folder, const QString& kind) {
  const QString script =
      QDir(QStringLiteral(MOBIREL_TEST_SUPPORT_DIR)).filePath(QStringLiteral("make-real-footage"));
  const ToolRun run = RunTool(script, {kind, folder}, kScriptTimeLimitMs);
  if (!run.finished || run.exitCode != 0) {
    std::fprintf(stderr, "make-real-footage %s failed: %s\n", qPrintable(kind),
                 run.complaint.constData());
    return std::nullopt;
  }
  RealClip clip;
  clip.kind = kind;
  // The trim takes off the line end a script prints after the path, which would otherwise count as
  // part of the file's name.
  clip.path = QString::fromLocal8Bit(run.output).trimmed();
  QFile truth(QDir(folder).filePath(kind + QStringLiteral(".truth")));
  if (!QFile::exists(clip.path) || !truth.open(QIODevice::ReadOnly) ||
      !ReadTruth(QString::fromUtf8(truth.readAll()), clip)) {
    std::fprintf(stderr, "make-real-footage %s wrote no readable clip and truth\n",
                 qPrintable(kind));
    return std::nullopt;
  }
  return clip;
}

int PictureAt(const RealClip& clip, double time) {
  // Picture times are in real time, hence the capture rate and not the playing rate. At 50
  // pictures a second half is 0.01 s, so 0.027 finds the picture at 0.02.
  const double half = 0.5 / clip.captureRate;
  for (std::size_t k = 0; k < clip.pictures.size(); ++k)
    if (std::abs(clip.pictures[k].time - time) < half)
      return int(k);
  return -1;
}

int PictureSeenAt(const RealClip& clip, double time) {
  if (clip.pictures.empty())
    return -1;
  const double first = clip.pictures.front().seen;
  // With a single picture this stays infinite, so that picture is the answer for any finite time.
  double shortest = INFINITY;
  for (std::size_t k = 1; k < clip.pictures.size(); ++k)
    shortest = std::min(shortest, clip.pictures[k].seen - clip.pictures[k - 1].seen);
  int nearest = -1;
  double distance = INFINITY;
  for (std::size_t k = 0; k < clip.pictures.size(); ++k) {
    const double d = std::abs(clip.pictures[k].seen - first - time);
    // On a tie the earlier picture is kept.
    if (d < distance) {
      distance = d;
      nearest = int(k);
    }
  }
  // With instants 0.10, 0.12 and 0.16 the shortest interval is 0.02, so the limit is 0.01: time
  // 0.055 gives picture 2, 0.005 away, while 0.04 is 0.02 from the nearest and gives -1.
  return distance < 0.5 * shortest ? nearest : -1;
}

PathError ErrorAfterOffset(const std::vector<QPointF>& found, const std::vector<QPointF>& truth) {
  PathError error;
  // Points are paired by index and the longer list's extra ones are ignored; with no pair the
  // error stays all zeros.
  const std::size_t n = std::min(found.size(), truth.size());
  if (n == 0)
    return error;
  QPointF sum;
  for (std::size_t k = 0; k < n; ++k)
    sum += found[k] - truth[k];
  // The mean must be known before the distances are measured, hence two passes. Differences of (1,
  // 0) and (3, 0) give the offset (2, 0) and leave 1 pixel each, so rms and max are both 1.
  error.offset = sum / double(n);
  double squares = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const QPointF d = found[k] - truth[k] - error.offset;
    const double distance = std::hypot(d.x(), d.y());
    squares += distance * distance;
    error.max = std::max(error.max, distance);
  }
  error.rms = std::sqrt(squares / double(n));
  return error;
}

}  // namespace mobirel::testing
