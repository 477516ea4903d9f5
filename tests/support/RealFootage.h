#pragma once

// Footage of a thrown ball made the way a phone films it (tests/support/make-real-footage:
// a lit ball with a highlight, noise, H.264 or HEVC, real photographs and street footage
// behind, look-alikes beside the path, a pillar hiding it, a flickering slow motion, a
// ball leaving the picture), or of two balls, or of the motions a class films (bounces,
// rebounds, a collision, a push and a stop, a turntable, a pendulum, an upward throw,
// dropped pictures, a portrait clip, a sensor read row by row), with each marker's true
// centre on every picture; and how far a tracked path lies from that truth.

#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QString>
#include <optional>
#include <string>
#include <vector>

namespace mobirel::testing {

enum class BallState {
  Visible,  // wholly inside the picture, nothing in front of it
  Partial,  // partly covered or partly outside the picture
  Hidden,   // wholly behind something
  Outside,  // wholly outside the picture
};

// The ball on one picture: time in seconds of real time from the first picture, its
// true centre in pixels with pixel (i, j) covering [i, i+1) x [j, j+1) (the tracker, which
// puts pixel i at i, reports centre - 0.5), and its radius.
struct TrueBall {
  double time = 0;
  QPointF centre;
  double radius = 0;
  BallState state = BallState::Visible;
  // The instant the sensor read the row through the centre, where a sensor reads its rows
  // one after the other (the centre is where the ball was then); `time` otherwise.
  double seen = 0;
};

// The true centre in the tracker's pixels, which put pixel i at i.
[[nodiscard]] inline QPointF TrackerCentre(const TrueBall& ball) {
  return ball.centre - QPointF(0.5, 0.5);
}

struct RealClip {
  QString kind;
  QString path;
  QSize size;
  double rate = 0;         // pictures per second the clip plays at
  double captureRate = 0;  // pictures per second it was filmed at
  double g = 0;
  double pixelsPerMetre = 0;
  QPoint colourAt;  // a whole pixel on the first picture's ball, where its centre is
  // Clockwise degrees the display matrix turns the stored picture upright; `size`,
  // `colourAt` and every centre are the upright picture's, as a player shows it.
  int rotation = 0;
  // Milliseconds the sensor takes to read the stored rows top to bottom; 0 for one instant.
  double readoutMs = 0;
  // Instants the motion changes at once (a bounce, a rebound, a collision, a push, a
  // stop), in seconds of real time from the first picture.
  std::vector<double> impacts;
  std::vector<TrueBall> pictures;
  // Every marker of a clip with several (empty for one ball): the first is the ball of
  // `colourAt` and `pictures`.
  struct Marker {
    QPoint colourAt;  // a whole pixel on the first picture's marker, where its centre is
    std::vector<TrueBall> pictures;
    // The first picture where it shows whole again after it was hidden; -1 when never hidden.
    int reappears = -1;
  };
  std::vector<Marker> markers;
};

// Every kind of one ball make-real-footage writes.
[[nodiscard]] const std::vector<std::string>& RealFootageKinds();

// Every kind of two markers it writes: a red ball falling freely and a blue one gliding
// along a line (two_markers_mp4 in H.264 MP4, two_markers_avi in Motion JPEG AVI), and
// two_markers_hidden_mp4, where the blue one drops to a lower line behind a pillar.
[[nodiscard]] const std::vector<std::string>& TwoMarkerKinds();

// Every kind of the motions a class films: bounce_e09_mp4, bounce_e07_mp4, bounce_e05_mp4
// (a ball dropped from 1.2 m bouncing twice, restitution 0.9, 0.7, 0.5; 1080p60),
// rebound_mp4 (a puck off the table's edge at 1.5 m/s; 1080p60), collision_mp4 (a red puck
// into a blue one at rest, head on, two markers; 720p30), push_stop_mp4, turntable_mp4 (33
// rpm beside a red-brick wall), pendulum_mp4, upward_throw_mp4, dropped_vfr_mp4 (1080p at
// 60/s nominal, pictures dropped, uneven times), portrait_mp4 (upright 720 x 1280 with a
// 90 degree display rotation), rolling_shutter_fall_mp4 (1080p60, a 30 ms readout), and
// two drawn free falls, a flat disc at 200 px a metre and 50/s: drawn_fall_ffv1_mkv
// (lossless FFV1 in Matroska) and drawn_fall_crf16_mp4 (H.264 at CRF 16).
[[nodiscard]] const std::vector<std::string>& MotionFootageKinds();

// Writes the clip of that kind and its truth into folder; nullopt, with the script's
// complaint printed on stderr, when it cannot be made.
[[nodiscard]] std::optional<RealClip> MakeRealFootage(const QString& folder, const QString& kind);

// The picture whose time is within half an interval of `time`, or -1.
[[nodiscard]] int PictureAt(const RealClip& clip, double time);

// The picture whose `seen` instant, counted from the first picture's, is nearest `time`
// and within half the shortest interval between two pictures' instants, or -1: how a row
// of a table whose times count from the first position names its picture, also where the
// pictures come unevenly or the readout gives each position its own time.
[[nodiscard]] int PictureSeenAt(const RealClip& clip, double time);

// How far found positions lie from the true ones once their mean difference (a constant
// offset: where on the ball a tracker puts its point) is taken away.
struct PathError {
  QPointF offset;  // mean of found - true
  double rms = 0;  // root mean square of the remaining distances
  double max = 0;  // the largest remaining distance
};
[[nodiscard]] PathError ErrorAfterOffset(const std::vector<QPointF>& found,
                                         const std::vector<QPointF>& truth);

}  // namespace mobirel::testing
