// The batch tool on free falls filmed by a sensor that reads its rows one after the other:
// the readout typed with --readout gives each position its own time and the fall its g,
// in the CSV, in --summary and in the workbook as LibreOffice computes it; and
// --calibrate-readout finds the readout the clip was drawn with.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <array>
#include <cmath>
#include <ostream>

#include "results/ReadoutCalibration.h"
#include "support/ReadoutClips.h"
#include "support/WorkbookReadBack.h"
#include "tests/cli/ProgramRun.h"

namespace mobirel::testing {
namespace {

struct ReadoutRow {
  const char* name;
  const char* kind;
  double readoutMs;
  friend void PrintTo(const ReadoutRow& row, std::ostream* out) { *out << row.name; }
};

class ReadoutProgram : public ::testing::TestWithParam<ReadoutRow> {};

QJsonObject JsonLine(const QString& text) {
  return QJsonDocument::fromJson(text.trimmed().toUtf8()).object();
}

QString Number(double value) {
  return QString::number(value, 'g', 17);
}

// The arguments a user gives for the clip: the disc's colour taken where it starts, and
// the scale of its fall.
QStringList UserArguments(const ReadoutClip& clip) {
  const ReadoutPicture& first = clip.pictures.front();
  const QString start = QString::number(int(first.x)) + "," + QString::number(int(first.y));
  return {clip.path,
          "--colour-at",
          start,
          "--start",
          start,
          "--scale",
          "0,0,1000,0," + Number(1000.0 / clip.pixelsPerMetre)};
}

TEST_P(ReadoutProgram, TypedReadoutGivesEachPositionItsTimeAndTheFallG) {
  const ReadoutRow& row = GetParam();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const auto clip = MakeReadoutClip(folder.path(), QString::fromLatin1(row.kind), row.readoutMs);
  ASSERT_TRUE(clip);
  const QStringList typed = UserArguments(*clip) << "--readout" << Number(row.readoutMs);

  // Each time: its picture's plus its row's share of the readout, from the first one's.
  // The tracker's whole-pixel centre puts the row within a pixel or so of the drawn one,
  // a few hundredths of a millisecond of the readout.
  const ProgramResult csv = RunAnalyseProgram(typed);
  ASSERT_TRUE(csv.finished);
  ASSERT_EQ(csv.status, 0) << csv.err.toStdString();
  const std::vector<QStringList> lines = ParseCsv(csv.out);
  ASSERT_EQ(lines.size(), clip->pictures.size() + 1);
  for (std::size_t k = 0; k < clip->pictures.size(); ++k) {
    const double expected = clip->pictures[k].seen - clip->pictures.front().seen;
    EXPECT_NEAR(lines[k + 1][0].toDouble(), expected, 1e-4) << "picture " << k;
  }

  const QString xlsx = folder.filePath("mesure.xlsx");
  const ProgramResult summary = RunAnalyseProgram(QStringList(typed) << "--summary"
                                                                     << "--output" << xlsx);
  ASSERT_TRUE(summary.finished);
  ASSERT_EQ(summary.status, 0) << summary.err.toStdString();
  EXPECT_NEAR(JsonLine(summary.out).value("g2a").toDouble(), clip->g, 0.01 * clip->g);

  const ProgramResult calibration =
      RunAnalyseProgram(UserArguments(*clip) << "--calibrate-readout");
  ASSERT_TRUE(calibration.finished);
  ASSERT_EQ(calibration.status, 0) << calibration.err.toStdString();
  const QJsonObject found = JsonLine(calibration.out);
  EXPECT_NEAR(found.value("readout").toDouble(-1000), row.readoutMs, 2.0);
  EXPECT_GT(found.value("readoutError").toDouble(-1), 0.0);
  EXPECT_LT(found.value("readoutError").toDouble(1000), 2.0);

  QString missing;
  const std::optional<std::vector<QStringList>> sheet =
      CalcReadBack(xlsx, folder.filePath("calc"), &missing);
  if (!sheet && !missing.isEmpty())
    GTEST_SKIP() << missing.toStdString();
  ASSERT_TRUE(sheet.has_value()) << "LibreOffice could not read the workbook";
  const std::optional<double> g = ModelValue(*sheet, QStringLiteral("Accélération verticale 2a"));
  ASSERT_TRUE(g);
  EXPECT_NEAR(*g, clip->g, 0.01 * clip->g);
  RecordProperty("g2a", QString::number(*g, 'f', 4).toStdString());
  if (row.readoutMs > 0) {
    ASSERT_FALSE(sheet->empty());
    ASSERT_GT(sheet->front().size(), 5);
    EXPECT_TRUE(
        sheet->front()[5].contains(QStringLiteral("Temps corrigés de la lecture du capteur : ")))
        << sheet->front()[5].toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Clips, ReadoutProgram,
    ::testing::Values(ReadoutRow{"landscape_no_readout", "fall_1080p60", 0},
                      ReadoutRow{"landscape_16_ms", "fall_1080p60", 16},
                      ReadoutRow{"landscape_30_ms", "fall_1080p60", 30},
                      ReadoutRow{"portrait_throw_no_readout", "throw_portrait_rot90", 0},
                      ReadoutRow{"portrait_throw_16_ms", "throw_portrait_rot90", 16},
                      ReadoutRow{"portrait_throw_30_ms", "throw_portrait_rot90", 30}),
    [](const ::testing::TestParamInfo<ReadoutRow>& row) { return std::string(row.param.name); });

// A straight drop filmed upright stays on one of the sensor's rows: its readout cannot be
// told, and the tool says why instead of printing one.
TEST(ReadoutCalibrationProgram, RefusesADropAcrossOneSensorRow) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const auto clip = MakeReadoutClip(folder.path(), QStringLiteral("drop_portrait_rot90"), 30);
  ASSERT_TRUE(clip);
  const ProgramResult run = RunAnalyseProgram(UserArguments(*clip) << "--calibrate-readout");
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
  EXPECT_EQ(run.err, QStringLiteral("mobirel-analyse : ") +
                         results::ReadoutCalibrationMessage(
                             results::ReadoutCalibrationError::SameSensorRows) +
                         QLatin1Char('\n'));
}

}  // namespace
}  // namespace mobirel::testing
