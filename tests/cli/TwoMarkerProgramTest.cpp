// The batch tool on two balls filmed the way a phone (H.264 in MP4) or a camera (Motion
// JPEG in AVI) films them, a red one falling freely and a blue one gliding along a line,
// used as a user uses it: each colour taken at its ball's centre on the first picture and
// the search started there, the throw's scale. Each ball must be found within 1 px of its
// true centre on every picture where it is visible, once a constant offset (where on the
// ball the tracker puts its point) is taken away; the CSV is read back by Python's csv
// module, the summary's lines as JSON and the workbook by LibreOffice. A ball lost behind
// a pillar is put right by one line of --corrections, and followed on from there.
// bench/real-footage prints the same figures.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

#include "support/RealFootage.h"
#include "support/WorkbookReadBack.h"
#include "tests/cli/ProgramRun.h"

namespace mobirel::testing {
namespace {

constexpr double kPixel = 1.0;
constexpr double kShare = 0.01;

QString Point(QPoint p) {
  return QString::number(p.x()) + "," + QString::number(p.y());
}

// Both balls, point 1 the falling one, point 2 the gliding one, each with --colour-at and
// --start on its first picture's centre, and 100 px for 100 / pixelsPerMetre metres.
QStringList UserArguments(const RealClip& clip) {
  QStringList arguments{clip.path};
  for (const RealClip::Marker& marker : clip.markers)
    arguments << "--colour-at" << Point(marker.colourAt) << "--start" << Point(marker.colourAt);
  return arguments << "--scale"
                   << "0,0,100,0," + QString::number(100.0 / clip.pixelsPerMetre, 'g', 17);
}

// The rows of a CSV file as Python's csv module reads them, strictly.
std::vector<QStringList> PythonCsvRows(const QString& path) {
  const QString reader = QStringLiteral(
      "import csv, json, sys\n"
      "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
      "    print(json.dumps(list(csv.reader(f, strict=True))))\n");
  QByteArray output;
  EXPECT_TRUE(RunProcess(QStringLiteral("python3"), {"-c", reader, path}, &output, 60000));
  std::vector<QStringList> rows;
  for (const QJsonValue& row : QJsonDocument::fromJson(output).array()) {
    QStringList fields;
    for (const QJsonValue& field : row.toArray())
      fields << field.toString();
    rows.push_back(fields);
  }
  return rows;
}

// The finds of point `point` (0 for point 1) by picture: each row's time names its
// picture; empty cells, no find.
std::map<int, QPointF> FindsByPicture(const RealClip& clip, const std::vector<QStringList>& rows,
                                      int point) {
  std::map<int, QPointF> finds;
  const int x = 1 + 4 * point;
  for (std::size_t k = 1; k < rows.size(); ++k) {
    if (rows[k].size() != 9) {
      ADD_FAILURE() << "row " << k << " has " << rows[k].size() << " fields";
      continue;
    }
    const int picture = PictureAt(clip, rows[k][0].toDouble());
    EXPECT_GE(picture, 0) << "row " << k << " at " << rows[k][0].toStdString() << " s";
    if (picture < 0 || rows[k][x].isEmpty())
      continue;
    EXPECT_EQ(finds.count(picture), 0u) << "picture " << picture << " found twice";
    finds[picture] = QPointF(rows[k][x].toDouble(), rows[k][x + 1].toDouble());
  }
  return finds;
}

// Marker k's finds on the visible pictures `which` accepts: every one found, within a
// pixel once the offset is taken away.
void ExpectWithinAPixel(const RealClip& clip, std::size_t k, const std::map<int, QPointF>& finds,
                        const std::function<bool(int)>& which, const std::string& what) {
  std::vector<QPointF> found, truth;
  const std::vector<TrueBall>& pictures = clip.markers[k].pictures;
  for (int n = 0; n < int(pictures.size()); ++n) {
    if (pictures[std::size_t(n)].state != BallState::Visible || !which(n))
      continue;
    const auto find = finds.find(n);
    if (find == finds.end()) {
      ADD_FAILURE() << what << ": point " << k + 1 << " not found on picture " << n;
      continue;
    }
    found.push_back(find->second);
    truth.push_back(TrackerCentre(pictures[std::size_t(n)]));
  }
  ASSERT_GE(found.size(), 10u) << what;
  const PathError error = ErrorAfterOffset(found, truth);
  EXPECT_LE(error.max, kPixel) << what << ": point " << k + 1 << ", offset " << error.offset.x()
                               << "," << error.offset.y() << ", rms " << error.rms;
}

const auto kEvery = [](int) { return true; };

// The summary's lines, one JSON object each.
std::vector<QJsonObject> SummaryLines(const QString& out) {
  std::vector<QJsonObject> lines;
  for (const QString& line : out.split('\n', Qt::SkipEmptyParts)) {
    QJsonParseError error;
    lines.push_back(QJsonDocument::fromJson(line.toUtf8(), &error).object());
    EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
  }
  return lines;
}

// The gliding ball's speed in m/s, from its first and last true centres.
double GlideSpeed(const RealClip& clip) {
  const std::vector<TrueBall>& glide = clip.markers[1].pictures;
  return (glide.back().centre.x() - glide.front().centre.x()) /
         (glide.back().time - glide.front().time) / clip.pixelsPerMetre;
}

class TwoMarkerProgram : public ::testing::TestWithParam<std::string> {};

TEST_P(TwoMarkerProgram, FollowsBothBallsWithinAPixelOnEveryPicture) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::optional<RealClip> clip =
      MakeRealFootage(folder.path(), QString::fromStdString(GetParam()));
  ASSERT_TRUE(clip);
  ASSERT_EQ(clip->markers.size(), 2u);
  const QString csv = folder.filePath("deux.csv");
  const ProgramResult run =
      RunAnalyseProgram(UserArguments(*clip) << "--output" << csv << "--summary");
  ASSERT_TRUE(run.finished);
  ASSERT_EQ(run.status, 0) << run.err.toStdString();

