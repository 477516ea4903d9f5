// The built mobirel-analyse on generated videos: what it tells, writes and refuses.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cmath>
#include <memory>
#include <optional>
#include <ostream>
#include <utility>

#include "cli/ProgramRun.h"
#include "support/FixtureVideos.h"
#include "support/WorkbookReadBack.h"

namespace mobirel::testing {
namespace {

// An integer, as is kFrames, so the expected times and rates below convert to double before they
// divide.
constexpr int kFps = 25;
// Frames run from 0 to 11. The refusal case with --first-frame 12 relies on 12 being the first
// number past the end, so it changes with this.
constexpr int kFrames = 12;
// The same colour is written out as "230,80,40" in the program's arguments; the two must stay
// equal for the disc to be found.
const QColor kDisc(230, 80, 40);

// The disc's true centre in frame k, in frame pixels.
QPointF DiscCentre(int k) {
  // Starts at (30, 40), the --start of most runs, and reaches (96, 84) in frame 11, so the centre
  // stays well inside the 160x120 picture.
  return {30.0 + 6.0 * k, 40.0 + 4.0 * k};
}

// The light grey background is far from the disc's colour, and the picture test below checks that
// it survives around the drawing.
QImage DiscFrame(int k) {
  return DiscPicture({160, 120}, QColor(240, 240, 240), kDisc, DiscCentre(k));
}

// Makes the disc video once for a whole suite, since encoding it for each test would be slow. The
// parameterised fixtures below derive from this one and are suites of their own, so the set-up
// runs again for them and gives them a fresh folder and video in the same static members.
class BatchProgram : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = std::make_unique<QTemporaryDir>();
    FixtureRecipe disc;
    disc.codec = QStringLiteral("mjpeg");
    disc.width = 160;
    disc.height = 120;
    disc.frames = kFrames;
    disc.fps = kFps;
    // The recipe takes the function itself, which gives the picture for a frame number.
    disc.frame = DiscFrame;
    discVideo_ = MakeAvi(folder_->path(), QStringLiteral("disc.avi"), disc);
  }
  // Destroying the QTemporaryDir deletes the folder along with the videos and results the tests
  // put there.
  static void TearDownTestSuite() { folder_.reset(); }

  // A failed assertion here keeps the test body from running, which is what lets the tests
  // dereference discVideo_ without a check.
  void SetUp() override { ASSERT_TRUE(discVideo_.has_value()) << "ffmpeg made no disc video"; }

  // The folder is shared by the tests of a suite, so two tests that use the same name get the same
  // file. Give a new test its own names.
  static QString Path(const QString& name) { return folder_->filePath(name); }

  // The rows of a CSV result after its header, which is checked, as a CSV reader sees
  // them: every line ends with CR LF, and numbers have a dot whatever the locale.
  static std::vector<QStringList> DataRows(const QString& csv) {
    EXPECT_TRUE(csv.endsWith(QStringLiteral("\r\n")));
    // Equal counts mean that no line feed stands without a carriage return before it.
    EXPECT_EQ(csv.count(QLatin1Char('\n')), csv.count(QStringLiteral("\r\n")));
    std::vector<QStringList> rows = ParseCsv(csv);
    EXPECT_FALSE(rows.empty());
    // The expectation above records a failure but goes on, and front() on an empty vector is
    // undefined. ASSERT macros cannot be used here because the function returns a value.
    if (rows.empty())
      return {};
    EXPECT_EQ(rows.front().join(QLatin1Char('|')),
              QStringLiteral("Temps(s)|Position x(pixels)|Position y (pixels)|Position x(m)|"
                             "Position y (m)|Vx(m/s)|Vy (m/s)|Ax(m/s²)|Ay (m/s²)"));
    // With the header gone, row k belongs to the k-th analysed frame, which the callers use to
    // index their expectations.
    rows.erase(rows.begin());
    // Empty cells are allowed, as velocities and accelerations have no value at the ends of the
    // table.
    for (const QStringList& row : rows)
      for (const QString& cell : row)
        EXPECT_TRUE(cell.isEmpty() || IsFileFormNumber(cell)) << cell.toStdString();
    return rows;
  }

  static inline std::unique_ptr<QTemporaryDir> folder_;
  // Empty when the video could not be made; SetUp turns that into a failure of the test.
  static inline std::optional<QString> discVideo_;
};

