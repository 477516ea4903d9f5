// The motions a class films (bounces, a rebound, a collision of two pucks, a push and a
// stop, a turntable beside a red-brick wall, a pendulum, an upward throw, a phone dropping
// pictures, a portrait clip, a sensor read row by row) measured through the main window as
// a user measures them: the clip chosen (with the sensor's readout where it has one),
// imported (reduced when larger than the window's room), the colour picked on each
// marker's centre in the shown first frame and the start pressed there (the second puck
// through "Ajouter un point"), a scale, "Analyse". The window must follow every motion as
// the batch tool does: every picture where a marker is visible found and none where it is
// not, within 1 px rms and 3 px at most of its true centre once a constant offset is
// taken away, nothing outside the shown picture, no sound find (within 2 px) marked
// doubtful but at an impact; and a point missing on analysed pictures is told, in a
// message that says on how many.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "app/MainWindow.h"
#include "app/UserMeasurement.h"
#include "support/RealFootage.h"
#include "widgets/FrameView.h"

namespace mobirel {
namespace {

using testing::BallState;
using testing::TrueBall;

// The room frames get: a 1080p clip comes in at two thirds, the portrait one at 0.7.
constexpr int kRoomWidth = 1280;
constexpr int kRoomHeight = 900;
constexpr int kScalePixels = 200;
constexpr double kRmsLimit = 1.0;
constexpr double kMaxLimit = 3.0;
constexpr double kSoundFind = 2.0;

// Within one picture's interval of an instant the motion changes at once.
bool AtAnImpact(const testing::RealClip& clip, const TrueBall& ball) {
  const double interval = 1.0 / clip.rate;
  return std::any_of(clip.impacts.begin(), clip.impacts.end(), [&](double instant) {
    return std::abs(ball.time - instant) <= interval + 1e-9;
  });
}

class MotionFootageWindow : public ::testing::TestWithParam<std::string> {};

TEST_P(MotionFootageWindow, FollowsEveryMotionAndTellsWhatItCouldNot) {
  QTemporaryDir videos;
  ASSERT_TRUE(videos.isValid());
  const std::optional<testing::RealClip> clip =
      testing::MakeRealFootage(videos.path(), QString::fromStdString(GetParam()));
  ASSERT_TRUE(clip);

  video::OpenFileAnswer answer{clip->path, 1, 0, std::nullopt};
  if (clip->readoutMs > 0)
    answer.readout = clip->readoutMs;
  testing::UserMeasurement user(QSize(kRoomWidth, kRoomHeight));
  ASSERT_TRUE(user.Import(answer));
  MainWindow& form = user.form();
  ASSERT_EQ(form.video().frameCount, int(clip->pictures.size()));
  EXPECT_TRUE(user.dialogs.shown.empty());
  const QSize shown = user.Shown();
  const double kx = double(shown.width()) / clip->size.width();
  const double ky = double(shown.height()) / clip->size.height();

  // Marker m's true centre on picture k in the shown picture's pixels (the truth puts pixel
  // i's centre at i + 0.5).
  const std::size_t markers = std::max<std::size_t>(1, clip->markers.size());
  const auto pictures = [&](std::size_t m) -> const std::vector<TrueBall>& {
    return clip->markers.empty() ? clip->pictures : clip->markers[m].pictures;
  };
  const auto truth = [&](std::size_t m, std::size_t k) {
    const QPointF centre = pictures(m)[k].centre;
    return QPointF(centre.x() * kx - 0.5, centre.y() * ky - 0.5);
  };

  ASSERT_TRUE(user.PickAndStart(truth(0, 0).toPoint()));
  for (std::size_t m = 1; m < markers; ++m)
    ASSERT_TRUE(user.AddPoint(truth(m, 0).toPoint()));
  ASSERT_TRUE(user.Scale(QPoint(40, shown.height() - 40), kScalePixels));
  ASSERT_TRUE(user.Analyse());

  const QPoint origin = user.Origin();
  const QRectF picture{QPointF(0, 0), QSizeF(shown)};
  ASSERT_EQ(form.trajectories().size(), markers);
  for (std::size_t m = 0; m < markers; ++m) {
    SCOPED_TRACE("point " + std::to_string(m + 1));
    std::map<int, TrackedPoint> found;
    for (const TrackedPoint& point : form.trajectories()[m]) {
      ASSERT_GE(point.frame, 0);
      ASSERT_LT(std::size_t(point.frame), clip->pictures.size());
      found[point.frame] = point;
    }
    // Where the tracker measured each find, on the shown picture.
    const auto at = [&](const TrackedPoint& point) {
      const FinePoint centre = CentreOf(point);
      return QPointF(centre.x - origin.x(), centre.y - origin.y());
    };
    std::vector<QPointF> foundCentres, trueCentres;
    for (const auto& [k, point] : found) {
      EXPECT_TRUE(picture.contains(at(point)))
          << "picture " << k << " found outside the picture at " << at(point).x() << ","
          << at(point).y();
      if (pictures(m)[std::size_t(k)].state == BallState::Visible) {
        foundCentres.push_back(at(point));
        trueCentres.push_back(truth(m, std::size_t(k)));
      }
    }
    int missing = 0;
    for (std::size_t k = 0; k < clip->pictures.size(); ++k) {
      const BallState state = pictures(m)[k].state;
      const bool hasFind = found.count(int(k)) == 1;
      missing += hasFind ? 0 : 1;
      if (state == BallState::Visible) {
        EXPECT_TRUE(hasFind) << "picture " << k << " has no find";
      } else if (state != BallState::Partial) {
        EXPECT_FALSE(hasFind) << "picture " << k << " has a find, the marker is not in it";
      }
    }
    const testing::PathError error = testing::ErrorAfterOffset(foundCentres, trueCentres);
    EXPECT_LE(error.rms, kRmsLimit) << "offset " << error.offset.x() << "," << error.offset.y();
    EXPECT_LE(error.max, kMaxLimit);
    for (const auto& [k, point] : found) {
      const TrueBall& ball = pictures(m)[std::size_t(k)];
      const QPointF d = at(point) - truth(m, std::size_t(k)) - error.offset;
      const bool sound = ball.state == BallState::Visible && std::hypot(d.x(), d.y()) <= kSoundFind;
      EXPECT_FALSE(point.doubtful && sound && !AtAnImpact(*clip, ball))
          << "picture " << k << " is " << std::hypot(d.x(), d.y()) << " px from the truth but "
          << "doubtful";
    }

    // A point without a find on some analysed pictures is told, with how many.
    const QString told =
        QStringLiteral("Le point %1 n'a pas été trouvé sur %2 image").arg(int(m) + 1).arg(missing);
    const bool said = std::any_of(user.dialogs.shown.begin(), user.dialogs.shown.end(),
                                  [&](const auto& message) { return message.text.contains(told); });
    EXPECT_EQ(said, missing > 0) << "missing on " << missing << " pictures";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MotionFootageWindow,
    ::testing::Values(std::string("bounce_e09_mp4"), std::string("bounce_e07_mp4"),
                      std::string("bounce_e05_mp4"), std::string("rebound_mp4"),
                      std::string("collision_mp4"), std::string("push_stop_mp4"),
                      std::string("turntable_mp4"), std::string("pendulum_mp4"),
                      std::string("upward_throw_mp4"), std::string("dropped_vfr_mp4"),
                      std::string("portrait_mp4"), std::string("rolling_shutter_fall_mp4")),
    [](const auto& row) { return row.param; });

}  // namespace
}  // namespace mobirel
