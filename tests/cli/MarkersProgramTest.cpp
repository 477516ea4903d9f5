// The built mobirel-analyse following two discs at once on a small drawn video: both
// followed in one run, each point's results, positions put right by a corrections file,
// and what it refuses about the pairs of colours and starts and about that file.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>
#include <cmath>
#include <memory>
#include <optional>
#include <ostream>

#include "cli/ProgramRun.h"
#include "support/FixtureVideos.h"
#include "support/WorkbookReadBack.h"
#include "tracking/TrajectoryOverlay.h"

namespace mobirel::testing {
namespace {

// Runs the batch program on one small drawn clip and compares its CSV, JSON summary, workbook,
// trajectory picture and refusals with the positions the clip was drawn from. The two centre
// functions are the reference for everything: the frames are painted from them, the starts on the
// command line are rounded from them, and the expected positions are read from them. The fixture
// makes the clip once for a suite and shares it, with its folder, through static members. Each
// test extends the same base arguments, launches the program and parses what comes back. Files
// that tests write go into the shared folder, so their names must differ.
constexpr int kFps = 25;
// Frames are numbered 0 to 11. The refusal table spells these limits out in its messages (image 12
// refused, "de 0 à 11"), so a change here must be made there too.
constexpr int kFrames = 12;
const QColor kBackground(240, 240, 240);
// The command lines repeat both disc colours as text, "230,80,40" and "40,80,230"; the constants
// and those strings must change together.
const QColor kRed(230, 80, 40);
const QColor kBlue(40, 80, 230);

// The true centres in frame k: the red disc goes down to the right, the blue one left
// along the top, never near each other.
QPointF RedCentre(int k) {
  return {30.0 + 6.0 * k, 40.0 + 4.0 * k};
}
QPointF BlueCentre(int k) {
  return {130.0 - 6.0 * k, 20.0 + 1.0 * k};
}

// Paints the blue disc over the picture that already holds the red one. Without a pen or
// antialiasing the disc is one solid colour, with no outline or blended rim to blur its marker
// colour.
QImage TwoDiscsFrame(int k) {
  QImage picture = DiscPicture({160, 120}, kBackground, kRed, RedCentre(k));
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kBlue);
  painter.drawEllipse(BlueCentre(k), 6.0, 6.0);
  return picture;
}

// The centres are whole numbers at each frame, so the rounding loses nothing: RedCentre(0) gives
// "30,40" and BlueCentre(0) gives "130,20".
QString At(QPointF p) {
  return QStringLiteral("%1,%2").arg(qRound(p.x())).arg(qRound(p.y()));
}

// Both discs, each with its colour and start: red as point 1, blue as point 2.
QStringList BothDiscs(const QString& video) {
  return {video,      "--colour",  "230,80,40", "--start",        At(RedCentre(0)),
          "--colour", "40,80,230", "--start",   At(BlueCentre(0))};
}

// A parse error is recorded but does not stop the test: the caller then gets an empty object, and
// its checks on the keys fail in turn.
QJsonObject Json(const QString& line) {
  QJsonParseError error;
  const QJsonObject object = QJsonDocument::fromJson(line.toUtf8(), &error).object();
  EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
  return object;
}

// The summary's lines, each parsed as JSON.
std::vector<QJsonObject> SummaryLines(const QString& out) {
  // The last line must be ended too. Splitting would otherwise hide a lost final newline, since
  // empty parts are skipped.
  EXPECT_TRUE(out.endsWith('\n')) << out.toStdString();
  std::vector<QJsonObject> lines;
  for (const QString& line : out.split('\n', Qt::SkipEmptyParts))
    lines.push_back(Json(line));
  return lines;
}

// The derived refusal suite inherits these static members. GoogleTest runs the suite set-up again
// for it, so it gets a new folder and a new clip rather than those of the plain tests.
class MarkersProgram : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = std::make_unique<QTemporaryDir>();
    FixtureRecipe discs;
    discs.codec = QStringLiteral("mjpeg");
    discs.width = 160;
    discs.height = 120;
    discs.frames = kFrames;
    discs.fps = kFps;
    discs.frame = TwoDiscsFrame;
    video_ = MakeAvi(folder_->path(), QStringLiteral("two-discs.avi"), discs);
  }
  // Destroying the QTemporaryDir removes the clip and all that the tests wrote beside it, so the
  // path left in video_ is of use only until here.
  static void TearDownTestSuite() { folder_.reset(); }

  // A fatal failure here keeps the test body from running, which is why the tests dereference
  // video_ without checking it.
  void SetUp() override { ASSERT_TRUE(video_.has_value()) << "ffmpeg made no video"; }

  static QString Path(const QString& name) { return folder_->filePath(name); }

  // A corrections file of that text, under a name of its own.
  static QString CorrectionsFile(const QString& name, const QByteArray& text) {
    QFile file(Path(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return file.fileName();
  }

  static inline std::unique_ptr<QTemporaryDir> folder_;
  static inline std::optional<QString> video_;
};

TEST_F(MarkersProgram, FollowsBothDiscsWithinAPixelSideBySide) {
  const ProgramResult run = RunAnalyseProgram(BothDiscs(*video_));
  ASSERT_TRUE(run.finished);
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  std::vector<QStringList> rows = ParseCsv(run.out);
  // One header row, then one row a frame: frame k is row k + 1.
  ASSERT_EQ(rows.size(), std::size_t{kFrames + 1});
  EXPECT_EQ(rows[0].join('|'),
            QStringLiteral("Temps(s)|Position x(pixels)|Position y (pixels)|Position x(m)|"
                           "Position y (m)|P2 Position x(pixels)|P2 Position y (pixels)|"
                           "P2 Position x(m)|P2 Position y (m)"));
  for (int k = 0; k < kFrames; ++k) {
    const QStringList& row = rows[std::size_t(k) + 1];
    // One time column and four columns a point, pixels then metres. Point 2 therefore has its
    // pixel position in columns 5 and 6.
    ASSERT_EQ(row.size(), 9) << k;
    for (const QString& cell : row)
      EXPECT_TRUE(IsFileFormNumber(cell)) << k << ": " << cell.toStdString();
    // Times count from the first frame at 25 frames a second, so frame 3 is at 0.12 s.
    EXPECT_DOUBLE_EQ(row[0].toDouble(), double(k) / kFps) << k;
    EXPECT_LE(std::abs(row[1].toDouble() - RedCentre(k).x()), 1.0) << k;
    EXPECT_LE(std::abs(row[2].toDouble() - RedCentre(k).y()), 1.0) << k;
    EXPECT_LE(std::abs(row[5].toDouble() - BlueCentre(k).x()), 1.0) << k;
    EXPECT_LE(std::abs(row[6].toDouble() - BlueCentre(k).y()), 1.0) << k;
  }
}

TEST_F(MarkersProgram, SummarisesEachPointOnALineOfItsOwn) {
  const ProgramResult run = RunAnalyseProgram(BothDiscs(*video_) << "--summary");
  ASSERT_TRUE(run.finished);
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  const std::vector<QJsonObject> lines = SummaryLines(run.out);
  ASSERT_EQ(lines.size(), 2u) << run.out.toStdString();
  // Without a scale the speeds are in pixels a second: 6 pixels a frame at 25 frames a second is
  // 150, negative for the blue disc, which goes left.
  const double speeds[] = {6.0 * kFps, -6.0 * kFps};
  for (int k = 0; k < 2; ++k) {
    const QJsonObject& line = lines[std::size_t(k)];
    // Checked on the raw text because QJsonObject does not keep the order of the keys; only the
    // text shows that "point" comes first.
    EXPECT_TRUE(run.out.split('\n')[k].startsWith(QStringLiteral("{\"point\":%1,").arg(k + 1)));
    EXPECT_EQ(line.value("point").toInt(), k + 1);
    EXPECT_EQ(line.value("n").toInt(), kFrames);
    // The default of -1 tells an absent key from a true count of 0, which a plain toInt() would
    // not.
    EXPECT_EQ(line.value("doubtful").toInt(-1), 0);
    EXPECT_EQ(line.value("corrected").toInt(-1), 0);
    EXPECT_EQ(line.value("missing").toInt(-1), 0);
    EXPECT_TRUE(line.contains("residual"));
    EXPECT_NEAR(line.value("vx").toDouble(), speeds[k], 1.0) << k;
    EXPECT_EQ(line.size(), 14);
  }
}

// A hand position puts the point there on its frame, exactly, and the search goes on
// from it: the frames after follow the disc.
TEST_F(MarkersProgram, PutsThePointWhereTheHandSaysAndFollowsOnFromThere) {
  constexpr int kCorrected = 5;
  // Blue is at (100, 25) on frame 5, so the hand says (102, 24). Two pixels across is more than
  // the 1 pixel allowed for a find, so a program that ignored the correction would fail the check.
  const QPoint hand = BlueCentre(kCorrected).toPoint() + QPoint(2, -1);
  const QString corrections =
      CorrectionsFile("blue-by-hand.csv", QStringLiteral("image,point,x,y\n%1,2,%2,%3\n")
                                              .arg(kCorrected)
                                              .arg(hand.x())
                                              .arg(hand.y())
                                              .toUtf8());
  const ProgramResult run = RunAnalyseProgram(BothDiscs(*video_) << "--corrections" << corrections);
  ASSERT_TRUE(run.finished);
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  const std::vector<QStringList> rows = ParseCsv(run.out);
  ASSERT_EQ(rows.size(), std::size_t{kFrames + 1});
  for (int k = 0; k < kFrames; ++k) {
    const QStringList& row = rows[std::size_t(k) + 1];
    ASSERT_EQ(row.size(), 9) << k;
    const QPointF blue(row[5].toDouble(), row[6].toDouble());
    if (k == kCorrected) {
      EXPECT_EQ(blue, QPointF(hand)) << k;
    } else {
      EXPECT_LE(std::abs(blue.x() - BlueCentre(k).x()), 1.0) << k;
      EXPECT_LE(std::abs(blue.y() - BlueCentre(k).y()), 1.0) << k;
    }
    // Red must keep to its own path: a correction of point 2 leaves point 1 alone.
    EXPECT_LE(std::abs(row[1].toDouble() - RedCentre(k).x()), 1.0) << k;
  }
  // The count of corrections is read from a second run with the same file, since the first run's
  // output was the table.
  const ProgramResult summary =
      RunAnalyseProgram(BothDiscs(*video_) << "--corrections" << corrections << "--summary");
  ASSERT_EQ(summary.status, 0) << summary.err.toStdString();
  const std::vector<QJsonObject> lines = SummaryLines(summary.out);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].value("corrected").toInt(-1), 0);
  EXPECT_EQ(lines[1].value("corrected").toInt(-1), 1);
}

