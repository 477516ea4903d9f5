// The built mobirel-analyse on videos cut short, as a copy that did not finish leaves
// them: it analyses what the file holds, says where the video stops, writes no row for a
// picture the file does not hold, and refuses a video with no readable picture with the
// reason, in every colour option.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/ProgramRun.h"
#include "support/FixtureVideos.h"
#include "support/WorkbookReadBack.h"

namespace mobirel::testing {
namespace {

// Makes a small MJPEG video of a moving disc with ffmpeg, damages copies of it, then runs the
// analysis program on them and checks exit status, error text and CSV output. The fixture
// CutVideoProgram holds the source video in a temporary folder while a suite runs, and CutCopy
// cuts a copy at an offset worked out from its bytes. The number of pictures left after a cut is
// not hard-coded: ffmpeg counts them, and the expected messages and rows follow from that count.
// Files without a usable picture come from the make functions of a second table, which build their
// file before the program runs.
constexpr int kFrames = 24;
const QColor kDisc(230, 80, 40);

// The disc moves 4 pixels right and 2 down per picture, so no two pictures share a position. The
// last one, k = 23, has its centre at (122, 76), still inside the 160 x 120 picture.
QPointF DiscCentre(int k) {
  return {30.0 + 4.0 * k, 30.0 + 2.0 * k};
}

QImage DiscFrame(int k) {
  return DiscPicture({160, 120}, QColor(240, 240, 240), kDisc, DiscCentre(k));
}

// A file that cannot be opened reads as empty, the same as a file of no bytes. For a cut this ends
// in refusal, since half of an empty file is offset 0 and the callers accept positive offsets
// only.
QByteArray Contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Offset of the data of the k-th frame chunk of an AVI file; -1 when there is none.
qint64 FrameChunkData(const QByteArray& bytes, int k) {
  // The search starts after the "movi" tag, so a "00dc" earlier in the file is not counted.
  qint64 at = bytes.indexOf("movi");
  for (int seen = 0; at >= 0; ++seen) {
    // Stepping 4 bytes on skips the tag just found; without it the same chunk would be found
    // again. A failed search gives -1, which also ends the loop.
    at = bytes.indexOf("00dc", at + 4);
    // k counts from 0, so k = 10 is the eleventh chunk. The 8 bytes skipped are the chunk's tag
    // and its 4-byte size.
    if (at >= 0 && seen == k)
      return at + 8;
  }
  return -1;
}

// The whole pictures FFmpeg's command line decodes of the file (a packet the file ends
// inside left out); -1 when ffmpeg fails.
int WholePicturesFfmpegDecodes(const QString& path) {
  // The framecrc output has one line per decoded picture, and passthrough keeps ffmpeg from
  // repeating or dropping pictures to hold a steady rate, so counting lines counts pictures.
  const ToolRun run = RunTool(QStringLiteral("ffmpeg"),
                              {"-nostdin", "-v", "error", "-fflags", "+discardcorrupt", "-i", path,
                               "-map", "0:v:0", "-fps_mode", "passthrough", "-f", "framecrc", "-"});
  if (!run.finished || run.exitCode != 0)
    return -1;
  int pictures = 0;
  // Picture lines begin with the stream index, here 0 as one stream is mapped; the header lines
  // begin with # and are not counted.
  for (const QByteArray& line : run.output.split('\n'))
    if (line.startsWith("0,"))
      ++pictures;
  return pictures;
}

QString Said(const QString& line) {
  return QStringLiteral("mobirel-analyse : ") + line + QLatin1Char('\n');
}

// The line break after the first sentence is part of the expected text. The reason is passed
// without its full stop, which is added here.
QString FileError(const QString& path, const char* reason) {
  return Said(QStringLiteral("Le fichier a provoquer une erreur:\n") +
              QDir::toNativeSeparators(path) + QStringLiteral(" : ") + QString::fromUtf8(reason) +
              QLatin1Char('.'));
}

// The suites derived from this class share its static members. GoogleTest runs the suite set-up
// for each suite in turn, so each gets a fresh folder and video, and a test must not count on
// files left by another suite.
class CutVideoProgram : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = std::make_unique<QTemporaryDir>();
    FixtureRecipe disc;
    disc.codec = QStringLiteral("mjpeg");
    disc.width = 160;
    disc.height = 120;
    disc.frames = kFrames;
    disc.frame = DiscFrame;
    discVideo_ = MakeAvi(folder_->path(), QStringLiteral("disc.avi"), disc);
  }
  // Destroying the folder object deletes the files in it. discVideo_ keeps its old path until the
  // next suite set-up replaces it, so it must not be used in between.
  static void TearDownTestSuite() { folder_.reset(); }
  // The suite set-up does not check its own result; a video that could not be made is reported
  // here, before the test body dereferences discVideo_.
  void SetUp() override { ASSERT_TRUE(discVideo_.has_value()) << "ffmpeg made no disc video"; }

