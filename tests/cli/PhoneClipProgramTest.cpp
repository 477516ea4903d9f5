#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <array>
#include <cmath>

#include "support/PhoneClips.h"
#include "support/WorkbookReadBack.h"
#include "tests/cli/ProgramRun.h"

namespace mobirel::testing {
namespace {

struct PhoneKind {
  const char* name;
  const char* container;
  int rotation;
  bool variableRate;
};

class PhoneClipProgram : public ::testing::TestWithParam<PhoneKind> {};

QJsonObject JsonLine(const QString& text) {
  return QJsonDocument::fromJson(text.trimmed().toUtf8()).object();
}

QString Point(double x, double y) {
  return QString::number(int(x)) + "," + QString::number(int(y));
}

// The disc's centre at time t in the coordinates the tracker reports (pixel (i, j) is the
// square whose centre the script puts at i + 0.5, j + 0.5), in a picture scaled by factor.
QPointF TrueCentre(const PhoneFall& fall, double t, double factor) {
  return {fall.x0 * factor - 0.5,
          (fall.y0 + 0.5 * fall.g * fall.pixelsPerMetre * t * t) * factor - 0.5};
}

// The CSV rows after the heading, each as time, x, y (pixels); empty when the run failed.
std::vector<std::array<double, 3>> CsvTrack(const QStringList& arguments) {
  const ProgramResult run = RunAnalyseProgram(arguments);
  EXPECT_TRUE(run.finished);
  EXPECT_EQ(run.status, 0) << run.err.toStdString();
  std::vector<std::array<double, 3>> track;
  const std::vector<QStringList> rows = ParseCsv(run.out);
  for (std::size_t k = 1; k < rows.size(); ++k) {
    EXPECT_GE(rows[k].size(), 3);
    if (rows[k].size() < 3)
      continue;
    track.push_back({rows[k][0].toDouble(), rows[k][1].toDouble(), rows[k][2].toDouble()});
  }
  return track;
}

TEST_P(PhoneClipProgram, DescribesTheClipAndTracksEveryPicture) {
  const PhoneKind& kind = GetParam();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::optional<PhoneClip> clip = MakePhoneClip(folder.path(), kind.name);
  ASSERT_TRUE(clip);

  const ProgramResult info = RunAnalyseProgram({clip->path, QStringLiteral("--info")});
  ASSERT_TRUE(info.finished);
  ASSERT_EQ(info.status, 0) << info.err.toStdString();
  const QJsonObject facts = JsonLine(info.out);
  EXPECT_EQ(facts.value("container").toString(), QString::fromUtf8(kind.container));
  EXPECT_EQ(facts.value("rotation").toInt(-1), kind.rotation);
  EXPECT_EQ(facts.value("variableRate").toBool(!kind.variableRate), kind.variableRate);
  EXPECT_EQ(facts.value("start").toInt(-1), 0);
  EXPECT_FALSE(facts.value("forced").toBool(true));
  QString complaint;
  const auto times = FfprobePictureTimes(clip->path, complaint);
  ASSERT_TRUE(times) << complaint.toStdString();
  EXPECT_EQ(facts.value("length").toInt(-1), int(times->size()));

  const QString start =
      QString::number(int(clip->fall.x0)) + "," + QString::number(int(clip->fall.y0));
  const ProgramResult run =
      RunAnalyseProgram({clip->path, "--colour", "230,80,40", "--start", start, "--summary"});
  ASSERT_TRUE(run.finished);
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  EXPECT_EQ(JsonLine(run.out).value("n").toInt(-1), int(times->size()));
}

// The CSV gives every picture's own time from the first, and the disc's position within a
// pixel of its true centre (the tracker's whole-pixel centroid of the matching pixels, the
// colour picked from the first picture as a user would); g from the quadratic fit within
// 1.5 %.
TEST_P(PhoneClipProgram, GivesThePictureTimesThePositionsAndG) {
  const PhoneKind& kind = GetParam();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::optional<PhoneClip> clip = MakePhoneClip(folder.path(), kind.name);
  ASSERT_TRUE(clip);
  QString complaint;
  const auto times = FfprobePictureTimes(clip->path, complaint);
  ASSERT_TRUE(times) << complaint.toStdString();

  // 100 px stand for 100 / pixelsPerMetre metres, so metres are pixels / pixelsPerMetre.
  const PhoneFall& fall = clip->fall;
  const QStringList common{clip->path,
                           "--colour-at",
                           Point(fall.x0, fall.y0),
                           "--start",
                           Point(fall.x0, fall.y0),
                           "--scale",
                           "0,0,100,0," + QString::number(100.0 / fall.pixelsPerMetre, 'g', 17)};
  const auto track = CsvTrack(common);
  ASSERT_EQ(track.size(), times->size());
  for (std::size_t k = 0; k < track.size(); ++k) {
    const double t = track[k][0];
    EXPECT_NEAR(t, (*times)[k] - times->front(), 1e-6) << "picture " << k;
    const QPointF centre = TrueCentre(fall, t, 1.0);
    EXPECT_NEAR(track[k][1], centre.x(), 1.0) << "picture " << k;
    EXPECT_NEAR(track[k][2], centre.y(), 1.0) << "picture " << k;
  }

  const ProgramResult summary = RunAnalyseProgram(QStringList(common) << "--summary");
  ASSERT_TRUE(summary.finished);
  ASSERT_EQ(summary.status, 0) << summary.err.toStdString();
  EXPECT_NEAR(JsonLine(summary.out).value("g2a").toDouble(), fall.g, 0.015 * fall.g);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PhoneClipProgram,
                         ::testing::Values(PhoneKind{"h264_1080p60_mp4", "MP4", 0, false},
                                           PhoneKind{"h264_vfr_mp4", "MP4", 0, true},
                                           PhoneKind{"h264_portrait_rot90_mp4", "MP4", 90, false},
                                           PhoneKind{"h264_rot180_mp4", "MP4", 180, false},
                                           PhoneKind{"h264_rot270_mp4", "MP4", 270, false},
                                           PhoneKind{"hevc_mov", "MP4", 0, false},
                                           PhoneKind{"vp9_webm", "Matroska", 0, false},
                                           PhoneKind{"h264_4k_mp4", "MP4", 0, false},
                                           PhoneKind{"gst_h264_mp4", "MP4", 0, false}),
                         [](const auto& row) { return std::string(row.param.name); });

// Reduced to fit a box, the clip is tracked in the reduced picture: every picture, inside
// it, within a pixel of the scaled fall's true centre. Reduced until the disc is about a
// pixel wide, the area filter blends it with the background beyond the colour tolerance, so
// no picture shows it: the run ends with status 1 and says so.
struct FitCase {
  const char* name;
  const char* kind;
  const char* box;
  int width;
  int height;
  double factor;
  std::size_t pictures;  // 0: the point is found on no picture
};

class PhoneClipFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(PhoneClipFit, TracksTheReducedPicture) {
  const FitCase& row = GetParam();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::optional<PhoneClip> clip = MakePhoneClip(folder.path(), row.kind);
  ASSERT_TRUE(clip);
  const PhoneFall& fall = clip->fall;
  const QString start = Point(fall.x0 * row.factor, fall.y0 * row.factor);
  const QStringList arguments{clip->path, "--colour", "230,80,40", "--start",
                              start,      "--fit",    row.box};
  if (row.pictures == 0) {
    const ProgramResult run = RunAnalyseProgram(arguments);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("aucune image"))) << run.err.toStdString();
    return;
  }
  QString complaint;
  const auto times = FfprobePictureTimes(clip->path, complaint);
  ASSERT_TRUE(times) << complaint.toStdString();
  const auto track = CsvTrack(arguments);
  ASSERT_EQ(track.size(), row.pictures);
  for (std::size_t k = 0; k < track.size(); ++k) {
    EXPECT_NEAR(track[k][0], (*times)[k] - times->front(), 1e-6) << "picture " << k;
    EXPECT_GE(track[k][1], 0);
    EXPECT_LT(track[k][1], row.width);
    EXPECT_GE(track[k][2], 0);
    EXPECT_LT(track[k][2], row.height);
    const QPointF centre = TrueCentre(fall, track[k][0], row.factor);
    EXPECT_NEAR(track[k][1], centre.x(), 1.0) << "picture " << k;
    EXPECT_NEAR(track[k][2], centre.y(), 1.0) << "picture " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, PhoneClipFit,
    ::testing::Values(FitCase{"uhd_into_720p", "h264_4k_mp4", "1280x720", 1280, 720, 1.0 / 3, 30},
                      FitCase{"portrait_halved", "h264_portrait_rot90_mp4", "360x640", 360, 640,
                              0.5, 30},
                      FitCase{"portrait_disc_blended_away", "h264_portrait_rot90_mp4", "100x100",
                              56, 100, 100.0 / 1280, 0}),
    [](const auto& row) { return std::string(row.param.name); });

// Filmed at 120/s and stored at 30/s, every time is brought back to real time: a quarter.
TEST(PhoneClipCaptureRate, BringsEveryTimeBackToRealTime) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::optional<PhoneClip> clip = MakePhoneClip(folder.path(), "hevc_mov");
  ASSERT_TRUE(clip);
  const QStringList plain{clip->path, "--colour", "230,80,40", "--start",
                          Point(clip->fall.x0, clip->fall.y0)};
  const auto stored = CsvTrack(plain);
  const auto real = CsvTrack(QStringList(plain) << "--capture-rate"
                                                << "120");
  ASSERT_EQ(stored.size(), 30u);
  ASSERT_EQ(real.size(), stored.size());
  for (std::size_t k = 0; k < stored.size(); ++k)
    EXPECT_NEAR(real[k][0], stored[k][0] / 4.0, 1e-9) << "picture " << k;
}

}  // namespace
}  // namespace mobirel::testing
