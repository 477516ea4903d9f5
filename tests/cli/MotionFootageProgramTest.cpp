// The batch tool on the motions a class films (bounces, a rebound, a collision of two
// pucks, a push and a stop, a turntable beside a red-brick wall, a pendulum, an upward
// throw, a phone dropping pictures, a portrait clip, a sensor read row by row), used as a
// user uses it: each marker's colour taken at its centre on the first picture and the
// search started there, the scale, the readout where the sensor has one. A measuring
// instrument follows every motion: every picture where a marker is visible found and none
// where it is not, within 1 px rms and 3 px at most of its true centre once a constant
// offset is taken away; no sound find (within 2 px of the truth) marked doubtful but at an
// impact; what was not found told on standard error and counted by --summary. Drawn free falls are
// measured to the precision their pictures allow: every position within 0.3 px of the true centre,
// and the mechanical energy flat within 3 % of the potential energy's range. A fall under a 30 ms
// readout gives g within 1 % with --readout and its readout within 2 ms with
// --calibrate-readout.
// The CSV is read by a CSV parser, the summary as JSON, the workbook by LibreOffice.
// bench/real-footage prints the same figures for every kind.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRectF>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

#include "support/RealFootage.h"
#include "support/WorkbookReadBack.h"
#include "tests/cli/ProgramRun.h"

namespace mobirel::testing {
namespace {

constexpr double kRmsLimit = 1.0;
constexpr double kMaxLimit = 3.0;
// A find this close to the truth (the offset taken away) is sound: never doubtful.
constexpr double kSoundFind = 2.0;
// Pixels from the true centre a drawn disc's every position lies within.
constexpr double kDrawnDiscLimit = 0.3;
constexpr double kEnergyShare = 0.03;
constexpr double kGShare = 0.01;
constexpr double kReadoutLimitMs = 2.0;

QString Point(QPoint p) {
  return QString::number(p.x()) + "," + QString::number(p.y());
}

QString Number(double value) {
  return QString::number(value, 'g', 17);
}

// The true pictures of marker m (from 0).
const std::vector<TrueBall>& MarkerPictures(const RealClip& clip, std::size_t m) {
  return clip.markers.empty() ? clip.pictures : clip.markers[m].pictures;
}

std::size_t MarkerCount(const RealClip& clip) {
  return std::max<std::size_t>(1, clip.markers.size());
}

// The arguments a user gives: each marker's colour and start at its first picture's
// centre, 100 px (within every picture) for 100 / pixelsPerMetre metres, the sensor's
// readout when it has one.
QStringList UserArguments(const RealClip& clip, bool withReadout = true) {
  QStringList arguments{clip.path};
  if (clip.markers.empty())
    arguments << "--colour-at" << Point(clip.colourAt) << "--start" << Point(clip.colourAt);
  for (const RealClip::Marker& marker : clip.markers)
    arguments << "--colour-at" << Point(marker.colourAt) << "--start" << Point(marker.colourAt);
  arguments << "--scale"
            << "0,0,100,0," + Number(100.0 / clip.pixelsPerMetre);
  if (withReadout && clip.readoutMs > 0)
    arguments << "--readout" << Number(clip.readoutMs);
  return arguments;
}

// The JSON objects of --summary, one a line (one a point).
std::vector<QJsonObject> JsonLines(const QString& text) {
  std::vector<QJsonObject> lines;
  for (const QString& line : text.split('\n', Qt::SkipEmptyParts))
    lines.push_back(QJsonDocument::fromJson(line.toUtf8()).object());
  return lines;
}

// Each marker's finds by picture, from the CSV: a row's time (from the first picture's)
// names its picture; point m's pixel columns are 1 + 4m and 2 + 4m; an empty cell, no find.
std::vector<std::map<int, QPointF>> FindsByPicture(const RealClip& clip, const QString& csv) {
  std::vector<std::map<int, QPointF>> finds(MarkerCount(clip));
  const std::vector<QStringList> rows = ParseCsv(csv);
  EXPECT_FALSE(rows.empty());
  for (std::size_t k = 1; k < rows.size(); ++k) {
    const int picture = PictureSeenAt(clip, rows[k].value(0).toDouble());
    EXPECT_GE(picture, 0) << "row " << k << " at " << rows[k].value(0).toStdString() << " s";
    if (picture < 0)
      continue;
    for (std::size_t m = 0; m < finds.size(); ++m) {
      const int x = 1 + 4 * int(m);
      if (rows[k].size() <= x + 1) {
        ADD_FAILURE() << "row " << k << " has " << rows[k].size() << " fields";
        continue;
      }
      if (rows[k][x].isEmpty())
        continue;
      EXPECT_EQ(finds[m].count(picture), 0u) << "picture " << picture << " found twice";
      finds[m][picture] = QPointF(rows[k][x].toDouble(), rows[k][x + 1].toDouble());
    }
  }
  return finds;
}

// Within one picture's interval of an instant the motion changes at once.
bool AtAnImpact(const RealClip& clip, const TrueBall& ball) {
  const double interval = 1.0 / clip.rate;
  return std::any_of(clip.impacts.begin(), clip.impacts.end(), [&](double instant) {
    return std::abs(ball.time - instant) <= interval + 1e-9;
  });
}

// How far each find lies from its true centre once the offset of the visible ones is
// taken away; NaN where the marker is not wholly visible.
std::map<int, double> Misses(const std::vector<TrueBall>& truth,
                             const std::map<int, QPointF>& finds, PathError* error) {
  std::vector<QPointF> found, centres;
  for (const auto& [k, position] : finds)
    if (truth[std::size_t(k)].state == BallState::Visible) {
      found.push_back(position);
      centres.push_back(TrackerCentre(truth[std::size_t(k)]));
    }
  *error = ErrorAfterOffset(found, centres);
  std::map<int, double> misses;
  for (const auto& [k, position] : finds) {
    const TrueBall& ball = truth[std::size_t(k)];
    const QPointF d = position - TrackerCentre(ball) - error->offset;
    misses[k] = ball.state == BallState::Visible ? std::hypot(d.x(), d.y()) : NAN;
  }
  return misses;
}

class MotionFootageProgram : public ::testing::TestWithParam<std::string> {};

TEST_P(MotionFootageProgram, FollowsEveryMotionAndTellsWhatItCouldNot) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::optional<RealClip> clip =
      MakeRealFootage(folder.path(), QString::fromStdString(GetParam()));
  ASSERT_TRUE(clip);

