// A video cut short, as a copy that did not finish leaves it, chosen in the window: the
// frames it holds are imported, the window says once where the video stops, the analysis
// follows the disc on those frames only, and one with no readable picture says why.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <optional>

#include "app/UserMeasurement.h"
#include "support/FixtureVideos.h"
#include "video/ImportMessages.h"
#include "video/VideoOpening.h"

namespace mobirel {
namespace {

constexpr int kFrames = 24;
const QColor kDisc(230, 80, 40);

QPointF DiscCentre(int k) {
  return {30.0 + 4.0 * k, 30.0 + 2.0 * k};
}

QImage DiscFrame(int k) {
  return testing::DiscPicture({160, 120}, QColor(240, 240, 240), kDisc, DiscCentre(k));
}

// The whole pictures FFmpeg's command line decodes of the file (a packet the file ends
// inside left out); -1 when ffmpeg fails.
int WholePicturesFfmpegDecodes(const QString& path) {
  const testing::ToolRun run = testing::RunTool(
      QStringLiteral("ffmpeg"), {"-nostdin", "-v", "error", "-fflags", "+discardcorrupt", "-i",
                                 path, "-map", "0:v:0", "-f", "framecrc", "-"});
  if (!run.finished || run.exitCode != 0)
    return -1;
  int pictures = 0;
  for (const QByteArray& line : run.output.split('\n'))
    if (line.startsWith("0,"))
      ++pictures;
  return pictures;
}

class CutVideoWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(videos_.isValid());
    testing::FixtureRecipe disc;
    disc.codec = QStringLiteral("mjpeg");
    disc.width = 160;
    disc.height = 120;
    disc.frames = kFrames;
    disc.frame = DiscFrame;
    const std::optional<QString> made =
        testing::MakeAvi(videos_.path(), QStringLiteral("chute coupée.avi"), disc);
    ASSERT_TRUE(made);
    path_ = *made;
  }

  QTemporaryDir videos_;
  QString path_;
};

TEST_F(CutVideoWindow, ImportsWhatTheFileHoldsSaysWhereItStopsAndAnalysesThatOnly) {
  QFile file(path_);
  ASSERT_TRUE(testing::Truncate(path_, file.size() / 2));
  const int pictures = WholePicturesFfmpegDecodes(path_);
  ASSERT_GT(pictures, 2);
  ASSERT_LT(pictures, kFrames);

  testing::UserMeasurement user(QSize(400, 300));
  ASSERT_TRUE(user.Import(video::OpenFileAnswer{path_, 1, 0, std::nullopt}));
  MainWindow& form = user.form();
  ASSERT_EQ(user.dialogs.shown.size(), 1u);
  EXPECT_EQ(
      user.dialogs.shown[0].text,
      QStringLiteral("La vidéo s'arrête à l'image %1 : le fichier est incomplet.").arg(pictures));
  EXPECT_EQ(form.video().frameCount, pictures);
  EXPECT_EQ(form.video().videoEndsAt, pictures);
  EXPECT_FALSE(QFile::exists(form.FrameImagePath(pictures))) << "no frame past the end";

  const QPoint onDisc = DiscCentre(0).toPoint();
  ASSERT_TRUE(user.PickAndStart(onDisc));
  ASSERT_TRUE(user.Analyse());
  EXPECT_EQ(user.dialogs.shown.size(), 1u) << "the end is said once";
  const Trajectory& rows = form.trajectory();
  ASSERT_EQ(rows.size(), std::size_t(pictures)) << "a row per frame the file holds, no more";
  // Positions are the window's; the disc's moves from the first frame are the picture's.
  const PixelPoint first = rows.front().position;
  for (int k = 0; k < pictures; ++k) {
    const PixelPoint at = rows[std::size_t(k)].position;
    EXPECT_EQ(rows[std::size_t(k)].frame, k);
    EXPECT_LE(std::abs(at.x - first.x - (DiscCentre(k).x() - DiscCentre(0).x())), 1.0) << k;
    EXPECT_LE(std::abs(at.y - first.y - (DiscCentre(k).y() - DiscCentre(0).y())), 1.0) << k;
  }
}

TEST_F(CutVideoWindow, AVideoCutBeforeItsFirstPictureSaysItIsIncomplete) {
  QFile file(path_);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  file.close();
  const qint64 firstChunk = bytes.indexOf("00dc", bytes.indexOf("movi"));
  ASSERT_GT(firstChunk, 0);
  ASSERT_TRUE(testing::Truncate(path_, firstChunk));

  testing::UserMeasurement user(QSize(400, 300));
  ASSERT_TRUE(user.Import(video::OpenFileAnswer{path_, 1, 0, std::nullopt}));
  ASSERT_EQ(user.dialogs.shown.size(), 1u);
  EXPECT_EQ(user.dialogs.shown[0].text, QStringLiteral("Le fichier a provoquer une erreur:\n") +
                                            QDir::toNativeSeparators(path_) +
                                            QStringLiteral(" : le fichier est incomplet."));
  EXPECT_EQ(user.form().video().frameCount, 0);
  EXPECT_EQ(user.form().video().videoEndsAt, std::nullopt);
}

}  // namespace
}  // namespace mobirel
