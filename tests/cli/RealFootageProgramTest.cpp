// The batch tool on footage made the way a phone films a thrown ball, used as a user uses
// it: the colour taken at the first picture's ball centre, the start there, the throw's
// scale and, for a slow motion, its capture rate. A measuring instrument must give the true
// position of the ball: every picture where it is visible found and none where it is not,
// within 1 px rms and 3 px at most of its true centre once a constant offset is taken away,
// nothing ever found outside the picture, and g (--summary's, and the workbook's
// "Accélération verticale 2a" as LibreOffice reads it) within 1 % of the one it was thrown
// with.
// bench/real-footage prints the same figures for every kind.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QRectF>
#include <QTemporaryDir>
#include <cmath>
#include <map>
#include <optional>

#include "support/RealFootage.h"
#include "support/WorkbookReadBack.h"
#include "tests/cli/ProgramRun.h"

namespace mobirel::testing {
namespace {

constexpr double kRmsLimit = 1.0;
constexpr double kMaxLimit = 3.0;
constexpr double kGShare = 0.01;

QString Point(QPoint p) {
  return QString::number(p.x()) + "," + QString::number(p.y());
}

// The arguments a user gives for this clip: colour and start at the first picture's ball,
// 100 px for 100 / pixelsPerMetre metres, the capture rate of a slow motion.
QStringList UserArguments(const RealClip& clip) {
  QStringList arguments{clip.path,
                        "--colour-at",
                        Point(clip.colourAt),
                        "--start",
                        Point(clip.colourAt),
                        "--scale",
                        "0,0,100,0," + QString::number(100.0 / clip.pixelsPerMetre, 'g', 17)};
  if (clip.captureRate != clip.rate)
    arguments << "--capture-rate" << QString::number(clip.captureRate, 'g', 17);
  return arguments;
}

QJsonObject JsonLine(const QString& text) {
  return QJsonDocument::fromJson(text.trimmed().toUtf8()).object();
}

// The finds by picture: each CSV row's time (real time, from the first picture) names its
// picture; a row whose time names none is reported and left out.
std::map<int, QPointF> FindsByPicture(const RealClip& clip, const QString& csv) {
  std::map<int, QPointF> finds;
  const std::vector<QStringList> rows = ParseCsv(csv);
  for (std::size_t k = 1; k < rows.size(); ++k) {
    if (rows[k].size() < 3) {
      ADD_FAILURE() << "row " << k << " has " << rows[k].size() << " fields";
      continue;
    }
    const int picture = PictureAt(clip, rows[k][0].toDouble());
    EXPECT_GE(picture, 0) << "row " << k << " at " << rows[k][0].toStdString() << " s";
    EXPECT_EQ(finds.count(picture), 0u) << "picture " << picture << " found twice";
    if (picture >= 0)
      finds[picture] = QPointF(rows[k][1].toDouble(), rows[k][2].toDouble());
  }
  return finds;
}

class RealFootageProgram : public ::testing::TestWithParam<std::string> {};

TEST_P(RealFootageProgram, FindsTheBallWhereItIsAndGivesG) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::optional<RealClip> clip =
      MakeRealFootage(folder.path(), QString::fromStdString(GetParam()));
  ASSERT_TRUE(clip);

  const ProgramResult run = RunAnalyseProgram(UserArguments(*clip));
  ASSERT_TRUE(run.finished);
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  const std::map<int, QPointF> finds = FindsByPicture(*clip, run.out);