  const ProgramResult run = RunAnalyseProgram(UserArguments(*clip));
  ASSERT_TRUE(run.finished);
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  const std::vector<std::map<int, QPointF>> finds = FindsByPicture(*clip, run.out);
  const QRectF frame(0, 0, clip->size.width(), clip->size.height());
  std::vector<std::map<int, double>> misses;
  for (std::size_t m = 0; m < finds.size(); ++m) {
    SCOPED_TRACE("point " + std::to_string(m + 1));
    const std::vector<TrueBall>& truth = MarkerPictures(*clip, m);
    for (const auto& [k, position] : finds[m])
      EXPECT_TRUE(frame.contains(position)) << "picture " << k << " found outside the picture at "
                                            << position.x() << "," << position.y();
    for (std::size_t k = 0; k < truth.size(); ++k) {
      const bool hasFind = finds[m].count(int(k)) == 1;
      if (truth[k].state == BallState::Hidden || truth[k].state == BallState::Outside) {
        EXPECT_FALSE(hasFind) << "picture " << k << " has a find, the marker is not in it";
      } else if (truth[k].state == BallState::Visible) {
        EXPECT_TRUE(hasFind) << "picture " << k << " has no find";
      }
    }
    // Pictures without a find are told on standard error, with how many.
    const int without = int(truth.size() - finds[m].size());
    const QString told =
        QStringLiteral("Le point %1 n'a pas été trouvé sur %2 image").arg(int(m) + 1).arg(without);
    EXPECT_EQ(run.err.contains(told), without > 0)
        << "missing on " << without << " pictures; standard error: " << run.err.toStdString();
    PathError error;
    misses.push_back(Misses(truth, finds[m], &error));
    EXPECT_LE(error.rms, kRmsLimit) << "offset " << error.offset.x() << "," << error.offset.y();
    EXPECT_LE(error.max, kMaxLimit);
    const std::string point = "point" + std::to_string(m + 1) + "_";
    RecordProperty(point + "found",
                   std::to_string(finds[m].size()) + "/" + std::to_string(truth.size()));
    RecordProperty(point + "rms_px", QString::number(error.rms, 'f', 2).toStdString());
    RecordProperty(point + "max_px", QString::number(error.max, 'f', 2).toStdString());
  }