TEST_F(BatchProgram, FollowsTheDiscToWithinAPixelWithTimesAndVelocities) {
  // The scale runs from (0, 0) to (30, 40), which is 50 pixels long, and is given as 0.5 m. The
  // start is the disc's centre in frame 0.
  const ProgramResult run = RunAnalyseProgram(
      {*discVideo_, "--colour", "230,80,40", "--start", "30,40", "--scale", "0,0,30,40,0.5"});
  // The exit status means something only once the program has finished, so this check comes first,
  // here and in the other tests.
  ASSERT_TRUE(run.finished);
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  const std::vector<QStringList> rows = DataRows(run.out);
  ASSERT_EQ(rows.size(), std::size_t{kFrames});
  // The 3-4-5 triangle gives a round 100 pixels per metre.
  const double pixelsPerMetre = 50.0 / 0.5;
  for (int k = 0; k < kFrames; ++k) {
    const QStringList& row = rows[std::size_t(k)];
    ASSERT_EQ(row.size(), 9) << k;
    EXPECT_DOUBLE_EQ(row[0].toDouble(), double(k) / kFps) << k;
    EXPECT_LE(std::abs(row[1].toDouble() - DiscCentre(k).x()), 1.0) << k;
    EXPECT_LE(std::abs(row[2].toDouble() - DiscCentre(k).y()), 1.0) << k;
    // Compared with the position in the same row, not with the true centre, so that an error in
    // following the disc does not count against the conversion.
    EXPECT_DOUBLE_EQ(row[3].toDouble(), row[1].toDouble() / pixelsPerMetre) << k;
    // A velocity needs a neighbour on both sides, so frames 1 to 10 have one. An acceleration
    // needs two on both sides, which leaves frames 2 to 9.
    const bool velocity = k > 0 && k < kFrames - 1;
    const bool acceleration = k > 1 && k < kFrames - 2;
    EXPECT_EQ(row[5].isEmpty(), !velocity) << k;
    EXPECT_EQ(row[7].isEmpty(), !acceleration) << k;
    if (velocity) {
      // 6 px and 4 px per frame, give or take a pixel at each end of the two frames.
      const double tolerance = 2.0 / (2.0 / kFps) / pixelsPerMetre + 1e-9;
      // 6 pixels at 25 frames per second are 150 pixels per second, so 1.5 m/s; the vertical 4
      // pixels give 1.0 m/s.
      EXPECT_NEAR(row[5].toDouble(), 6.0 * kFps / pixelsPerMetre, tolerance) << k;
      EXPECT_NEAR(row[6].toDouble(), 4.0 * kFps / pixelsPerMetre, tolerance) << k;
    }
  }
}

TEST_F(BatchProgram, SamplesTheColourOnTheFirstAnalysedFrameAndStartsThere) {
  const int first = 4;
  // Frame 4 has its centre at (54, 56). In frame 0 that point is away from the disc's centre at
  // (30, 40), so the colour and the start have to be taken on the frame asked for.
  const QPoint centre = DiscCentre(first).toPoint();
  const QString at = QStringLiteral("%1,%2").arg(centre.x()).arg(centre.y());
  const QString csv = Path("from-4.csv");
  const ProgramResult run = RunAnalyseProgram(
      {*discVideo_, "--colour-at", at, "--start", at, "--first-frame", "4", "--output", csv});
  ASSERT_TRUE(run.finished);
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  // With --output the table goes to the file, and nothing is printed in its place.
  EXPECT_TRUE(run.out.isEmpty());
  QFile file(csv);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const std::vector<QStringList> rows = DataRows(QString::fromUtf8(file.readAll()));
  ASSERT_EQ(rows.size(), std::size_t{kFrames - first});
  // Time counts from the first analysed frame, so frame 4 is at 0 and not at 0.16 s.
  EXPECT_EQ(rows[0][0], QStringLiteral("0"));
  // Row i holds frame 4 + i, and the eight rows end with frame 11.
  for (std::size_t i = 0; i < rows.size(); ++i)
    EXPECT_LE(std::abs(rows[i][1].toDouble() - DiscCentre(first + int(i)).x()), 1.0) << i;
}