// One marker with a corrections file: the table as ever but for the corrected row, the
// summary's keys as ever plus "corrected", and the row said "corrigé" in the workbook as
// LibreOffice reads it.
TEST_F(MarkersProgram, MarksTheCorrectedRowOfASinglePointInTheWorkbook) {
  constexpr int kCorrected = 3;
  // Red is at (48, 52) on frame 3, so the hand says (46, 54). This file ends its lines with CR LF
  // where the two-disc test uses LF alone, so both endings are covered.
  const QPoint hand = RedCentre(kCorrected).toPoint() + QPoint(-2, 2);
  const QString corrections =
      CorrectionsFile("red-by-hand.csv", QStringLiteral("image,point,x,y\r\n%1,1,%2,%3\r\n")
                                             .arg(kCorrected)
                                             .arg(hand.x())
                                             .arg(hand.y())
                                             .toUtf8());
  const QStringList red{*video_, "--colour", "230,80,40", "--start", At(RedCentre(0))};
  const QString workbook = Path("red-by-hand.xlsx");
  // The list is copied before arguments are added, since << changes its left side and red is used
  // again for the run without corrections.
  const ProgramResult run =
      RunAnalyseProgram(QStringList(red) << "--corrections" << corrections << "--summary"
                                         << "--output" << workbook);
  ASSERT_TRUE(run.finished);
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  ASSERT_EQ(run.out.count('\n'), 1) << "one line";
  const QJsonObject summary = Json(run.out);
  // The run without corrections gives the number of keys to expect, so this test need not fix that
  // number itself.
  const QJsonObject asEver = Json(RunAnalyseProgram(QStringList(red) << "--summary").out);
  EXPECT_EQ(summary.size(), asEver.size() + 1);
  EXPECT_FALSE(summary.contains("point"));
  EXPECT_EQ(summary.value("corrected").toInt(-1), 1);
  EXPECT_EQ(summary.value("n").toInt(), asEver.value("n").toInt());

  QTemporaryDir calc;
  ASSERT_TRUE(calc.isValid());
  QString missing;
  const std::optional<std::vector<QStringList>> rows =
      CalcReadBack(workbook, calc.path(), &missing);
  // Only a named missing tool skips the rest; a read-back that fails for another reason falls
  // through to the assertion and fails the test.
  if (!rows && !missing.isEmpty())
    GTEST_SKIP() << missing.toStdString();
  ASSERT_TRUE(rows.has_value()) << "LibreOffice could not read the workbook";
  // The sheet has a line above its headers, so frame k is row k + 2 and twelve frames need at
  // least 14 rows.
  ASSERT_GT(rows->size(), std::size_t{kFrames + 1});
  constexpr int kRemark = 9;
  ASSERT_GT((*rows)[1].size(), kRemark);
  EXPECT_EQ((*rows)[1][kRemark], QStringLiteral("Remarque"));
  EXPECT_TRUE((*rows)[0].join(' ').contains(QStringLiteral("corrigé")))
      << (*rows)[0].join('|').toStdString();
  for (int k = 0; k < kFrames; ++k) {
    const QStringList& cells = (*rows)[std::size_t(k) + 2];
    ASSERT_GT(cells.size(), 2) << k;
    // A row may come back without its trailing empty cells; one too short to reach the remark
    // column counts as having no remark.
    const QString remark = cells.size() > kRemark ? cells[kRemark].trimmed() : QString();
    EXPECT_EQ(remark, k == kCorrected ? QStringLiteral("corrigé") : QString()) << k;
    if (k == kCorrected) {
      EXPECT_EQ(QPointF(CalcNumber(cells[1]), CalcNumber(cells[2])), QPointF(hand));
    }
  }
}

