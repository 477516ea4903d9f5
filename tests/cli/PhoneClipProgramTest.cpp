#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "support/PhoneClips.h"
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

INSTANTIATE_TEST_SUITE_P(Kinds, PhoneClipProgram,
                         ::testing::Values(PhoneKind{"h264_vfr_mp4", "MP4", 0, true},
                                           PhoneKind{"h264_portrait_rot90_mp4", "MP4", 90, false},
                                           PhoneKind{"hevc_mov", "MP4", 0, false}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace mobirel::testing