TEST_F(BatchProgram, KeepsTheWorkbookWhereAskedReplacingAnOldFile) {
  const QString workbook = Path("résultats.xlsx");
  {
    // The inner block closes the file, and so writes its content out, before the program has to
    // replace it.
    QFile old(workbook);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
  }
  const ProgramResult run = RunAnalyseProgram(
      {*discVideo_, "--colour", "230,80,40", "--start", "30,40", "--output", workbook});
  ASSERT_TRUE(run.finished);
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  QFile file(workbook);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // A zip archive starts with these two letters. Together with the size check it shows that the
  // three bytes written above are gone.
  EXPECT_TRUE(file.read(2) == "PK") << "not an xlsx (zip) file";
  EXPECT_GT(file.size(), 1000);
  const std::optional<QMap<QString, StoredNumber>> stored = StoredNumbers(workbook);
  ASSERT_TRUE(stored.has_value());
  // The time of frame 1, 1/25 s, must be stored in its short form and not with the digits of a
  // binary rounding error.
  EXPECT_EQ(stored->value("A4").text, "0.04");
  for (auto number = stored->cbegin(); number != stored->cend(); ++number)
    EXPECT_TRUE(IsFileFormNumber(number->text))
        << number.key().toStdString() << " holds " << number->text.toStdString();
  // Nothing but the videos, the CSV of another test and the workbook is left behind.
  for (const QString& name :
       QDir(folder_->path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
    ADD_FAILURE() << "left behind: " << name.toStdString();
}

TEST_F(BatchProgram, SaysWhenTheWorkbookCannotBeWritten) {
  // The folder in the path does not exist, so the write fails although the arguments are well
  // formed. That is status 1; status 2 is for arguments that are refused.
  const ProgramResult run = RunAnalyseProgram({*discVideo_, "--colour", "230,80,40", "--start",
                                               "30,40", "--output", Path("no-such-folder/r.xlsx")});
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.err.contains(QStringLiteral("Impossible d'écrire le fichier de résultats")))
      << run.err.toStdString();
}

TEST_F(BatchProgram, WritesNoResultWhenNoFrameHasTheColour) {
  // The three ways a result can go out: a workbook, a CSV file and, for the empty name, standard
  // output.
  for (const QString name : {"absent.xlsx", "absent.csv", ""}) {
    SCOPED_TRACE(name.toStdString());
    // A green that neither the disc nor its background comes near.
    QStringList arguments = {*discVideo_, "--colour", "20,200,40", "--start", "30,40"};
    if (!name.isEmpty())
      arguments << "--output" << Path(name);
    const ProgramResult run = RunAnalyseProgram(arguments);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, 1);
    // Compared whole, so an extra line on standard error would fail the test as well.
    EXPECT_EQ(run.err, QStringLiteral("mobirel-analyse : Le point n'a été trouvé sur aucune "
                                      "image. Vérifiez la couleur choisie et le point de "
                                      "départ.\n"));
    EXPECT_TRUE(run.out.isEmpty()) << "no CSV either";
    if (!name.isEmpty()) {
      // A run that finds nothing must not leave an empty or partial result file behind.
      EXPECT_FALSE(QFile::exists(Path(name)));
    }
  }
}

// The summary of the sample video against the workbook written in the same run, as
// LibreOffice recalculates it: the same fits to 1e-9, and g found within 1 %.
// A start far from the disc: it is found only once it comes near, and the frames before
// are told on standard error, counted by --summary and in the workbook's F1.
TEST_F(BatchProgram, TellsTheFramesThePointWasNotFoundOn) {
  // The start (300, 200) is far from (100, 60), where the next test finds the disc from the first
  // frame on.
  const QString workbook = Path("late.xlsx");
  const ProgramResult run = RunAnalyseProgram(
      {QStringLiteral(MOBIREL_SAMPLE_VIDEO), "--colour", "230,80,40", "--start", "300,200",
       "--scale", "340,440,540,440,1", "--output", workbook, "--summary"});
  ASSERT_TRUE(run.finished);
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  const QJsonObject summary = QJsonDocument::fromJson(run.out.toUtf8()).object();
  const int found = summary.value("n").toInt();
  // Both bounds matter: some frames must lack the point for the message to appear, and enough must
  // have it for the summary to be worth reading.
  ASSERT_GT(found, 3);
  ASSERT_LT(found, 30);
  // The default of -1 makes an absent key fail instead of passing for zero, here and in the checks
  // below that use it.
  EXPECT_EQ(summary.value("missing").toInt(-1), 30 - found);
  // The missing frames are one run from the start: with 20 found, 10 images are missing, numbered
  // 0 to 9.
  EXPECT_EQ(run.err, QStringLiteral("mobirel-analyse : Le point 1 n'a pas été trouvé sur %1 "
                                    "images : 0 à %2.\n")
                         .arg(30 - found)
                         .arg(29 - found));

  // The LibreOffice part comes last because a skip ends the test; what does not need LibreOffice
  // has been checked by then.
  QTemporaryDir calc;
  ASSERT_TRUE(calc.isValid());
  QString missing;
  const std::optional<std::vector<QStringList>> rows =
      CalcReadBack(workbook, calc.path(), &missing);
  // Only an absent LibreOffice skips the test. When there are no rows and `missing` is empty, the
  // reading itself failed, and the assertion below reports it.
  if (!rows && !missing.isEmpty())
    GTEST_SKIP() << missing.toStdString();
  ASSERT_TRUE(rows.has_value()) << "LibreOffice could not read the workbook";
  // Index 5 of the first row is cell F1; value() gives an empty string when the row is shorter, so
  // a missing cell fails without a crash.
  EXPECT_EQ(rows->front().value(5), QStringLiteral("%1 images sans le point.").arg(30 - found));
}