TEST_F(MarkersProgram, DrawsEachTrajectoryInItsOwnColour) {
  const QString picture = Path("both.png");
  const ProgramResult run = RunAnalyseProgram(BothDiscs(*video_) << "--picture" << picture);
  ASSERT_TRUE(run.finished);
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  const std::vector<QStringList> rows = ParseCsv(run.out);
  ASSERT_EQ(rows.size(), std::size_t{kFrames + 1});
  const QImage drawn(picture);
  ASSERT_FALSE(drawn.isNull());
  // The cross at a found position of each disc, away from the last frame's discs.
  const QStringList& found = rows[3];
  // Packs the channels with red in the low byte and blue in the high one, the layout of the value
  // compared with PointOverlayColour below.
  const auto colourAt = [&drawn](double x, double y) {
    const QRgb rgb = drawn.pixel(int(x), int(y));
    return PixelValue(qBlue(rgb)) << 16 | PixelValue(qGreen(rgb)) << 8 | PixelValue(qRed(rgb));
  };
  // Point 1 in the complement of its red, as a single point ever was; point 2 in the
  // fixed colour of added points, whatever its marker.
  const PixelValue red = colourAt(found[1].toDouble(), found[2].toDouble());
  // Listed red, green, blue to match the shifts of 0, 8 and 16 bits: 25, 175 and 215.
  const int complement[] = {255 - 230, 255 - 80, 255 - 40};
  for (int channel = 0; channel < 3; ++channel)
    EXPECT_NEAR(int(red >> (8 * channel) & 0xFF), complement[channel], 2) << channel;
  // The overlay counts points from 0, so index 1 is point 2.
  EXPECT_EQ(colourAt(found[5].toDouble(), found[6].toDouble()),
            tracking::PointOverlayColour(1, 40 | 80 << 8 | 230 << 16));
}