  const std::vector<QStringList> rows = PythonCsvRows(csv);
  ASSERT_EQ(rows.size(), clip->pictures.size() + 1);
  EXPECT_EQ(rows[0].join('|'),
            QStringLiteral("Temps(s)|Position x(pixels)|Position y (pixels)|Position x(m)|"
                           "Position y (m)|P2 Position x(pixels)|P2 Position y (pixels)|"
                           "P2 Position x(m)|P2 Position y (m)"));
  const std::map<int, QPointF> falling = FindsByPicture(*clip, rows, 0);
  const std::map<int, QPointF> gliding = FindsByPicture(*clip, rows, 1);
  EXPECT_EQ(falling.size(), clip->pictures.size());
  EXPECT_EQ(gliding.size(), clip->pictures.size());
  ExpectWithinAPixel(*clip, 0, falling, kEvery, GetParam());
  ExpectWithinAPixel(*clip, 1, gliding, kEvery, GetParam());

  // One line a point, each numbered: g from the falling ball, the speed from the gliding
  // one, and nothing put there by hand.
  ASSERT_EQ(run.out.count('\n'), 2) << run.out.toStdString();
  const std::vector<QJsonObject> lines = SummaryLines(run.out);
  ASSERT_EQ(lines.size(), 2u);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(lines[std::size_t(k)].value("point").toInt(), k + 1);
    EXPECT_EQ(lines[std::size_t(k)].value("n").toInt(), int(clip->pictures.size()));
    EXPECT_EQ(lines[std::size_t(k)].value("corrected").toInt(-1), 0);
    EXPECT_EQ(lines[std::size_t(k)].value("doubtful").toInt(-1), 0);
  }
  EXPECT_NEAR(lines[0].value("g2a").toDouble(), clip->g, kShare * clip->g);
  EXPECT_NEAR(lines[1].value("vx").toDouble(), GlideSpeed(*clip), kShare * GlideSpeed(*clip));
  EXPECT_NEAR(lines[1].value("g2a").toDouble(), 0.0, kShare * clip->g);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TwoMarkerProgram,
                         ::testing::Values("two_markers_mp4", "two_markers_avi"),
                         [](const auto& row) { return row.param; });