TEST_F(BatchProgram, SummarisesTheSampleAsTheWorkbooksModelBlockDoes) {
  const QString workbook = Path("chute-libre.xlsx");
  const ProgramResult run = RunAnalyseProgram(
      {QStringLiteral(MOBIREL_SAMPLE_VIDEO), "--colour", "230,80,40", "--start", "100,60",
       "--scale", "340,440,540,440,1", "--output", workbook, "--summary"});
  ASSERT_TRUE(run.finished);
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  ASSERT_TRUE(run.out.endsWith('\n'));
  // One line feed in all, the last character, so a script can read the summary as a single line.
  ASSERT_EQ(run.out.count('\n'), 1) << "one line";
  QJsonParseError error;
  const QJsonObject summary = QJsonDocument::fromJson(run.out.toUtf8(), &error).object();
  ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
  // The twelve keys are all checked in this test, by value here or against the workbook further
  // down. A new key needs its own check as well as a new count.
  EXPECT_EQ(summary.keys().size(), 12);
  EXPECT_EQ(summary.value("n").toInt(), 30);
  EXPECT_EQ(summary.value("doubtful").toInt(-1), 0);
  EXPECT_EQ(summary.value("missing").toInt(-1), 0);
  // One flight, its pixels rounded: well within the 3 px a model that fits allows.
  EXPECT_GT(summary.value("residual").toDouble(), 0.0);
  EXPECT_LT(summary.value("residual").toDouble(), 1.0);
  // 30 frames have 29 intervals between them, which at 0.02 s make 0.58 s.
  EXPECT_NEAR(summary.value("span").toDouble(), 0.58, 1e-12);
  EXPECT_NEAR(summary.value("vx").toDouble(), 2.0, 0.01);
  // The tolerance is 1 % of 9.81.
  EXPECT_NEAR(summary.value("g2a").toDouble(), 9.81, 0.0981);
  // An error of exactly zero would mean that it was not computed, since the positions are rounded
  // to pixels.
  EXPECT_GT(summary.value("g2aError").toDouble(), 0.0);
  EXPECT_LT(summary.value("g2aError").toDouble(), 0.1);

  QTemporaryDir calc;
  ASSERT_TRUE(calc.isValid());
  QString missing;
  const std::optional<std::vector<QStringList>> rows =
      CalcReadBack(workbook, calc.path(), &missing);
  if (!rows && !missing.isEmpty())
    GTEST_SKIP() << missing.toStdString();
  ASSERT_TRUE(rows.has_value()) << "LibreOffice could not read the workbook";
  // Looks up a cell by its address: "O21" becomes column 14 and row index 20. It handles
  // one-letter columns only. A cell outside the sheet gives NaN, which no comparison accepts, so
  // it fails instead of being read out of bounds.
  const auto shown = [&rows](const char* address) {
    const std::size_t row = std::size_t(QString(address).mid(1).toInt() - 1);
    const int column = address[0] - 'A';
    if (row >= rows->size() || column >= (*rows)[row].size())
      return std::nan("");
    return CalcNumber((*rows)[row][column]);
  };
  // Pairs a summary key with the workbook cell holding the same quantity; a change to the model
  // block's layout has to be followed here.
  const std::pair<const char*, const char*> cells[] = {
      {"n", "O21"}, {"span", "O22"}, {"vx", "O25"},  {"vxError", "P25"}, {"a", "O28"},
      {"b", "O29"}, {"c", "O30"},    {"g2a", "O31"}, {"g2aError", "P31"}};
  for (const auto& [key, address] : cells) {
    // An absent key gives NaN and fails the comparison, where the usual default of 0 could agree
    // with a cell holding 0.
    const double value = summary.value(key).toDouble(std::nan(""));
    // The tolerance is relative for values above 1 and absolute below, so a coefficient near zero
    // is not held to an impossible precision.
    EXPECT_NEAR(shown(address), value, 1e-9 * std::max(1.0, std::abs(value)))
        << key << " in " << address;
  }
  // The larger of the two fits' residuals, each under its fit.
  EXPECT_NEAR(std::max(shown("O26"), shown("O32")), summary.value("residual").toDouble(), 1e-9);
}

TEST_F(BatchProgram, SummaryAloneTakesTheTablesPlace) {
  // No --output here, so the summary takes standard output, where the table would go. No --scale
  // either, so the results stay in pixels.
  const ProgramResult run =
      RunAnalyseProgram({*discVideo_, "--colour", "230,80,40", "--start", "30,40", "--summary"});
  ASSERT_TRUE(run.finished);
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.startsWith(QStringLiteral("{\"vx\":"))) << run.out.toStdString();
  QJsonParseError error;
  const QJsonObject summary = QJsonDocument::fromJson(run.out.toUtf8(), &error).object();
  ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
  // 6 and 4 pixels per frame at 25 frames per second, one pixel per metre: no fall.
  EXPECT_EQ(summary.value("n").toInt(), kFrames);
  // 6 pixels at 25 frames per second give 150, accepted within 1.
  EXPECT_NEAR(summary.value("vx").toDouble(), 6.0 * kFps, 1.0);
  // The disc moves at constant speed, so the fitted acceleration should vanish up to its own
  // error. The added 1 keeps the band from closing when that error is itself close to zero.
  EXPECT_NEAR(summary.value("g2a").toDouble(), 0.0, 5.0 * summary.value("g2aError").toDouble() + 1);
}