// No disc is green, so the third point has nothing to find. The two that are found do not save the
// run: it ends with status 1, not the 2 of a refused command line, and leaves no partial file.
TEST_F(MarkersProgram, WritesNothingWhenAPointIsFoundOnNoFrame) {
  const QString csv = Path("green.csv");
  const ProgramResult run = RunAnalyseProgram(BothDiscs(*video_) << "--colour"
                                                                 << "20,200,40"
                                                                 << "--start"
                                                                 << "80,60"
                                                                 << "--output" << csv);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, QStringLiteral("mobirel-analyse : Le point 3 n'a été trouvé sur aucune "
                                    "image. Vérifiez sa couleur et son point de départ.\n"));
  EXPECT_FALSE(QFile::exists(csv));
}

// What the program refuses before tracking anything: exit status 2, nothing on standard
// output, the usage after a message that names the fault.
struct RefusedRun {
  const char* name;
  friend void PrintTo(const RefusedRun& c, std::ostream* out) { *out << c.name; }
  QStringList arguments;    // after BothDiscs
  const char* corrections;  // the corrections file's text; none when null
  const char* messagePart;
};

// Takes the clip from the fixture and the row from the parameter interface, as the fixture is a
// plain Test and not a TestWithParam.
class MarkersProgramRefuses : public MarkersProgram,
                              public ::testing::WithParamInterface<RefusedRun> {};