  // A copy of the disc video under `name`, through ffmpeg with `options` when given,
  // then cut at the offset `cut` gives for its bytes.
  static std::optional<QString> CutCopy(const QString& name, const QStringList& options,
                                        const std::function<qint64(const QByteArray&)>& cut) {
    const QString path = folder_->filePath(name);
    // QFile::copy refuses to overwrite, so a file left under the same name has to go first.
    QFile::remove(path);
    if (options.isEmpty()) {
      if (!QFile::copy(*discVideo_, path))
        return std::nullopt;
    } else {
      // The pictures are copied without encoding them again; what the options change is the
      // container around them.
      const ToolRun run = RunTool(
          QStringLiteral("ffmpeg"),
          QStringList{"-nostdin", "-v", "error", "-y", "-i", *discVideo_, "-c", "copy"} + options
              << path);
      if (!run.finished || run.exitCode != 0)
        return std::nullopt;
    }
    // The offset is computed on the finished copy, because changing the container moves the data.
    // Zero and negative offsets mean that no cut place was found.
    const qint64 at = cut(Contents(path));
    if (at <= 0 || !Truncate(path, at))
      return std::nullopt;
    return path;
  }

  static inline std::unique_ptr<QTemporaryDir> folder_;
  static inline std::optional<QString> discVideo_;
};

qint64 Half(const QByteArray& bytes) {
  return bytes.size() / 2;
}

// Name serves three uses: the test's suffix, the parameter's printed form and the CSV file's name.
// It must therefore be unique and made of letters, digits or underscores.
struct CutCase {
  const char* name;
  friend void PrintTo(const CutCase& c, std::ostream* out) { *out << c.name; }
  const char* fileName;
  QStringList options;
  std::function<qint64(const QByteArray&)> cut;
};

class AnalysesWhatTheFileHolds : public CutVideoProgram,
                                 public ::testing::WithParamInterface<CutCase> {};