// One variant of the stream header and what the program should tell about it.
struct InfoCase {
  const char* name;
  // GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
  // instead of its raw bytes.
  friend void PrintTo(const InfoCase& c, std::ostream* out) { *out << c.name; }
  // An empty field leaves the header as the video was written: scale 1, rate 25 and start 0.
  std::optional<std::uint32_t> scale;
  std::optional<std::uint32_t> rate;
  std::optional<std::uint32_t> start;
  // The rate the import should settle on, which differs from rate / scale when one of them is
  // zero.
  double frameRate;
  // True when the stored header gives no usable rate and the import puts its own in place.
  bool forced;
};

class StreamInfo : public BatchProgram, public ::testing::WithParamInterface<InfoCase> {};

TEST_P(StreamInfo, TellsTheStoredHeaderAndTheImportedRateAsJson) {
  const InfoCase& c = GetParam();
  // The header is patched in a copy, since the original serves the other cases too.
  const QString video = Path(QStringLiteral("info-%1.avi").arg(c.name));
  // QFile::copy does not overwrite, so a leftover of the same name would make it fail.
  QFile::remove(video);
  ASSERT_TRUE(QFile::copy(*discVideo_, video));
  if (c.scale) {
    ASSERT_TRUE(PatchStreamHeader(video, StreamHeaderField::Scale, *c.scale));
  }
  if (c.rate) {
    ASSERT_TRUE(PatchStreamHeader(video, StreamHeaderField::Rate, *c.rate));
  }
  if (c.start) {
    ASSERT_TRUE(PatchStreamHeader(video, StreamHeaderField::Start, *c.start));
  }

  const ProgramResult run = RunAnalyseProgram({video, "--info"});
  ASSERT_TRUE(run.finished);
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  QJsonParseError error;
  const QJsonObject info = QJsonDocument::fromJson(run.out.toUtf8(), &error).object();
  ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
  EXPECT_EQ(info.value("start").toInt(-1), int(c.start.value_or(0)));
  EXPECT_EQ(info.value("length").toInt(-1), kFrames);
  // The stored values are told as they stand, zeros included; only frameRate shows what the import
  // made of them.
  EXPECT_EQ(info.value("scale").toDouble(-1), double(c.scale.value_or(1)));
  EXPECT_EQ(info.value("rate").toDouble(-1), double(c.rate.value_or(kFps)));
  EXPECT_DOUBLE_EQ(info.value("frameRate").toDouble(-1), c.frameRate);
  // The default is the opposite of what is expected, so a missing key fails for either value.
  EXPECT_EQ(info.value("forced").toBool(!c.forced), c.forced);
  EXPECT_EQ(info.value("width").toInt(), 160);
  EXPECT_EQ(info.value("height").toInt(), 120);
  EXPECT_EQ(info.value("codec").toString(), QStringLiteral("mjpeg"));
  EXPECT_EQ(info.value("container").toString(), QStringLiteral("AVI"));
  EXPECT_EQ(info.value("rotation").toInt(-1), 0);
  EXPECT_EQ(info.value("variableRate").toBool(true), false);
  // The duration follows from the stored header and not from the forced rate. Ntsc gives 12 x 1001
  // / 30000 = 0.4004 s, NoScale gives 0, and a rate of 0 leaves nothing to divide by, so the value
  // is null.
  const double rate = double(c.rate.value_or(kFps));
  if (rate == 0)
    EXPECT_TRUE(info.value("duration").isNull());
  else
    EXPECT_DOUBLE_EQ(info.value("duration").toDouble(-1),
                     kFrames * double(c.scale.value_or(1)) / rate);
  // As many keys as are checked above, so a key added to the output shows up here.
  EXPECT_EQ(info.size(), 13);
}

// The imported rate is rate / scale: 30000 / 1001 is about 29.97, and 10000000 / 400000 is 25. A
// zero in either field leads to 20, marked as forced. GoogleTest accepts only letters, digits and
// underscores in the names, and they also go into the file names.
INSTANTIATE_TEST_SUITE_P(
    BatchProgram, StreamInfo,
    ::testing::Values(InfoCase{"AsWritten", {}, {}, {}, kFps, false},
                      InfoCase{"Ntsc", 1001u, 30000u, {}, 30000.0 / 1001.0, false},
                      InfoCase{"NoRate", {}, 0u, {}, 20.0, true},
                      InfoCase{"NoScale", 0u, {}, {}, 20.0, true},
                      InfoCase{"TenMillion", 400000u, 10000000u, {}, 25.0, false},
                      InfoCase{"LaterStart", {}, {}, 7u, kFps, false}),
    [](const auto& row) { return std::string(row.param.name); });

// One command line that the program must turn down, with the status and message it ends with.
struct RefusalCase {
  const char* name;
  friend void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }
  // "VIDEO" stands for the disc video, "VIDEO_AS_CSV" for a copy of it named video.csv,
  // "FILE:x" for a file made here holding x.
  QStringList arguments;
  // 2 when the arguments are refused, 1 when they are accepted but the file cannot be read.
  int status;
  // A part of the expected message, in UTF-8; the rest of standard error is free.
  const char* message;
};