  const QRectF picture(0, 0, clip->size.width(), clip->size.height());
  std::vector<QPointF> found, truth;
  for (const auto& [k, position] : finds)
    EXPECT_TRUE(picture.contains(position)) << "picture " << k << " found outside the picture at "
                                            << position.x() << "," << position.y();
  for (std::size_t k = 0; k < clip->pictures.size(); ++k) {
    const TrueBall& ball = clip->pictures[k];
    const bool hasFind = finds.count(int(k)) == 1;
    if (ball.state == BallState::Hidden || ball.state == BallState::Outside) {
      EXPECT_FALSE(hasFind) << "picture " << k << " has a find, the ball is not in it";
    } else if (ball.state == BallState::Visible) {
      EXPECT_TRUE(hasFind) << "picture " << k << " has no find";
      if (hasFind) {
        found.push_back(finds.at(int(k)));
        truth.push_back(TrackerCentre(ball));
      }
    }
  }
  const PathError error = ErrorAfterOffset(found, truth);
  EXPECT_LE(error.rms, kRmsLimit) << "offset " << error.offset.x() << "," << error.offset.y();
  EXPECT_LE(error.max, kMaxLimit);

  // g as --summary gives it and as Calc shows the workbook written in the same run.
  const QString xlsx = folder.filePath("mesure.xlsx");
  const ProgramResult summary = RunAnalyseProgram(UserArguments(*clip) << "--summary"
                                                                       << "--output" << xlsx);
  ASSERT_TRUE(summary.finished);
  ASSERT_EQ(summary.status, 0) << summary.err.toStdString();
  const QJsonObject facts = JsonLine(summary.out);
  EXPECT_EQ(facts.value("n").toInt(-1), int(finds.size()));
  EXPECT_NEAR(facts.value("g2a").toDouble(), clip->g, kGShare * clip->g);
  QString missing;
  const std::optional<std::vector<QStringList>> rows =
      CalcReadBack(xlsx, folder.filePath("calc"), &missing);
  if (!rows && !missing.isEmpty())
    GTEST_SKIP() << missing.toStdString();
  ASSERT_TRUE(rows.has_value()) << "LibreOffice could not read the workbook";
  const std::optional<double> g = ModelValue(*rows, QStringLiteral("Accélération verticale 2a"));
  ASSERT_TRUE(g);
  EXPECT_NEAR(*g, clip->g, kGShare * clip->g);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RealFootageProgram, ::testing::ValuesIn(RealFootageKinds()),
                         [](const auto& row) { return row.param; });

// A colour or a start taken off the picture is the user's mistake, said before anything is
// tracked: exit status 2, nothing on standard output, a French message naming the option.
struct OffPicture {
  const char* name;
  const char* option;
  int dx;  // the point, from the picture's top-left (negative) or its width and height
  int dy;
  bool fromFarCorner;
};

class RealFootageOffPicture : public ::testing::TestWithParam<OffPicture> {};

TEST_P(RealFootageOffPicture, IsAUsageError) {
  const OffPicture& row = GetParam();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::optional<RealClip> clip = MakeRealFootage(folder.path(), "white_exit_r16_mp4");
  ASSERT_TRUE(clip);
  QPoint off(row.dx, row.dy);
  if (row.fromFarCorner)
    off += QPoint(clip->size.width(), clip->size.height());
  // The point replaces the option's own; the other one stays on the ball.
  QStringList arguments = UserArguments(*clip);
  arguments[arguments.indexOf(QString::fromLatin1(row.option)) + 1] = Point(off);
  for (const bool summary : {false, true}) {
    const ProgramResult run =
        RunAnalyseProgram(summary ? QStringList(arguments) << "--summary" : arguments);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, 2) << run.out.toStdString();
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains(QString::fromLatin1(row.option))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("image"))) << run.err.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Points, RealFootageOffPicture,
    ::testing::Values(OffPicture{"colour_left_of_the_picture", "--colour-at", -1, 300, false},
                      OffPicture{"colour_right_of_the_picture", "--colour-at", 0, -300, true},
                      OffPicture{"colour_below_the_picture", "--colour-at", -600, 5, true},
                      OffPicture{"start_above_the_picture", "--start", 200, -1, false},
                      OffPicture{"start_past_the_corner", "--start", 20, 20, true},
                      OffPicture{"start_just_right_of_the_picture", "--start", 0, -400, true}),
    [](const auto& row) { return std::string(row.param.name); });