TEST_P(AnalysesWhatTheFileHolds, AndSaysWhereItStops) {
  const CutCase& row = GetParam();
  const std::optional<QString> path =
      CutCopy(QString::fromLatin1(row.fileName), row.options, row.cut);
  ASSERT_TRUE(path) << "no cut copy could be made";
  // ffmpeg's count of the cut file is the reference for both the message and the number of rows.
  const int pictures = WholePicturesFfmpegDecodes(*path);
  // These bounds check the test material itself: the cut must have lost at least one of the 24
  // pictures and left enough to follow a movement.
  ASSERT_GT(pictures, 2);
  ASSERT_LT(pictures, kFrames);
  const QString csv = folder_->filePath(QString::fromLatin1(row.name) + QStringLiteral(".csv"));
  // The colour is that of kDisc and the start point is DiscCentre(0), so tracking begins on the
  // disc.
  const ProgramResult run =
      RunAnalyseProgram({*path, "--colour", "230,80,40", "--start", "30,30", "--output", csv});
  ASSERT_TRUE(run.finished);
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  // The end once, in French, and no line of FFmpeg's.
  EXPECT_EQ(run.err, Said(QStringLiteral("La vidéo s'arrête à l'image %1 : le fichier est "
                                         "incomplet.")
                              .arg(pictures)));
  std::vector<QStringList> rows = ParseCsv(QString::fromUtf8(Contents(csv)));
  ASSERT_FALSE(rows.empty());
  // The first row holds the column titles.
  rows.erase(rows.begin());
  // One row per picture the file holds, each where the disc is: none repeats a position.
  ASSERT_EQ(rows.size(), std::size_t(pictures));
  for (int k = 0; k < pictures; ++k) {
    const QStringList& cells = rows[std::size_t(k)];
    ASSERT_GE(cells.size(), 3) << k;
    // Times follow 25 pictures a second: row 10 must read 0.4 s, with the disc near (70, 50). The
    // 1 pixel tolerance is smaller than the movement between pictures, so a row repeating the
    // previous position would fail.
    EXPECT_DOUBLE_EQ(cells[0].toDouble(), k / 25.0) << k;
    EXPECT_LE(std::abs(cells[1].toDouble() - DiscCentre(k).x()), 1.0) << k;
    EXPECT_LE(std::abs(cells[2].toDouble() - DiscCentre(k).y()), 1.0) << k;
  }
}

// The cuts cover different layouts. With +faststart the MP4 index is written ahead of the
// pictures, so it survives a cut at half the file and the pictures before the cut can still be
// found.
INSTANTIATE_TEST_SUITE_P(
    Cuts, AnalysesWhatTheFileHolds,
    ::testing::Values(CutCase{"AviCutInHalf", "half.avi", {}, Half},
                      CutCase{"AviCutInsideAChunk",
                              "inside-a-chunk.avi",
                              {},
                              [](const QByteArray& bytes) {
                                // A missing chunk must stay negative: adding 40 to -1 would give
                                // 39, which CutCopy would take for a valid offset. Otherwise the
                                // file ends 40 bytes into the eleventh picture's data.
                                const qint64 data = FrameChunkData(bytes, 10);
                                return data < 0 ? -1 : data + 40;
                              }},
                      CutCase{"MatroskaCutInHalf", "half.mkv", {"-f", "matroska"}, Half},
                      CutCase{"Mp4IndexFirstCutInHalf",
                              "index-first.mp4",
                              {QStringLiteral("-movflags"), QStringLiteral("+faststart")},
                              Half}),
    [](const auto& row) { return std::string(row.param.name); });

// FFmpeg's own lines about the damaged file come with --verbose only, beside the end
// told; a first frame past where the file stops is refused with the end.
TEST_F(CutVideoProgram, TellsFfmpegsWordsWhenVerboseAndRefusesAFirstFramePastTheEnd) {
  const std::optional<QString> path = CutCopy(QStringLiteral("verbose.avi"), {}, Half);
  ASSERT_TRUE(path);
  const int pictures = WholePicturesFfmpegDecodes(*path);
  ASSERT_GT(pictures, 2);
  const QString end = Said(
      QStringLiteral("La vidéo s'arrête à l'image %1 : le fichier est incomplet.").arg(pictures));
  // The list is const and << appends in place, so each run below adds its own option to a
  // temporary copy.
  const QStringList analysis{*path, "--colour", "230,80,40", "--start", "30,30", "--summary"};
  const ProgramResult verbose = RunAnalyseProgram(QStringList(analysis) << "--verbose");
  ASSERT_TRUE(verbose.finished);
  EXPECT_EQ(verbose.status, 0) << verbose.err.toStdString();
  EXPECT_TRUE(verbose.err.contains(end)) << verbose.err.toStdString();
  // Text longer than the French line alone shows that something else was printed too.
  EXPECT_GT(verbose.err.size(), end.size()) << "FFmpeg said nothing of the damaged file";

  // Positions count from 0, so with 12 pictures this asks for 14 while the message gives the range
  // 0 to 11. Without --verbose the error text must match exactly, with the line about the end
  // first.
  const ProgramResult late =
      RunAnalyseProgram(QStringList(analysis) << "--first-frame" << QString::number(pictures + 2));
  ASSERT_TRUE(late.finished);
  EXPECT_EQ(late.status, 1);
  EXPECT_EQ(late.err, end + Said(QStringLiteral("L'image %1 n'est pas dans la vidéo, dont les "
                                                "images vont de 0 à %2.")
                                     .arg(pictures + 2)
                                     .arg(pictures - 1)));
  EXPECT_TRUE(late.out.isEmpty());
}