class Refusals : public BatchProgram, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusals, EndWithTheirStatusAndAFrenchMessage) {
  QStringList arguments;
  for (const QString& argument : GetParam().arguments) {
    if (argument == "VIDEO") {
      arguments << *discVideo_;
    } else if (argument == "VIDEO_AS_CSV") {
      const QString copy = Path(QStringLiteral("video.csv"));
      // The copy may be there already: OutputOverTheVideo names it twice, and QFile::copy returns
      // false for an existing target.
      EXPECT_TRUE(QFile::exists(copy) || QFile::copy(*discVideo_, copy));
      arguments << copy;
    } else if (argument.startsWith("FILE:")) {
      // Named after the case, so the cases do not overwrite each other's files.
      const QString path = Path(QStringLiteral("%1.avi").arg(GetParam().name));
      // Closed at the end of this block, so its content is on disk before the program starts.
      QFile file(path);
      EXPECT_TRUE(file.open(QIODevice::WriteOnly));
      // Drops the five characters of the prefix; "FILE:" alone gives an empty file.
      file.write(argument.mid(5).toUtf8());
      arguments << path;
    } else {
      arguments << argument;
    }
  }
  const ProgramResult run = RunAnalyseProgram(arguments);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.status, GetParam().status);
  EXPECT_TRUE(run.out.isEmpty());
  EXPECT_TRUE(run.err.contains(QString::fromUtf8(GetParam().message))) << run.err.toStdString();
  // Refused arguments end with a pointer to --help, and the full usage text is kept out so that
  // the message itself stays in sight.
  if (GetParam().status == 2) {
    EXPECT_TRUE(
        run.err.endsWith(QStringLiteral("\nPour en savoir plus : mobirel-analyse --help\n")))
        << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(QStringLiteral("Usage :")));
  }
}

// The arguments of a case are valid apart from the fault it is about, so that another refusal does
// not come first. ColourAtOffThePicture, for instance, still has a proper start. The expected
// texts quote the coordinates, so they change together with the arguments.
INSTANTIATE_TEST_SUITE_P(
    BatchProgram, Refusals,
    ::testing::Values(
        RefusalCase{"NoArguments", {}, 2, "Il manque la vidéo"},
        RefusalCase{
            "BadColour", {"VIDEO", "--colour", "1,2", "--start", "1,1"}, 2, "Couleur invalide"},
        RefusalCase{"UnknownOption", {"VIDEO", "--speed"}, 2, "Option inconnue"},
        RefusalCase{"UnknownOutputKind",
                    {"VIDEO", "--colour", "1,2,3", "--start", "1,1", "--output", "r.ods"},
                    2,
                    ".xlsx"},
        RefusalCase{"FirstFramePastTheEnd",
                    {"VIDEO", "--colour", "1,2,3", "--start", "1,1", "--first-frame", "12"},
                    2,
                    "n'est pas dans la vidéo"},
        RefusalCase{"ColourAtOffThePicture",
                    {"VIDEO", "--colour-at", "5000,10", "--start", "1,1"},
                    2,
                    "Le point de --colour-at (5000, 10) est hors de l'image"},
        RefusalCase{"StartOffThePicture",
                    {"VIDEO", "--colour", "1,2,3", "--start", "1,3000"},
                    2,
                    "Le point de départ --start (1, 3000) est hors de l'image"},
        RefusalCase{
            "OutputOverTheVideo",
            {"VIDEO_AS_CSV", "--colour", "1,2,3", "--start", "1,1", "--output", "VIDEO_AS_CSV"},
            2,
            "la vidéo elle-même"},
        RefusalCase{"MissingVideo",
                    {"absent.avi", "--info"},
                    1,
                    "Le fichier a provoquer une erreur:\nabsent.avi"},
        RefusalCase{"TextFile",
                    {"FILE:bonjour", "--colour", "1,2,3", "--start", "1,1"},
                    1,
                    "Le fichier a provoquer une erreur:"},
        RefusalCase{"EmptyFile", {"FILE:", "--info"}, 1, "Le fichier a provoquer une erreur:"},
        RefusalCase{"TruncatedHeader",
                    {"FILE:RIFF\x10\x00\x00\x00"
                     "AVI LIST",
                     "--info"},
                    1,
                    "Le fichier a provoquer une erreur:"}),
    [](const auto& row) { return std::string(row.param.name); });