  // --summary: one line a point, its finds counted, the pictures without one counted as
  // "missing" where it counts them, and as many doubtful as there are unsound finds or
  // finds at an impact at most.
  const QString xlsx = folder.filePath("mesure.xlsx");
  const ProgramResult summary = RunAnalyseProgram(UserArguments(*clip) << "--summary"
                                                                       << "--output" << xlsx);
  ASSERT_TRUE(summary.finished);
  ASSERT_EQ(summary.status, 0) << summary.err.toStdString();
  const std::vector<QJsonObject> lines = JsonLines(summary.out);
  ASSERT_EQ(lines.size(), finds.size()) << summary.out.toStdString();
  for (std::size_t m = 0; m < finds.size(); ++m) {
    SCOPED_TRACE("point " + std::to_string(m + 1));
    const std::vector<TrueBall>& truth = MarkerPictures(*clip, m);
    EXPECT_EQ(lines[m].value("n").toInt(-1), int(finds[m].size()));
    if (lines[m].contains("missing")) {
      EXPECT_EQ(lines[m].value("missing").toInt(-1), int(truth.size() - finds[m].size()));
    }
    int excused = 0;
    for (const auto& [k, miss] : misses[m])
      excused += !(miss <= kSoundFind) || AtAnImpact(*clip, truth[std::size_t(k)]) ? 1 : 0;
    EXPECT_LE(lines[m].value("doubtful").toInt(-1), excused);
  }

  // Row by row in the workbook as Calc shows it: "douteux" in the "Remarque" column (J)
  // never on a sound find but at an impact.
  if (finds.size() != 1)
    return;
  QString missing;
  const std::optional<std::vector<QStringList>> rows =
      CalcReadBack(xlsx, folder.filePath("calc"), &missing);
  if (!rows && !missing.isEmpty())
    GTEST_SKIP() << missing.toStdString();
  ASSERT_TRUE(rows.has_value()) << "LibreOffice could not read the workbook";
  constexpr int kRemark = 9;
  const bool remarks = rows->size() > 1 && (*rows)[1].size() > kRemark &&
                       (*rows)[1][kRemark] == QStringLiteral("Remarque");
  if (!remarks)
    return;
  for (std::size_t k = 2; k < rows->size(); ++k) {
    const QStringList& cells = (*rows)[k];
    if (cells.size() < 3 || std::isnan(CalcNumber(cells[0])))
      break;
    if (cells.size() <= kRemark || cells[kRemark].trimmed() != QStringLiteral("douteux"))
      continue;
    const int picture = PictureSeenAt(*clip, CalcNumber(cells[0]));
    ASSERT_GE(picture, 0) << "row " << k;
    const auto miss = misses[0].find(picture);
    ASSERT_NE(miss, misses[0].end()) << "picture " << picture << " is in the workbook only";
    EXPECT_FALSE(miss->second <= kSoundFind && !AtAnImpact(*clip, clip->pictures[picture]))
        << "picture " << picture << " is " << miss->second << " px from the truth but doubtful";
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, MotionFootageProgram, ::testing::ValuesIn(MotionFootageKinds()),
                         [](const auto& row) { return row.param; });

// A fall drawn as a drawing program draws it: each position within 0.3 px of the true
// centre, nothing taken away; with a mass, the mechanical energy flat to 3 % of the range
// of the potential energy, in the CSV a class opens.
class DrawnFallProgram : public ::testing::TestWithParam<std::string> {};

TEST_P(DrawnFallProgram, GivesEachPositionToItsPrecisionAndKeepsTheEnergy) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::optional<RealClip> clip =
      MakeRealFootage(folder.path(), QString::fromStdString(GetParam()));
  ASSERT_TRUE(clip);
  ASSERT_DOUBLE_EQ(clip->pixelsPerMetre, 200.0);
  ASSERT_DOUBLE_EQ(clip->rate, 50.0);

  const ProgramResult run = RunAnalyseProgram(UserArguments(*clip));
  ASSERT_TRUE(run.finished);
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  const std::map<int, QPointF> finds = FindsByPicture(*clip, run.out).front();
  ASSERT_EQ(finds.size(), clip->pictures.size());
  double worst = 0;
  for (const auto& [k, position] : finds) {
    const QPointF d = position - TrackerCentre(clip->pictures[std::size_t(k)]);
    const double miss = std::hypot(d.x(), d.y());
    worst = std::max(worst, miss);
    EXPECT_LE(miss, kDrawnDiscLimit)
        << "picture " << k << " found at " << position.x() << "," << position.y();
  }
  RecordProperty("worst_px", QString::number(worst, 'f', 3).toStdString());

