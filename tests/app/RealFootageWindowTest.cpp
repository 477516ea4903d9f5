// A measurement through the main window on footage made the way a phone films a thrown
// ball, as a user makes it: the clip chosen (with its capture rate for a slow motion),
// imported (reduced when larger than the window's room), the colour picked on the ball's
// centre in the shown first frame, the start pressed there, a scale of 200 px for 1 m and
// the analysis run to its workbook, which LibreOffice reads back. The window must find the
// ball where it is, as the batch tool does: every picture where it is visible and none where
// it is not, within 1 px rms and 3 px at most of its true centre once a constant offset is
// taken away, nothing outside the shown picture, "Accélération verticale 2a" within 1 % of
// the g drawn; also with another window standing over the ball's path.
#include <gtest/gtest.h>

#include <QPalette>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "app/MainWindow.h"
#include "app/UserMeasurement.h"
#include "support/RealFootage.h"
#include "support/WorkbookReadBack.h"
#include "widgets/FrameView.h"

namespace mobirel {
namespace {

// The room frames get: a 1080p clip comes in at two thirds, the others whole.
constexpr int kRoomWidth = 1280;
constexpr int kRoomHeight = 900;
// Scale points this far apart stand for 1 m.
constexpr int kScalePixels = 200;
constexpr double kRmsLimit = 1.0;
constexpr double kMaxLimit = 3.0;
constexpr double kGShare = 0.01;

struct WindowRow {
  const char* kind;
  bool windowOverPath;  // another window stands over the top of the throw
  const char* name;
};

class RealFootageWindow : public ::testing::TestWithParam<WindowRow> {};

TEST_P(RealFootageWindow, FindsTheBallWhereItIsAndGivesG) {
  const WindowRow& row = GetParam();
  QTemporaryDir videos;
  ASSERT_TRUE(videos.isValid());
  const std::optional<testing::RealClip> clip =
      testing::MakeRealFootage(videos.path(), QString::fromLatin1(row.kind));
  ASSERT_TRUE(clip);

  std::optional<double> captureRate;
  if (clip->captureRate != clip->rate)
    captureRate = clip->captureRate;
  testing::UserMeasurement user(QSize(kRoomWidth, kRoomHeight));
  ASSERT_TRUE(user.Import(video::OpenFileAnswer{clip->path, 1, 0, captureRate}));
  MainWindow& form = user.form();
  ASSERT_EQ(form.video().frameCount, int(clip->pictures.size()));
  EXPECT_TRUE(user.dialogs.shown.empty());
  const QSize shown = user.Shown();
  const double kx = double(shown.width()) / clip->size.width();
  const double ky = double(shown.height()) / clip->size.height();

  // The ball's true centre on picture k in the shown picture's pixels (the truth puts pixel
  // i's centre at i + 0.5), then on the screen.
  const QPoint origin = user.Origin();
  const auto truth = [&](std::size_t k) {
    const QPointF centre = clip->pictures[k].centre;
    return QPointF(origin) + QPointF(centre.x() * kx - 0.5, centre.y() * ky - 0.5);
  };

  // The colour under the cursor on the ball's centre in the first frame, then the start
  // there.
  const QPoint onBall = (truth(0) - QPointF(origin)).toPoint();
  ASSERT_TRUE(user.PickAndStart(onBall));
  ASSERT_TRUE(user.Scale(QPoint(40, shown.height() - 40), kScalePixels));

  // A window of another kind over the top of the throw, where the ball passes: the
  // tracker reads the picture's own pixels under it.
  QWidget cover;
  if (row.windowOverPath) {
    cover.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    cover.setAutoFillBackground(true);
    QPalette grey = cover.palette();
    grey.setColor(QPalette::Window, QColor(128, 128, 128));
    cover.setPalette(grey);
    cover.resize(240, 120);
    const QPointF middle = truth(clip->pictures.size() / 2);
    cover.move((middle - QPointF(120, 60)).toPoint());
    cover.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
  }

  ASSERT_TRUE(user.Analyse());
  const Trajectory& found = form.trajectory();
  std::vector<bool> hasFind(clip->pictures.size(), false);
  std::vector<QPointF> foundCentres, trueCentres;
  const QRectF picture{QPointF(origin), QSizeF(shown)};
  for (const TrackedPoint& point : found) {
    const QPointF position(point.position.x, point.position.y);
    EXPECT_TRUE(picture.contains(position))
        << "picture " << point.frame << " found outside the picture at "
        << position.x() - origin.x() << "," << position.y() - origin.y();
    ASSERT_GE(point.frame, 0);
    ASSERT_LT(std::size_t(point.frame), clip->pictures.size());
    hasFind[point.frame] = true;
    if (clip->pictures[point.frame].state == testing::BallState::Visible) {
      foundCentres.push_back(position);
      trueCentres.push_back(truth(point.frame));
    }
  }
  for (std::size_t k = 0; k < clip->pictures.size(); ++k) {
    const testing::BallState state = clip->pictures[k].state;
    if (state == testing::BallState::Visible) {
      EXPECT_TRUE(hasFind[k]) << "picture " << k << " has no find";
    } else if (state != testing::BallState::Partial) {
      EXPECT_FALSE(hasFind[k]) << "picture " << k << " has a find, the ball is not in it";
    }
  }
  const testing::PathError error = testing::ErrorAfterOffset(foundCentres, trueCentres);
  EXPECT_LE(error.rms, kRmsLimit) << "offset " << error.offset.x() << "," << error.offset.y();
  EXPECT_LE(error.max, kMaxLimit);

  // As Calc shows the workbook: g from the fitted parabola in metres of 200 shown pixels.
  QString missing;
  const std::optional<std::vector<QStringList>> rows = user.ReadBack(missing);
  if (!rows && !missing.isEmpty())
    GTEST_SKIP() << missing.toStdString();
  ASSERT_TRUE(rows.has_value()) << "LibreOffice could not read the workbook";
  const std::optional<double> g =
      testing::ModelValue(*rows, QStringLiteral("Accélération verticale 2a"));
  ASSERT_TRUE(g);
  const double expected = clip->g * clip->pixelsPerMetre * ky / kScalePixels;
  EXPECT_NEAR(*g, expected, kGShare * expected);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RealFootageWindow,
    ::testing::Values(WindowRow{"lit_r8_mp4", false, "lit_r8_mp4"},
                      WindowRow{"lit_r12_mp4", false, "lit_r12_mp4"},
                      WindowRow{"lit_r16_mp4", false, "lit_r16_mp4"},
                      WindowRow{"lit_r30_mp4", false, "lit_r30_mp4"},
                      WindowRow{"lit_r50_mp4", false, "lit_r50_mp4"},
                      WindowRow{"lit_r60_mp4", false, "lit_r60_mp4"},
                      WindowRow{"blur_r16_mp4", false, "blur_r16_mp4"},
                      WindowRow{"lit_r14_hevc_mov", false, "lit_r14_hevc_mov"},
                      WindowRow{"photo_cones_r16_mp4", false, "photo_cones_r16_mp4"},
                      WindowRow{"street_r12_mp4", false, "street_r12_mp4"},
                      WindowRow{"hidden_pillar_r16_mp4", false, "hidden_pillar_r16_mp4"},
                      WindowRow{"slowmo240_flicker_r14_mp4", false, "slowmo240_flicker_r14_mp4"},
                      WindowRow{"white_exit_r16_mp4", false, "white_exit_r16_mp4"},
                      WindowRow{"lit_r16_mp4", true, "lit_r16_mp4_window_over_path"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace mobirel