// These texts need no video, so the test stands outside the fixture and runs even when ffmpeg is
// absent.
TEST(BatchProgramTexts, HelpAndVersionGoToStandardOutput) {
  const ProgramResult help = RunAnalyseProgram({"--help"});
  ASSERT_TRUE(help.finished);
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage :")));
  EXPECT_TRUE(help.out.contains(QStringLiteral("--colour-at X,Y")));
  const ProgramResult version = RunAnalyseProgram({"--version"});
  ASSERT_TRUE(version.finished);
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(version.out.startsWith(QStringLiteral("mobirel-analyse (Mobirel) ")));
  // Asking for help or the version is no error, so standard error stays empty.
  EXPECT_TRUE(help.err.isEmpty() && version.err.isEmpty());
}

TEST_F(BatchProgram, DrawsTheTrajectoryOverTheLastAnalysedFrameIntoThePicture) {
  const QString picture = Path(QStringLiteral("trajectoire.png"));
  const QString workbook = Path(QStringLiteral("avec-image.xlsx"));
  const ProgramResult run =
      RunAnalyseProgram({*discVideo_, "--colour", "230,80,40", "--start", "30,40", "--output",
                         workbook, "--picture", picture});
  ASSERT_TRUE(run.finished);
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  QImage read;
  // Naming the format makes the load fail for a file that is not really PNG, whatever its
  // extension.
  ASSERT_TRUE(read.load(picture, "PNG"));
  ASSERT_EQ(read.size(), QSize(160, 120));
  // The disc's complement near each centre but the last (whose cross lies on the marked
  // disc): the crosses stand at the positions found, within a pixel or two of the centres.
  const QRgb complement = qRgb(255 - 230, 255 - 80, 255 - 40);
  for (int k = 0; k + 1 < kFrames; ++k) {
    const QPoint centre = DiscCentre(k).toPoint();
    int drawn = 0;
    // Searches an 11 x 11 square, which leaves room for the pixel or two of error. The centres
    // stay far enough from the border for the square to lie inside the picture.
    for (int dy = -5; dy <= 5; ++dy)
      for (int dx = -5; dx <= 5; ++dx)
        drawn += read.pixel(centre + QPoint(dx, dy)) == complement ? 1 : 0;
    EXPECT_GE(drawn, 7) << k;  // at least one cross arm and the centre
  }
  // A spot away from the path still shows the background, so the crosses were drawn over the video
  // frame. MJPEG is lossy, hence the margin of 8.
  EXPECT_LE(std::abs(qRed(read.pixel(150, 10)) - 240), 8);

  // The workbook carries a picture too.
  QFile zip(workbook);
  ASSERT_TRUE(zip.open(QIODevice::ReadOnly));
  // A zip archive keeps its entry names uncompressed, so a search through the raw bytes finds the
  // picture without unpacking.
  EXPECT_TRUE(zip.readAll().contains("xl/media/image1.png"));
}

TEST_F(BatchProgram, RefusesAPictureNamedLikeTheVideoOrNotPng) {
  // The copy ends in .png, so the picture's name passes the check on the extension and the refusal
  // can only come from its being the video.
  const QString copy = Path(QStringLiteral("video.png"));
  ASSERT_TRUE(QFile::exists(copy) || QFile::copy(*discVideo_, copy));
  const ProgramResult same =
      RunAnalyseProgram({copy, "--colour", "1,2,3", "--start", "1,1", "--picture", copy});
  ASSERT_TRUE(same.finished);
  EXPECT_EQ(same.status, 2);
  EXPECT_TRUE(same.err.contains(QStringLiteral("la vidéo elle-même"))) << same.err.toStdString();
  const ProgramResult before =
      RunAnalyseProgram({*discVideo_, "--colour", "1,2,3", "--start", "1,1", "--picture",
                         Path(QStringLiteral("t.jpg"))});
  ASSERT_TRUE(before.finished);
  EXPECT_EQ(before.status, 2);
  EXPECT_TRUE(before.err.contains(QStringLiteral("doit finir par .png")))
      << before.err.toStdString();
  // The refusal has to come before anything is written.
  EXPECT_FALSE(QFile::exists(Path(QStringLiteral("t.jpg"))));
  QFile video(copy);
  ASSERT_TRUE(video.open(QIODevice::ReadOnly));
  // An AVI begins with RIFF, so the video named as the picture was not overwritten.
  EXPECT_EQ(video.read(4), QByteArray("RIFF"));
}

// The tool serves machines without a display: no window-system library may be among
// the libraries it needs to start.
// --fit reduces an AVI's frames as it reduces the other containers': the disc is followed
// in the reduced picture.
TEST_F(BatchProgram, FitsAviFramesIntoTheBox) {
  // The 80x60 box halves the 160x120 frames, and the start is given in the reduced picture: (15,
  // 20) is half of (30, 40).
  const ProgramResult run = RunAnalyseProgram(
      {*discVideo_, "--colour", "230,80,40", "--start", "15,20", "--fit", "80x60"});
  ASSERT_TRUE(run.finished);
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  const std::vector<QStringList> rows = DataRows(run.out);
  ASSERT_EQ(rows.size(), std::size_t{kFrames});
  for (int k = 0; k < kFrames; ++k) {
    // Positions come out in reduced pixels too, so the true centre is halved; a tolerance of 1
    // here is two pixels of the original.
    EXPECT_LE(std::abs(rows[std::size_t(k)][1].toDouble() - DiscCentre(k).x() / 2), 1.0) << k;
    EXPECT_LE(std::abs(rows[std::size_t(k)][2].toDouble() - DiscCentre(k).y() / 2), 1.0) << k;
  }
}

