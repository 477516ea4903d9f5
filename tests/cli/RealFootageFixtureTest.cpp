// The footage the tracker is held to says the truth: on every picture FFmpeg decodes, the
// pixel at the ball's true centre shows the ball where the truth file says it is visible,
// and something else where it says the ball is hidden; likewise for the motions a class
// films, with their times, rotations and readouts.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <optional>

#include "support/FixtureVideos.h"
#include "support/PhoneClips.h"
#include "support/RealFootage.h"

namespace mobirel::testing {
namespace {

class RealFootageFixture : public ::testing::TestWithParam<std::string> {};

// The ball's own colour under any of its light: an orange one stays much redder than green
// and blue (the highlight adds white, which keeps the differences), a white one bright and
// grey; the walls, photographs, street and pillar behind it are neither at its centre.
bool ShowsTheBall(const QString& kind, QRgb pixel) {
  const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
  if (kind.startsWith(QLatin1String("white")))
    return std::min({r, g, b}) > 150 && std::max({r, g, b}) - std::min({r, g, b}) < 40;
  return r - g > 35 && r - b > 60;
}

TEST_P(RealFootageFixture, TruthAgreesWithFfmpegsPictures) {
  const QString kind = QString::fromStdString(GetParam());
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::optional<RealClip> clip = MakeRealFootage(folder.path(), kind);
  ASSERT_TRUE(clip);
  QString complaint;
  const auto pictures = FfmpegBgrFrames(clip->path, clip->size, complaint);
  ASSERT_TRUE(pictures) << complaint.toStdString();
  ASSERT_EQ(pictures->size(), clip->pictures.size());
  const auto capture = FfprobeStreamEntry(clip->path, QStringLiteral("avg_frame_rate"));
  EXPECT_EQ(capture, QString::number(clip->rate) + QStringLiteral("/1"));
  EXPECT_EQ(FfprobeStreamEntry(clip->path, QStringLiteral("color_space")), QStringLiteral("bt709"));
  EXPECT_EQ(FfprobeStreamEntry(clip->path, QStringLiteral("pix_fmt")), QStringLiteral("yuv420p"));

  int visible = 0;
  for (std::size_t k = 0; k < pictures->size(); ++k) {
    const TrueBall& ball = clip->pictures[k];
    EXPECT_NEAR(ball.time, double(k) / clip->captureRate, 1e-9) << "picture " << k;
    const QPoint centre(int(std::floor(ball.centre.x())), int(std::floor(ball.centre.y())));
    if (ball.state == BallState::Visible) {
      ++visible;
      EXPECT_TRUE(ShowsTheBall(kind, (*pictures)[k].pixel(centre))) << "picture " << k;
    } else if (ball.state == BallState::Hidden) {
      EXPECT_FALSE(ShowsTheBall(kind, (*pictures)[k].pixel(centre))) << "picture " << k;
    } else if (ball.state == BallState::Outside) {
      EXPECT_FALSE(QRect(QPoint(0, 0), clip->size).contains(centre)) << "picture " << k;
    }
  }
  EXPECT_GE(visible, int(pictures->size()) / 2);
  const auto count = [&](BallState state) {
    return std::count_if(clip->pictures.begin(), clip->pictures.end(),
                         [&](const TrueBall& ball) { return ball.state == state; });
  };
  EXPECT_EQ(count(BallState::Hidden) >= 3, kind.contains(QLatin1String("hidden")));
  EXPECT_EQ(count(BallState::Outside) >= 5, kind.contains(QLatin1String("exit")));
  EXPECT_EQ(clip->pictures.front().state, BallState::Visible);
  EXPECT_EQ(clip->colourAt, QPoint(int(std::floor(clip->pictures.front().centre.x())),
                                   int(std::floor(clip->pictures.front().centre.y()))));
}

INSTANTIATE_TEST_SUITE_P(Kinds, RealFootageFixture, ::testing::ValuesIn(RealFootageKinds()),
                         [](const auto& row) { return row.param; });

// The motions a class films, each marker on every picture FFmpeg decodes (turned upright
// by the display matrix, as players show it): where the truth says a marker is visible, the
// pixel at its centre shows its colour (orange, or the collision's red and blue pucks); the
// pictures' times are the ones ffprobe reads, uneven where pictures were dropped; the
// struck puck stands still until it is hit; and a sensor read row by row shows the disc
// where the truth says it was when the row through its centre was read.
class MotionFootageFixture : public ::testing::TestWithParam<std::string> {};

bool ShowsMarker(int marker, bool twoMarkers, QRgb pixel) {
  const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
  if (twoMarkers && marker == 2)
    return b - r > 60 && b - g > 40;
  return r - g > 35 && r - b > 60;
}

// The centre of the pixels showing the marker within `reach` of `near`, pixel (i, j)
// counted at (i + 0.5, j + 0.5); nullopt when none does.
std::optional<QPointF> MarkerCentre(const QImage& picture, QPointF near, int reach) {
  double sx = 0, sy = 0;
  int count = 0;
  for (int y = int(near.y()) - reach; y <= int(near.y()) + reach; ++y)
    for (int x = int(near.x()) - reach; x <= int(near.x()) + reach; ++x) {
      if (!picture.rect().contains(x, y) || !ShowsMarker(1, false, picture.pixel(x, y)))
        continue;
      sx += x + 0.5;
      sy += y + 0.5;
      ++count;
    }
  if (count == 0)
    return std::nullopt;
  return QPointF(sx / count, sy / count);
}

TEST_P(MotionFootageFixture, TruthAgreesWithFfmpegsPictures) {
  const QString kind = QString::fromStdString(GetParam());
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::optional<RealClip> clip = MakeRealFootage(folder.path(), kind);
  ASSERT_TRUE(clip);
  QString complaint;
  const auto pictures = FfmpegBgrFrames(clip->path, clip->size, complaint);
  ASSERT_TRUE(pictures) << complaint.toStdString();
  ASSERT_EQ(pictures->size(), clip->pictures.size());
  EXPECT_EQ(FfprobeStreamEntry(clip->path, QStringLiteral("color_space")), QStringLiteral("bt709"));
  EXPECT_EQ(FfprobeStreamEntry(clip->path, QStringLiteral("pix_fmt")), QStringLiteral("yuv420p"));
  EXPECT_EQ(FfprobeStreamEntry(clip->path, QStringLiteral("codec_name")),
            kind.contains(QLatin1String("ffv1")) ? QStringLiteral("ffv1") : QStringLiteral("h264"));
  // Impacts where the motion changes at once, within the clip.
  EXPECT_EQ(!clip->impacts.empty(),
            kind.contains(QRegularExpression("bounce|rebound|collision|push")));
  for (const double instant : clip->impacts) {
    EXPECT_GT(instant, 0.0);
    EXPECT_LE(instant, clip->pictures.back().time);
  }

  // Stored on its side when the display matrix turns it upright.
  const QSize stored = clip->rotation % 180 == 0 ? clip->size : clip->size.transposed();
  EXPECT_EQ(FfprobeStreamEntry(clip->path, QStringLiteral("width")),
            QString::number(stored.width()));
  EXPECT_EQ(FfprobeStreamEntry(clip->path, QStringLiteral("height")),
            QString::number(stored.height()));
  EXPECT_EQ(clip->rotation != 0, kind.startsWith(QLatin1String("portrait")));

  const auto times = FfprobePictureTimes(clip->path, complaint);
  ASSERT_TRUE(times) << complaint.toStdString();
  ASSERT_EQ(times->size(), clip->pictures.size());
  bool uneven = false;
  for (std::size_t k = 0; k < times->size(); ++k) {
    EXPECT_NEAR(clip->pictures[k].time, (*times)[k] - times->front(), 1e-4) << "picture " << k;
    if (k > 0)
      uneven |= std::abs((*times)[k] - (*times)[k - 1] - 1.0 / clip->rate) > 1e-3;
  }
  EXPECT_EQ(uneven, kind.contains(QLatin1String("vfr")));
  if (kind.contains(QLatin1String("vfr"))) {
    // Some pictures dropped: gaps of two intervals and more.
    int gaps = 0;
    for (std::size_t k = 1; k < times->size(); ++k)
      gaps += (*times)[k] - (*times)[k - 1] > 1.5 / clip->rate ? 1 : 0;
    EXPECT_GE(gaps, 4);
  } else {
    EXPECT_EQ(FfprobeStreamEntry(clip->path, QStringLiteral("avg_frame_rate")),
              QString::number(clip->rate) + QStringLiteral("/1"));
  }

  const bool twoMarkers = !clip->markers.empty();
  EXPECT_EQ(twoMarkers, kind.startsWith(QLatin1String("collision")));
  std::vector<std::vector<TrueBall>> markers{clip->pictures};
  QPoint firstAt = clip->colourAt;
  if (twoMarkers) {
    markers.clear();
    for (const RealClip::Marker& marker : clip->markers)
      markers.push_back(marker.pictures);
    firstAt = clip->markers.front().colourAt;
  }
  EXPECT_EQ(firstAt, clip->colourAt);
  for (std::size_t m = 0; m < markers.size(); ++m) {
    int visible = 0;
    for (std::size_t k = 0; k < pictures->size(); ++k) {
      const TrueBall& ball = markers[m][k];
      const QPoint centre(int(std::floor(ball.centre.x())), int(std::floor(ball.centre.y())));
      if (ball.state == BallState::Visible) {
        ++visible;
        EXPECT_TRUE(ShowsMarker(int(m) + 1, twoMarkers, (*pictures)[k].pixel(centre)))
            << "marker " << m + 1 << " picture " << k;
      } else if (ball.state == BallState::Outside) {
        EXPECT_FALSE(QRect(QPoint(0, 0), clip->size).contains(centre)) << "picture " << k;
      }
    }
    EXPECT_EQ(visible, int(pictures->size())) << "marker " << m + 1;
  }

  if (twoMarkers) {
    // The struck puck stands still until the other one reaches it, then moves off.
    const std::vector<TrueBall>& struck = markers[1];
    std::size_t still = 0;
    while (still + 1 < struck.size() && struck[still + 1].centre == struck.front().centre)
      ++still;
    EXPECT_GE(still, struck.size() / 3);
    EXPECT_LT(still, struck.size() - struck.size() / 3);
    const double gap = markers[0][still].centre.x() - struck[still].centre.x();
    EXPECT_LT(std::abs(gap), 2 * struck[still].radius + 25) << "hit at picture " << still;
  }

  if (clip->readoutMs > 0) {
    // Rows read later show the falling disc further down: its centre is where it was when
    // its centre row was read, which near the end of the fall is over 20 ms after the
    // picture's time, some 50 px below where the disc was then.
    for (std::size_t k = 0; k < pictures->size(); ++k) {
      const TrueBall& ball = clip->pictures[k];
      EXPECT_NEAR(ball.seen - ball.time,
                  (ball.centre.y() - 0.5) / clip->size.height() * clip->readoutMs / 1000, 1e-6)
          << "picture " << k;
      const std::optional<QPointF> shown =
          MarkerCentre((*pictures)[k], ball.centre, int(2 * ball.radius));
      ASSERT_TRUE(shown) << "picture " << k;
      EXPECT_LT(std::hypot(shown->x() - ball.centre.x(), shown->y() - ball.centre.y()), 1.0)
          << "picture " << k;
    }
    EXPECT_GT(clip->pictures.back().seen - clip->pictures.back().time, 0.02);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, MotionFootageFixture, ::testing::ValuesIn(MotionFootageKinds()),
                         [](const auto& row) { return row.param; });

}  // namespace
}  // namespace mobirel::testing
