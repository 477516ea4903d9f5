// The window's import and the batch tool read a video's times by one rule: on the same
// clip, with or without a capture rate, the times the window's results give each frame
// (the import's timing through the results' computation) are the batch tool's CSV times.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "results/Kinematics.h"
#include "support/FixtureVideos.h"
#include "support/PhoneClips.h"
#include "support/RecordingDialogs.h"
#include "support/WorkbookReadBack.h"
#include "tests/cli/ProgramRun.h"
#include "video/FakeOpenFileDialog.h"
#include "video/FfmpegAviLibrary.h"
#include "video/VideoImport.h"

namespace mobirel::testing {
namespace {

// How a clip is made: a disc AVI (its header's rate patched away when `rateless`), or a
// phone clip of that kind.
struct TimesCase {
  const char* name;
  const char* phoneKind;  // null: the disc AVI
  bool rateless;
  std::optional<double> captureRate;
  friend void PrintTo(const TimesCase& c, std::ostream* out) { *out << c.name; }
};

const QColor kDisc(230, 80, 40);

QImage DiscFrame(int k) {
  return DiscPicture({160, 120}, QColor(240, 240, 240), kDisc, {30.0 + 6.0 * k, 40.0 + 4.0 * k});
}

// The clip and the point the batch tool starts from.
struct Clip {
  QString path;
  QString start;
};

std::optional<Clip> MakeClip(const QString& folder, const TimesCase& c) {
  if (c.phoneKind != nullptr) {
    const std::optional<PhoneClip> clip = MakePhoneClip(folder, QString::fromLatin1(c.phoneKind));
    if (!clip)
      return std::nullopt;
    return Clip{clip->path,
                QString::number(int(clip->fall.x0)) + "," + QString::number(int(clip->fall.y0))};
  }
  FixtureRecipe disc;
  disc.codec = QStringLiteral("mjpeg");
  disc.width = 160;
  disc.height = 120;
  disc.frames = 12;
  disc.fps = 25;
  disc.frame = DiscFrame;
  const std::optional<QString> path = MakeAvi(folder, QStringLiteral("disc.avi"), disc);
  if (!path || (c.rateless && !PatchStreamHeader(*path, StreamHeaderField::Rate, 0)))
    return std::nullopt;
  return Clip{*path, QStringLiteral("30,40")};
}

// The times the window's results give frames 0 .. count - 1 after importing `path`.
std::vector<double> WindowTimes(const QString& path, std::optional<double> captureRate,
                                const QString& folder) {
  video::FfmpegAviLibrary library;
  video::testing::FakeOpenFileDialog dialog;
  dialog.answer = video::OpenFileAnswer{path, 1, 0, captureRate};
  RecordingDialogs dialogs;
  const video::ImportContext context{library, dialog, dialogs,     folder + "/Images/",
                                     nullptr, {},     std::nullopt};
  const video::ImportedVideo imported = video::ImportVideo(context);
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_TRUE(imported.timing);
  if (!imported.timing)
    return {};
  Measurement measurement;
  measurement.timing = *imported.timing;
  for (std::int16_t n = 0; n < imported.frameCount; ++n)
    measurement.points[0].trajectory.push_back(TrackedPoint{{n, n}, n});
  std::vector<double> times;
  for (const results::KinematicsRow& row :
       results::ComputeKinematics(measurement, results::ExportInputs{}).rows)
    times.push_back(row.time);
  return times;
}

// The batch tool's CSV times of every frame, the disc found in each.
std::vector<double> BatchTimes(const Clip& clip, std::optional<double> captureRate) {
  QStringList arguments{clip.path, "--colour", "230,80,40", "--start", clip.start};
  if (captureRate)
    arguments << "--capture-rate" << QString::number(*captureRate, 'g', 17);
  const ProgramResult run = RunAnalyseProgram(arguments);
  EXPECT_TRUE(run.finished);
  EXPECT_EQ(run.status, 0) << run.err.toStdString();
  EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
  std::vector<double> times;
  const std::vector<QStringList> rows = ParseCsv(run.out);
  for (std::size_t k = 1; k < rows.size(); ++k)
    times.push_back(rows[k].value(0).toDouble());
  return times;
}

class ImportAndBatchTimes : public ::testing::TestWithParam<TimesCase> {};

TEST_P(ImportAndBatchTimes, GiveEveryFrameTheSameTime) {
  const TimesCase& c = GetParam();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::optional<Clip> clip = MakeClip(folder.path(), c);
  ASSERT_TRUE(clip) << "the clip could not be made";
  const std::vector<double> window = WindowTimes(clip->path, c.captureRate, folder.path());
  const std::vector<double> batch = BatchTimes(*clip, c.captureRate);
  ASSERT_FALSE(window.empty());
  ASSERT_EQ(batch.size(), window.size());
  for (std::size_t k = 0; k < window.size(); ++k)
    EXPECT_NEAR(batch[k], window[k], 1e-12 * (1 + std::abs(window[k]))) << "frame " << k;
}

INSTANTIATE_TEST_SUITE_P(
    Clips, ImportAndBatchTimes,
    ::testing::Values(TimesCase{"Avi", nullptr, false, std::nullopt},
                      TimesCase{"AviAtCaptureRate", nullptr, false, 250.0},
                      TimesCase{"AviWithoutRate", nullptr, true, std::nullopt},
                      TimesCase{"AviWithoutRateAtCaptureRate", nullptr, true, 200.0},
                      TimesCase{"ConstantRateMp4", "h264_rot180_mp4", false, std::nullopt},
                      TimesCase{"ConstantRateMp4AtCaptureRate", "h264_rot180_mp4", false, 240.0},
                      TimesCase{"VariableRateMp4", "h264_vfr_mp4", false, std::nullopt},
                      TimesCase{"VariableRateMp4AtCaptureRate", "h264_vfr_mp4", false, 240.0}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace mobirel::testing