// A whole video whose header announces no picture: nothing to analyse, said in each
// colour option, and no empty table.
TEST_F(CutVideoProgram, RefusesAWholeVideoWithoutPictureInEveryColourOption) {
  const QString path = folder_->filePath(QStringLiteral("sans-image.avi"));
  QFile::remove(path);
  ASSERT_TRUE(QFile::copy(*discVideo_, path));
  // The file keeps all its bytes; its header alone now claims a length of 0, so the message must
  // not speak of an incomplete file.
  ASSERT_TRUE(PatchStreamHeader(path, StreamHeaderField::Length, 0));
  const QString csv = folder_->filePath(QStringLiteral("never-empty.csv"));
  // The two options fail for different reasons: a given colour leaves nothing to analyse, while
  // --colour-at needs a picture to read the colour from.
  struct {
    QStringList colour;
    QString said;
  } const rows[] = {
      {{"--colour", "230,80,40"}, QStringLiteral("La vidéo ne contient aucune image à analyser.")},
      {{"--colour-at", "30,30"},
       QStringLiteral("La vidéo ne contient aucune image où prendre la couleur.")},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.colour.front().toStdString());
    const ProgramResult run = RunAnalyseProgram(QStringList{path} + row.colour +
                                                QStringList{"--start", "30,30", "--output", csv});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, Said(row.said));
    EXPECT_FALSE(QFileInfo::exists(csv));
  }
}

struct NoPictureCase {
  const char* name;
  friend void PrintTo(const NoPictureCase& c, std::ostream* out) { *out << c.name; }
  // Makes the file and returns its path; empty when it cannot.
  std::function<QString(const QString& folder)> make;
  const char* reason;
  // --info refuses it too; an AVI's stored header is described without its pictures.
  bool infoRefuses = true;
};

class RefusesWithTheReason : public CutVideoProgram,
                             public ::testing::WithParamInterface<NoPictureCase> {};

TEST_P(RefusesWithTheReason, InEveryColourOption) {
  // The file is made inside the test body, because the suite's folder does not exist yet when the
  // parameter table is built.
  const QString path = GetParam().make(folder_->path());
  ASSERT_FALSE(path.isEmpty());
  const QString said = FileError(path, GetParam().reason);
  const QString csv = folder_->filePath(QStringLiteral("never.csv"));
  const QStringList colours[] = {{"--colour", "230,80,40"}, {"--colour-at", "30,30"}};
  for (const QStringList& colour : colours) {
    SCOPED_TRACE(colour.front().toStdString());
    const ProgramResult run = RunAnalyseProgram(QStringList{path} + colour +
                                                QStringList{"--start", "30,30", "--output", csv});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, said);
    EXPECT_FALSE(QFileInfo::exists(csv)) << "no empty table";
  }
  // The colour options are checked for every case; the --info run is skipped for the AVI cut
  // before its first picture.
  if (!GetParam().infoRefuses)
    return;
  const ProgramResult info = RunAnalyseProgram({path, "--info"});
  ASSERT_TRUE(info.finished);
  EXPECT_EQ(info.status, 1);
  EXPECT_EQ(info.err, said);
  EXPECT_TRUE(info.out.isEmpty());
}