  // In the class's frame, y up from the first picture's centre, a 50 g mass.
  const QString csv = folder.filePath("energies.csv");
  const ProgramResult energies =
      RunAnalyseProgram(UserArguments(*clip) << "--origin" << Point(clip->colourAt) << "--y-up"
                                             << "--mass"
                                             << "0.05"
                                             << "--output" << csv);
  ASSERT_TRUE(energies.finished);
  ASSERT_EQ(energies.status, 0) << energies.err.toStdString();
  QFile file(csv);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const std::vector<QStringList> rows = ParseCsv(QString::fromUtf8(file.readAll()));
  ASSERT_GT(rows.size(), 10u);
  const int epp = int(rows.front().indexOf("Epp(J)"));
  const int em = int(rows.front().indexOf("Em(J)"));
  ASSERT_GE(epp, 0) << rows.front().join('|').toStdString();
  ASSERT_GE(em, 0) << rows.front().join('|').toStdString();
  std::vector<double> potential, mechanical;
  for (std::size_t k = 1; k < rows.size(); ++k) {
    if (rows[k].value(em).isEmpty())
      continue;
    ASSERT_TRUE(IsFileFormNumber(rows[k].value(em))) << rows[k].value(em).toStdString();
    potential.push_back(rows[k].value(epp).toDouble());
    mechanical.push_back(rows[k].value(em).toDouble());
  }
  ASSERT_GT(mechanical.size(), 10u);
  const auto [eppLow, eppHigh] = std::minmax_element(potential.begin(), potential.end());
  const auto [emLow, emHigh] = std::minmax_element(mechanical.begin(), mechanical.end());
  const double range = *eppHigh - *eppLow;
  ASSERT_GT(range, 0.0);
  EXPECT_LE(*emHigh - *emLow, kEnergyShare * range)
      << "Em spans " << *emHigh - *emLow << " J, " << 100 * (*emHigh - *emLow) / range
      << " % of the Epp range of " << range << " J";
}

INSTANTIATE_TEST_SUITE_P(Kinds, DrawnFallProgram,
                         ::testing::Values(std::string("drawn_fall_ffv1_mkv"),
                                           std::string("drawn_fall_crf16_mp4")),
                         [](const auto& row) { return row.param; });

// A fall filmed by a sensor that reads its rows over 30 ms, each row drawn where the disc
// was when it was read: with --readout 30 the fall's 2a (y down, so +g) within 1 % of g,
// and --calibrate-readout finds the 30 ms within 2 ms.
TEST(RollingShutterProgram, GivesGWithTheReadoutAndFindsTheReadout) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::optional<RealClip> clip =
      MakeRealFootage(folder.path(), QStringLiteral("rolling_shutter_fall_mp4"));
  ASSERT_TRUE(clip);
  ASSERT_DOUBLE_EQ(clip->readoutMs, 30.0);

  const ProgramResult summary = RunAnalyseProgram(UserArguments(*clip) << "--summary");
  ASSERT_TRUE(summary.finished);
  ASSERT_EQ(summary.status, 0) << summary.err.toStdString();
  const std::vector<QJsonObject> lines = JsonLines(summary.out);
  ASSERT_EQ(lines.size(), 1u) << summary.out.toStdString();
  EXPECT_NEAR(lines[0].value("g2a").toDouble(), clip->g, kGShare * clip->g);

  const ProgramResult calibration =
      RunAnalyseProgram(UserArguments(*clip, /*withReadout=*/false) << "--calibrate-readout");
  ASSERT_TRUE(calibration.finished);
  ASSERT_EQ(calibration.status, 0) << calibration.err.toStdString();
  const std::vector<QJsonObject> found = JsonLines(calibration.out);
  ASSERT_EQ(found.size(), 1u) << calibration.out.toStdString();
  EXPECT_NEAR(found[0].value("readout").toDouble(-1000), clip->readoutMs, kReadoutLimitMs);
}

}  // namespace
}  // namespace mobirel::testing
