// A measurement through the main window on each kind of clip a phone writes, as a user
// makes it: the clip is chosen, imported upright (reduced when it is larger than the
// window's room), the disc's colour picked on the shown frame, the start pressed, a scale
// of 200 px for 1 m captured and the analysis run to its workbook, which LibreOffice then
// reads back.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>

#include "app/MainWindow.h"
#include "app/UserMeasurement.h"
#include "support/PhoneClips.h"
#include "support/WorkbookReadBack.h"
#include "widgets/FrameView.h"

namespace mobirel {
namespace {

// The room frames get: a 1080p clip comes in at two thirds, a 4K one at a third, a 720p
// one whole.
constexpr int kRoomWidth = 1280;
constexpr int kRoomHeight = 900;
// Scale points this far apart stand for 1 m.
constexpr int kScalePixels = 200;

struct WindowKind {
  const char* name;
  int uprightWidth;
  int uprightHeight;
};

class PhoneClipWindow : public ::testing::TestWithParam<WindowKind> {};

TEST_P(PhoneClipWindow, ImportsUprightAndMeasuresTheFallAtTheClipsOwnTimes) {
  const WindowKind& kind = GetParam();
  QTemporaryDir videos;
  ASSERT_TRUE(videos.isValid());
  const std::optional<testing::PhoneClip> clip = testing::MakePhoneClip(videos.path(), kind.name);
  ASSERT_TRUE(clip);
  QString complaint;
  const auto times = testing::FfprobePictureTimes(clip->path, complaint);
  ASSERT_TRUE(times) << complaint.toStdString();

  testing::UserMeasurement user(QSize(kRoomWidth, kRoomHeight));
  ASSERT_TRUE(user.Import(video::OpenFileAnswer{clip->path, 1, 0, std::nullopt}));
  MainWindow& form = user.form();
  ASSERT_EQ(form.video().frameCount, int(times->size()));
  EXPECT_TRUE(user.dialogs.shown.empty());
  // Upright, and reduced (aspect kept) only when larger than the room.
  const double factor = std::min(
      {1.0, double(kRoomWidth) / kind.uprightWidth, double(kRoomHeight) / kind.uprightHeight});
  const QSize shown = user.Shown();
  EXPECT_NEAR(shown.width(), kind.uprightWidth * factor, 1.0);
  EXPECT_NEAR(shown.height(), kind.uprightHeight * factor, 1.0);
  EXPECT_EQ(form.video().reducedTo.has_value(), factor < 1.0);
  const double kx = double(shown.width()) / kind.uprightWidth;
  const double ky = double(shown.height()) / kind.uprightHeight;

  // The disc's true centre at time t, in the shown picture's pixels (the script puts pixel
  // i's centre at i + 0.5), then on the screen.
  const testing::PhoneFall& fall = clip->fall;
  const QPointF origin = user.Origin();
  const auto truth = [&](double t) {
    return origin + QPointF(fall.x0 * kx - 0.5,
                            (fall.y0 + 0.5 * fall.g * fall.pixelsPerMetre * t * t) * ky - 0.5);
  };

  // The colour under the cursor on the disc of the first frame, then the start there.
  const QPoint onDisc = (truth(0.0) - origin).toPoint();
  ASSERT_TRUE(user.PickAndStart(onDisc));
  // Along the bottom of the picture, so that the scale lies on the narrowest picture too
  // (the scroll bar stands over its top-left corner).
  ASSERT_TRUE(user.Scale(QPoint(10, shown.height() - 10), kScalePixels));
  ASSERT_TRUE(user.Analyse());
  const Trajectory& found = form.trajectory();
  ASSERT_EQ(found.size(), times->size());
  for (std::size_t k = 0; k < found.size(); ++k) {
    const QPointF centre = truth((*times)[k] - times->front());
    EXPECT_LE(std::abs(found[k].position.x - centre.x()), 1.0) << "picture " << k;
    EXPECT_LE(std::abs(found[k].position.y - centre.y()), 1.0) << "picture " << k;
    EXPECT_EQ(found[k].frame, int(k));
  }
  EXPECT_TRUE(user.dialogs.shown.empty())
      << "first message: " << user.dialogs.shown.front().text.toStdString();

  // As Calc shows the workbook: the pictures' own times (ffprobe prints microseconds), and g from
  // the fitted parabola in metres of 200 px.
  QString missing;
  const std::optional<std::vector<QStringList>> rows = user.ReadBack(missing);
  if (!rows && !missing.isEmpty())
    GTEST_SKIP() << missing.toStdString();
  ASSERT_TRUE(rows.has_value()) << "LibreOffice could not read the workbook";
  ASSERT_GE(rows->size(), 2 + times->size());
  for (std::size_t k = 0; k < times->size(); ++k)
    EXPECT_NEAR(testing::CalcNumber((*rows)[k + 2][0]), (*times)[k] - times->front(), 1e-6)
        << "picture " << k;
  const std::optional<double> g =
      testing::ModelValue(*rows, QStringLiteral("Accélération verticale"));
  ASSERT_TRUE(g);
  const double expected = fall.g * fall.pixelsPerMetre * ky / kScalePixels;
  EXPECT_NEAR(*g, expected, 0.015 * expected);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PhoneClipWindow,
                         ::testing::Values(WindowKind{"h264_1080p60_mp4", 1920, 1080},
                                           WindowKind{"h264_vfr_mp4", 1280, 720},
                                           WindowKind{"h264_portrait_rot90_mp4", 720, 1280},
                                           WindowKind{"h264_rot180_mp4", 320, 240},
                                           WindowKind{"h264_rot270_mp4", 240, 320},
                                           WindowKind{"hevc_mov", 1280, 720},
                                           WindowKind{"vp9_webm", 640, 360},
                                           WindowKind{"h264_4k_mp4", 3840, 2160}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace mobirel