TEST_P(MarkersProgramRefuses, SaysWhatIsWrong) {
  const RefusedRun& row = GetParam();
  QStringList arguments = BothDiscs(*video_) << row.arguments;
  // The file is named after the row, which lets the row OutputIsTheCorrectionsFile give that same
  // path to --output. Row names must therefore stay unique.
  if (row.corrections)
    arguments << "--corrections"
              << CorrectionsFile(QStringLiteral("%1.csv").arg(row.name), row.corrections);
  // The rows are built before the temporary folder exists, so they write {folder} and the real
  // path is put in here.
  for (QString& argument : arguments)
    argument.replace(QStringLiteral("{folder}"), folder_->path());
  const ProgramResult run = RunAnalyseProgram(arguments);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.status, 2) << run.err.toStdString();
  EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
  EXPECT_TRUE(run.err.contains(QString::fromUtf8(row.messagePart))) << run.err.toStdString();
  EXPECT_TRUE(run.err.endsWith(QStringLiteral("\nPour en savoir plus : mobirel-analyse --help\n")))
      << run.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    MarkersProgram, MarkersProgramRefuses,
    ::testing::Values(
        RefusedRun{"ColourWithoutItsStart", {"--colour-at", "80,60"}, nullptr, "pas les deux"},
        RefusedRun{"SecondStartOffThePicture",
                   {"--colour", "1,2,3", "--start", "160,5"},
                   nullptr,
                   "--start (160, 5) (point 3) est hors de l'image"},
        RefusedRun{"CorrectionsFileMissing",
                   {"--corrections", "{folder}/none.csv"},
                   nullptr,
                   "Impossible de lire le fichier de corrections"},
        RefusedRun{"CorrectionsHeaderWrong",
                   {},
                   "frame,point,x,y\n1,1,1,1\n",
                   "ligne 1 : l'en-tête image,point,x,y est attendu"},
        RefusedRun{"CorrectionOfAPointNotFollowed",
                   {},
                   "image,point,x,y\n2,1,5,5\n2,3,5,5\n",
                   "ligne 3 : le point 3 n'existe pas : l'analyse suit les points 1 à 2"},
        RefusedRun{"CorrectionAfterTheVideo",
                   {},
                   "image,point,x,y\n12,1,5,5\n",
                   "ligne 2 : l'image 12 n'est pas parmi les images analysées, qui vont de 0 à 11"},
        RefusedRun{"CorrectionBeforeTheFirstFrame",
                   {"--first-frame", "4"},
                   "image,point,x,y\n3,1,5,5\n",
                   "l'image 3 n'est pas parmi les images analysées, "
                   "qui vont de 4 à 11"},
        RefusedRun{"CorrectionOffThePicture",
                   {},
                   "image,point,x,y\n4,2,5,120\n",
                   "ligne 2 : la position (5, 120) est hors de l'image, qui mesure 160 × 120"},
        RefusedRun{"OutputIsTheCorrectionsFile",
                   {"--output", "{folder}/OutputIsTheCorrectionsFile.csv"},
                   "image,point,x,y\n",
                   "Le fichier de sortie est le fichier de corrections"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace mobirel::testing