// Declared ahead because the functions in the table below call it. It is a free function and
// cannot reach the fixture's protected video, so it makes its own source.
QString CutDisc(const QString& name, const QStringList& options,
                const std::function<qint64(const QByteArray&)>& cut, const QString& folder);

INSTANTIATE_TEST_SUITE_P(
    Files, RefusesWithTheReason,
    ::testing::Values(
        NoPictureCase{"Mp4IndexAtTheEndCutInHalf",
                      [](const QString& folder) {
                        // Without +faststart ffmpeg writes the MP4 index after the pictures, so
                        // cutting at half loses the index and no picture can be located.
                        return CutDisc("index-at-the-end.mp4", {"-f", "mp4"}, Half, folder);
                      },
                      "le fichier est incomplet"},
        NoPictureCase{"AviCutBeforeItsFirstPicture",
                      [](const QString& folder) {
                        // Taking 8 off the data offset goes back to the chunk's tag, so the file
                        // ends just before its first picture. If no chunk is found the result is
                        // -9, which CutDisc refuses.
                        return CutDisc(
                            "no-picture.avi", {},
                            [](const QByteArray& bytes) { return FrameChunkData(bytes, 0) - 8; },
                            folder);
                      },
                      "le fichier est incomplet", false},
        NoPictureCase{"Mp4IndexFirstCutBeforeItsFirstPicture",
                      [](const QString& folder) {
                        return CutDisc(
                            "index-first-no-picture.mp4", {"-movflags", "+faststart"},
                            [](const QByteArray& bytes) {
                              // The cut falls 100 bytes after the "mdat" tag, leaving the index
                              // whole but only the beginning of the media data. The -1 is kept
                              // apart because -1 + 104 would pass as a real offset.
                              const qint64 mdat = bytes.indexOf("mdat");
                              return mdat < 0 ? -1 : mdat + 4 + 100;
                            },
                            folder);
                      },
                      "le fichier est incomplet"},
        NoPictureCase{"Missing", [](const QString& folder) { return folder + "/absente.avi"; },
                      "fichier introuvable"},
        NoPictureCase{"Text",
                      [](const QString& folder) {
                        const QString path = folder + "/notes.mp4";
                        QFile file(path);
                        if (!file.open(QIODevice::WriteOnly))
                          return QString();
                        // The name ends in .mp4 but the content is plain text. The file is flushed
                        // and closed when the QFile is destroyed on return, before the program
                        // reads it.
                        file.write("Mesures du 3 mars : chute libre, 12 essais.\n");
                        return path;
                      },
                      "ce n'est pas une vidéo"}),
    [](const auto& row) { return std::string(row.param.name); });

// The disc video copied (through ffmpeg when options are given) into folder/name and cut.
QString CutDisc(const QString& name, const QStringList& options,
                const std::function<qint64(const QByteArray&)>& cut, const QString& folder) {
  FixtureRecipe disc;
  disc.codec = QStringLiteral("mjpeg");
  disc.width = 160;
  disc.height = 120;
  disc.frames = kFrames;
  disc.frame = DiscFrame;
  // The source- prefix keeps ffmpeg's input and output apart, as it cannot write onto the file it
  // is reading.
  const std::optional<QString> made =
      MakeAvi(folder, QStringLiteral("source-") + name + ".avi", disc);
  if (!made)
    return {};
  // With no options the source file itself is cut and its path returned, not a file called name.
  QString path = *made;
  if (!options.isEmpty()) {
    path = folder + QLatin1Char('/') + name;
    const ToolRun run = RunTool(
        QStringLiteral("ffmpeg"),
        QStringList{"-nostdin", "-v", "error", "-y", "-i", *made, "-c", "copy"} + options << path);
    if (!run.finished || run.exitCode != 0)
      return {};
  }
  const qint64 at = cut(Contents(path));
  // An empty path reports a failure to find the offset or to truncate; the test stops on it before
  // running the program.
  return at > 0 && Truncate(path, at) ? path : QString();
}

}  // namespace
}  // namespace mobirel::testing