// Doubtful points, counted by --summary as "doubtful" and marked "douteux" in the
// workbook's "Remarque" column (J): on clips where the ball is lost or a look-alike stands
// beside it, a good find (within 3 px of the true centre, the offset taken away) is never
// marked, and the count is the number of marked rows. Runs once the summary counts them.
class RealFootageDoubtful : public ::testing::TestWithParam<std::string> {};

TEST_P(RealFootageDoubtful, MarksNoGoodPicture) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::optional<RealClip> clip =
      MakeRealFootage(folder.path(), QString::fromStdString(GetParam()));
  ASSERT_TRUE(clip);
  const QString xlsx = folder.filePath("mesure.xlsx");
  const ProgramResult run =
      RunAnalyseProgram(UserArguments(*clip) << "--output" << xlsx << "--summary");
  ASSERT_TRUE(run.finished);
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  const QJsonObject facts = JsonLine(run.out);
  if (!facts.contains("doubtful"))
    GTEST_SKIP() << "--summary counts no doubtful points yet";
  const int doubtful = facts.value("doubtful").toInt(-1);
  ASSERT_GE(doubtful, 0);

  QString missing;
  const std::optional<std::vector<QStringList>> rows =
      CalcReadBack(xlsx, folder.filePath("calc"), &missing);
  if (!rows && !missing.isEmpty())
    GTEST_SKIP() << missing.toStdString();
  ASSERT_TRUE(rows.has_value()) << "LibreOffice could not read the workbook";
  // The column, headed in row 2, appears only when some row has a remark.
  constexpr int kRemark = 9;
  const bool remarks = rows->size() > 1 && (*rows)[1].size() > kRemark &&
                       (*rows)[1][kRemark] == QStringLiteral("Remarque");
  EXPECT_EQ(remarks, doubtful > 0);

  // Each data row (from the third) by its picture; the offset from the visible ones.
  struct Row {
    int picture;
    QPointF position;
    bool marked;
  };
  std::vector<Row> data;
  std::vector<QPointF> found, truth;
  for (std::size_t k = 2; k < rows->size(); ++k) {
    const QStringList& cells = (*rows)[k];
    if (cells.size() < 3 || std::isnan(CalcNumber(cells[0])))
      break;
    const int picture = PictureAt(*clip, CalcNumber(cells[0]));
    ASSERT_GE(picture, 0) << "row " << k;
    const QPointF position(CalcNumber(cells[1]), CalcNumber(cells[2]));
    const bool marked =
        remarks && cells.size() > kRemark && cells[kRemark].trimmed() == QStringLiteral("douteux");
    data.push_back({picture, position, marked});
    if (clip->pictures[picture].state == BallState::Visible) {
      found.push_back(position);
      truth.push_back(TrackerCentre(clip->pictures[picture]));
    }
  }
  const PathError error = ErrorAfterOffset(found, truth);
  int marked = 0;
  for (const Row& row : data) {
    marked += row.marked ? 1 : 0;
    const TrueBall& ball = clip->pictures[row.picture];
    const QPointF miss = row.position - TrackerCentre(ball) - error.offset;
    const bool good =
        ball.state == BallState::Visible && std::hypot(miss.x(), miss.y()) <= kMaxLimit;
    EXPECT_FALSE(good && row.marked) << "picture " << row.picture << " is good but doubtful";
  }
  EXPECT_EQ(marked, doubtful);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RealFootageDoubtful,
                         ::testing::Values(std::string("hidden_pillar_r16_mp4"),
                                           std::string("street_r12_mp4"),
                                           std::string("photo_cones_r16_mp4"),
                                           std::string("white_exit_r16_mp4")),
                         [](const auto& row) { return row.param; });

}  // namespace
}  // namespace mobirel::testing
