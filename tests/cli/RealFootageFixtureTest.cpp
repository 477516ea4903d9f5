// The footage the tracker is held to says the truth: on every picture FFmpeg decodes, the
// pixel at the ball's true centre shows the ball where the truth file says it is visible,
// and something else where it says the ball is hidden.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <cmath>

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

}  // namespace
}  // namespace mobirel::testing