TEST(TwoMarkerProgramHidden, PutsTheLostBallRightFromOneLineOfCorrections) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::optional<RealClip> clip = MakeRealFootage(folder.path(), "two_markers_hidden_mp4");
  ASSERT_TRUE(clip);
  ASSERT_EQ(clip->markers.size(), 2u);
  const RealClip::Marker& glide = clip->markers[1];
  const int back = glide.reappears;
  ASSERT_GT(back, 0);
  const auto after = [back](int n) { return n >= back; };

  // Alone, the tracker looks for the gliding ball where its motion would have taken it.
  const QString lostCsv = folder.filePath("perdu.csv");
  const ProgramResult lost = RunAnalyseProgram(UserArguments(*clip) << "--output" << lostCsv);
  ASSERT_TRUE(lost.finished);
  ASSERT_EQ(lost.status, 0) << lost.err.toStdString();
  int followed = 0;
  for (const auto& [n, find] : FindsByPicture(*clip, PythonCsvRows(lostCsv), 1)) {
    const QPointF miss = find - TrackerCentre(glide.pictures[std::size_t(n)]);
    followed += n >= back && std::hypot(miss.x(), miss.y()) <= 3.0 ? 1 : 0;
  }
  EXPECT_EQ(followed, 0) << "the gliding ball was followed without a hand";

  // One line put where the ball shows whole again.
  const QPointF truth = TrackerCentre(glide.pictures[std::size_t(back)]);
  const QPoint hand(int(std::lround(truth.x())), int(std::lround(truth.y())));
  const QString corrections = folder.filePath("mains.csv");
  {
    QFile file(corrections);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("image,point,x,y\n%1,2,%2,%3\n")
                   .arg(back)
                   .arg(hand.x())
                   .arg(hand.y())
                   .toUtf8());
  }
  const QString csv = folder.filePath("corrige.csv");
  const ProgramResult run = RunAnalyseProgram(
      UserArguments(*clip) << "--corrections" << corrections << "--output" << csv << "--summary");
  ASSERT_TRUE(run.finished);
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  const std::vector<QStringList> rows = PythonCsvRows(csv);
  const std::map<int, QPointF> falling = FindsByPicture(*clip, rows, 0);
  const std::map<int, QPointF> gliding = FindsByPicture(*clip, rows, 1);
  ASSERT_EQ(gliding.count(back), 1u);
  EXPECT_EQ(gliding.at(back), QPointF(hand));
  ExpectWithinAPixel(*clip, 1, gliding, after, "the gliding ball after the hand");
  ExpectWithinAPixel(
      *clip, 1, gliding, [back](int n) { return n < back; }, "the gliding ball before the pillar");
  ExpectWithinAPixel(*clip, 0, falling, kEvery, "the falling ball");
  for (int n = 0; n < int(glide.pictures.size()); ++n)
    if (glide.pictures[std::size_t(n)].state == BallState::Hidden) {
      EXPECT_EQ(gliding.count(n), 0u) << "picture " << n;
    }
  const std::vector<QJsonObject> lines = SummaryLines(run.out);
  ASSERT_EQ(lines.size(), 2u) << run.out.toStdString();
  EXPECT_EQ(lines[0].value("corrected").toInt(-1), 0);
  EXPECT_EQ(lines[1].value("corrected").toInt(-1), 1);

  // The workbook as LibreOffice reads it: on the gliding ball's sheet, the row of the
  // hand position at the hand position and said "corrigé", F1 counting it.
  const QString xlsx = folder.filePath("corrige.xlsx");
  const ProgramResult book = RunAnalyseProgram(
      UserArguments(*clip) << "--corrections" << corrections << "--output" << xlsx);
  ASSERT_TRUE(book.finished);
  ASSERT_EQ(book.status, 0) << book.err.toStdString();
  EXPECT_EQ(SheetNames(xlsx).mid(1), QStringList({"Point 2", "Tous les points"}));
  QString missing;
  const auto sheets = CalcReadBackSheets(xlsx, folder.filePath("calc"), &missing);
  if (!sheets && !missing.isEmpty())
    GTEST_SKIP() << missing.toStdString();
  ASSERT_TRUE(sheets.has_value()) << "LibreOffice could not read the workbook";
  ASSERT_TRUE(sheets->contains("Point 2"));
  const std::vector<QStringList>& sheet = sheets->value("Point 2");
  constexpr int kRemark = 9;
  ASSERT_GT(sheet.size(), 2u);
  ASSERT_GT(sheet[1].size(), kRemark);
  EXPECT_EQ(sheet[1][kRemark], QStringLiteral("Remarque"));
  EXPECT_TRUE(sheet[0].join(' ').contains(QStringLiteral("1 points corrigés")))
      << sheet[0].join('|').toStdString();
  int said = 0;
  for (std::size_t r = 2; r < sheet.size(); ++r) {
    const QStringList& cells = sheet[r];
    if (cells.size() < 3 || std::isnan(CalcNumber(cells[0])))
      break;
    const bool corrected =
        cells.size() > kRemark && cells[kRemark].trimmed() == QStringLiteral("corrigé");
    said += corrected ? 1 : 0;
    if (PictureAt(*clip, CalcNumber(cells[0])) == back) {
      EXPECT_TRUE(corrected) << "row " << r + 1;
      EXPECT_EQ(QPointF(CalcNumber(cells[1]), CalcNumber(cells[2])), QPointF(hand));
    }
  }
  EXPECT_EQ(said, 1);
}

}  // namespace
}  // namespace mobirel::testing