// The disc video in another container, copied by ffmpeg; empty when it cannot be.
std::optional<QString> Remuxed(const QString& video, const QString& path) {
  // The stream is copied without encoding it again. -nostdin keeps ffmpeg from waiting for input,
  // and -y lets it replace an earlier file.
  const ToolRun run = RunTool(QStringLiteral("ffmpeg"),
                              {"-nostdin", "-v", "error", "-y", "-i", video, "-c", "copy", path});
  if (!run.finished || run.exitCode != 0)
    return std::nullopt;
  return path;
}

// Standard error shows the program's own French messages only; --verbose adds FFmpeg's.
TEST_F(BatchProgram, KeepsFfmpegsMessagesForVerbose) {
  const std::optional<QString> clip = Remuxed(*discVideo_, Path("cut.mp4"));
  ASSERT_TRUE(clip);
  // The index of an MP4 that ffmpeg wrote lies at its end.
  ASSERT_TRUE(Truncate(*clip, QFileInfo(*clip).size() / 2));
  // The whole text expected on standard error, with the path in the platform's separators.
  const QString said = "mobirel-analyse : Le fichier a provoquer une erreur:\n" +
                       QDir::toNativeSeparators(*clip) + " : le fichier est incomplet.\n";
  // Both ways into the video must report it alike: the one that only tells its properties and the
  // one that analyses it.
  for (const char* option : {"--info", "--summary"}) {
    SCOPED_TRACE(option);
    QStringList arguments{*clip, QString::fromLatin1(option)};
    // An analysis needs a colour and a start; without them the run would be refused for its
    // arguments, and the file's fault would not be reached.
    if (QByteArray(option) == "--summary")
      arguments << "--colour"
                << "230,80,40"
                << "--start"
                << "30,40";
    const ProgramResult quiet = RunAnalyseProgram(arguments);
    ASSERT_TRUE(quiet.finished);
    EXPECT_EQ(quiet.status, 1);
    // Equality shows that none of FFmpeg's own lines got through.
    EXPECT_EQ(quiet.err, said);
    // Adds the option to the list for good, so this run has to come after the quiet one; the next
    // pass of the loop starts from a new list.
    const ProgramResult verbose = RunAnalyseProgram(arguments << "--verbose");
    ASSERT_TRUE(verbose.finished);
    EXPECT_EQ(verbose.status, 1);
    // The program's own message is still the last thing told, after FFmpeg's lines.
    EXPECT_TRUE(verbose.err.endsWith(said)) << verbose.err.toStdString();
    EXPECT_TRUE(verbose.err.contains("moov atom not found")) << verbose.err.toStdString();
  }
}

// A file that is no AVI is "une vidéo" in the messages; an AVI keeps its own words.
TEST_F(BatchProgram, NamesTheVideoWhenNoDecoderReadsAnotherContainer) {
  const QString clip = Path("unknown-codec.mkv");
  ASSERT_TRUE(MakeUndecodableMatroska(*discVideo_, clip));
  const ProgramResult run = RunAnalyseProgram({clip, "--colour", "230,80,40", "--start", "30,40"});
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.status, 1);
  // Compared whole, so FFmpeg's own complaints must stay out here as well.
  EXPECT_EQ(run.err,
            QStringLiteral("mobirel-analyse : Aucun decompresseur video trouvé pour ce fichier "
                           "vidéo!\n"));
}

TEST(BatchProgramTexts, NeedsNoDisplayLibrary) {
  QProcess readelf;
  // Reads the program's dynamic section, which names the libraries it is linked to directly,
  // without starting the program.
  readelf.start(QStringLiteral("readelf"), {"-d", QStringLiteral(MOBIREL_ANALYSE_PROGRAM)});
  // A system without readelf skips the test, as this says nothing about the program.
  if (!readelf.waitForStarted(10000))
    GTEST_SKIP() << "readelf (binutils) is not installed";
  ASSERT_TRUE(readelf.waitForFinished(60000));
  const QString needed = QString::fromUtf8(readelf.readAllStandardOutput());
  // Guards the checks below: they look for absent names, so an empty or failed listing would pass
  // them all.
  ASSERT_TRUE(needed.contains(QStringLiteral("libQt6Core"))) << needed.toStdString();
  for (const char* library : {"libQt6Gui", "libQt6Widgets", "libX11", "libxcb", "libGL"})
    EXPECT_FALSE(needed.contains(QString::fromUtf8(library))) << library;
}

}  // namespace
}  // namespace mobirel::testing
