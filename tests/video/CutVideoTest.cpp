// Videos cut short, as a copy that did not finish leaves them: the reader delivers exactly
// the pictures FFmpeg's own command line decodes of the cut file, each equal to its
// decoding, says at which position the file stops, and invents none past it. A video the
// file itself marks as repeating a picture keeps its repeats.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "support/FixtureVideos.h"
#include "video/FfmpegAviLibrary.h"
#include "video/VideoFault.h"
#include "video/VideoOpener.h"
#include "video/VideoOpening.h"

namespace mobirel::video {
namespace {

using mobirel::testing::FixtureRecipe;

// The length of the clips made to be cut. InsideChunkNine looks for frame chunk 10 to find where
// chunk 9 ends, so this must stay above 10.
constexpr int kPictures = 20;

// Offset of the data of the k-th frame chunk ('00dc' or '00db') in an AVI file's bytes;
// -1 when there is none.
qint64 FrameChunkData(const QByteArray& bytes, int k) {
  // Starting at the movi list keeps the search out of the headers. Without that list `at` is -1,
  // the loop does not run and the result is -1. Each search starts 4 bytes further on, past the
  // mark just found, or it would find the same chunk again.
  qint64 at = bytes.indexOf("movi");
  for (int seen = 0; at >= 0;) {
    const qint64 dc = bytes.indexOf("00dc", at + 4);
    const qint64 db = bytes.indexOf("00db", at + 4);
    // The nearer of the two marks is the next chunk. A negative result means that mark does not
    // occur again, so it must not win the minimum: dc = -1 and db = 300 give 300.
    at = dc < 0 ? db : (db < 0 ? dc : std::min(dc, db));
    if (at < 0)
      return -1;
    // The count is compared before it is raised, so k = 0 returns the first chunk. The 8 bytes
    // skipped are the chunk's four-letter mark and its 32-bit size.
    if (seen++ == k)
      return at + 8;
  }
  return -1;
}

// A file that cannot be opened gives an empty array. From that Half makes 0 and FrameChunkData -1,
// both of which the callers refuse.
QByteArray Contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Copies `from` into `to` with ffmpeg, with the output options `options`.
bool Remux(const QString& from, const QString& to, const QStringList& options) {
  // With "-c copy" the packets move to the new container without being encoded again. `options`
  // stand after the input and before `to`, which is what makes ffmpeg apply them to the output.
  const mobirel::testing::ToolRun run = mobirel::testing::RunTool(
      QStringLiteral("ffmpeg"),
      QStringList{"-nostdin", "-v", "error", "-y", "-i", from, "-c", "copy"} + options << to);
  return run.finished && run.exitCode == 0;
}

// The whole pictures of `path` as FFmpeg's command line decodes them, a packet the file
// ends inside left out (-fflags +discardcorrupt): what the decoder makes of such a packet
// depends on what its buffers held before. The same conversion as FfmpegBgrFrames.
std::optional<std::vector<QImage>> WholePicturesFfmpegDecodes(const QString& path, QSize size,
                                                              QString& complaint) {
  // "-fflags" must come before "-i" to act on the reading of the file. The path is a list item of
  // its own, so spaces in it do no harm, while the options split at spaces below must not contain
  // any within an argument. Passthrough keeps ffmpeg from repeating or dropping pictures to even
  // out the frame rate, which would spoil the count.
  const QStringList args =
      QStringList{"-nostdin", "-v", "error", "-fflags", "+discardcorrupt", "-i", path} +
      QStringLiteral(
          "-map 0:v:0 -fps_mode passthrough -sws_flags bicubic -pix_fmt bgr24 -c:v "
          "bmp -f image2pipe pipe:1")
          .split(QLatin1Char(' '));
  const mobirel::testing::ToolRun run = mobirel::testing::RunTool(QStringLiteral("ffmpeg"), args);
  if (!run.finished || run.exitCode != 0) {
    complaint = QString::fromLocal8Bit(run.complaint);
    return std::nullopt;
  }
  std::vector<QImage> pictures;
  const QByteArray& bytes = run.output;
  constexpr qsizetype kFileHeader = 14;
  // The output is one BMP file after another with nothing between them; each tells its own length
  // at offset 2. A 64 x 48 picture takes 14 + 40 + 64 * 3 * 48 = 9270 bytes, so the second starts
  // at 9270. No output at all gives an empty list, which is left to the caller to refuse.
  for (qsizetype at = 0; at + kFileHeader <= bytes.size();) {
    const quint32 fileSize = qFromLittleEndian<quint32>(bytes.constData() + at + 2);
    // These checks come before the size is used: more than 14 bytes keeps the subtraction below
    // from wrapping and the loop moving forward, and no more than what is left keeps the span
    // inside the output.
    if (bytes.mid(at, 2) != "BM" || fileSize <= kFileHeader || fileSize > bytes.size() - at) {
      complaint = QStringLiteral("ffmpeg's output is no sequence of bitmaps");
      return std::nullopt;
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData() + at);
    // The 14-byte file header is left off, which leaves the info header and the pixels: the packed
    // form that the sequence also delivers, so one conversion serves both sides of the comparison.
    pictures.push_back(mobirel::testing::PackedBitmapToImage(
        std::span<const std::uint8_t>(data + kFileHeader, fileSize - kFileHeader)));
    if (pictures.back().size() != size) {
      complaint = QStringLiteral("ffmpeg's pictures are of another size");
      return std::nullopt;
    }
    at += fileSize;
  }
  return pictures;
}

// Where in the file the cut falls, given its bytes and the made file's path.
using Cut = std::function<qint64(const QByteArray& bytes)>;

// One row of the table: how the clip is made, how it is wrapped, and where it is then cut.
struct CutCase {
  // Also becomes the end of the test's name, so it must be unique in the table and made of
  // letters, digits or underscores.
  const char* name;
  friend void PrintTo(const CutCase& c, std::ostream* out) { *out << c.name; }
  QString codec;
  // Empty: the AVI as written; else ffmpeg copies it into this container with these options.
  QString container;
  QStringList options;
  // Given the bytes of the file in its final container; 0 or less means there is no place to cut,
  // and CutFile then gives up.
  Cut cut;
};

qint64 Half(const QByteArray& bytes) {
  return bytes.size() / 2;
}

// Inside the data of frame chunk 9, half of it present.
qint64 InsideChunkNine(const QByteArray& bytes) {
  const qint64 data = FrameChunkData(bytes, 9);
  const qint64 next = FrameChunkData(bytes, 10);
  // next - 8 is where chunk 10's header starts, so the cut falls midway between there and the
  // start of chunk 9's data. With data = 1000 and next = 1108 the middle of 1000 to 1100 is 1050.
  // Chunk 9 keeps its header, which promises more bytes than the file still holds.
  return data < 0 || next < 0 ? -1 : data + (next - 8 - data) / 2;
}

// Each test gets a fresh folder, deleted with the fixture. A failed assertion in SetUp keeps the
// test body from running.
class CutVideo : public ::testing::TestWithParam<CutCase> {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.isValid()); }

  // The made and cut file of the row.
  [[nodiscard]] std::optional<QString> CutFile() {
    const CutCase& row = GetParam();
    FixtureRecipe recipe;
    recipe.codec = row.codec;
    // The test asks WholePicturesFfmpegDecodes for 64 x 48 as well, and that function refuses any
    // other size: change both together.
    recipe.width = 64;
    recipe.height = 48;
    recipe.frames = kPictures;
    std::optional<QString> made =
        mobirel::testing::MakeAvi(folder_.path(), QStringLiteral("clip.avi"), recipe);
    if (!made)
      return std::nullopt;
    // The copy is made before the cut, from the whole AVI, so that ffmpeg writes a complete file
    // and the offset is taken in the container under test.
    if (!row.container.isEmpty()) {
      const QString copy = folder_.filePath(QStringLiteral("clip.") + row.container);
      if (!Remux(*made, copy, row.options))
        return std::nullopt;
      made = copy;
    }
    const qint64 at = row.cut(Contents(*made));
    // An offset of 0 would leave an empty file and -1 means the chunk was not found; either would
    // test something other than a cut video.
    if (at <= 0 || !mobirel::testing::Truncate(*made, at))
      return std::nullopt;
    return made;
  }

  QTemporaryDir folder_;
};

TEST_P(CutVideo, DeliversWhatFfmpegDecodesAndSaysWhereItStops) {
  const std::optional<QString> path = CutFile();
  ASSERT_TRUE(path) << "no cut file could be made";
  QString complaint;
  const std::optional<std::vector<QImage>> reference =
      WholePicturesFfmpegDecodes(*path, QSize(64, 48), complaint);
  ASSERT_TRUE(reference) << complaint.toStdString();
  ASSERT_GT(reference->size(), 0u);
  // Together with the check above, this makes sure the cut tells: at least one picture is left and
  // at least one is lost. Otherwise the comparisons below could pass without proving anything.
  ASSERT_LT(reference->size(), std::size_t{kPictures}) << "the cut left every picture";

  FfmpegAviLibrary library;
  SequenceOpening opening = OpenPictureSequence(library, *path, {});
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<PictureSequence>>(opening));
  PictureSequence& sequence = *std::get<std::unique_ptr<PictureSequence>>(opening);
  std::vector<QImage> delivered;
  SequencePicture picture;
  // Declared outside the loop so that the result that ended it can be checked: it must be End, not
  // Failed.
  NextPicture next = NextPicture::Delivered;
  while ((next = sequence.Next(picture)) == NextPicture::Delivered) {
    EXPECT_EQ(picture.position, std::int64_t(delivered.size()));
    delivered.push_back(mobirel::testing::PackedBitmapToImage(picture.bitmap));
    // Stops the test if the sequence goes on delivering past the clip's length, instead of looping
    // without end.
    ASSERT_LE(delivered.size(), std::size_t{kPictures});
  }
  EXPECT_EQ(next, NextPicture::End);
  // Must be an ASSERT: the comparison below indexes `delivered` by the reference's positions and
  // would read past its end if it were shorter.
  ASSERT_EQ(delivered.size(), reference->size()) << "no picture invented, none left out";
  // The tolerance is 0: the pictures must be equal, not just close.
  const mobirel::testing::FrameAgreement agreement = mobirel::testing::CompareFrames(
      *reference, [&delivered](int k) { return delivered[std::size_t(k)]; }, 0);
  EXPECT_EQ(agreement.differing, 0) << "first differing " << agreement.firstDiffering;
  // Positions count from 0, so the first one missing equals the number of whole pictures: with 9
  // of them, at 0 to 8, the file stops at 9.
  EXPECT_EQ(sequence.CutShortAt(), std::int64_t(reference->size()));
  // The end stays the end.
  EXPECT_EQ(sequence.Next(picture), NextPicture::End);
}

// The rows that cut inside a chunk stay with AVI because FrameChunkData knows AVI's marks. The MP4
// row needs "+faststart", which puts the index ahead of the pictures: without it, half the file
// would have lost the index and could not be opened, as a test further down shows.
INSTANTIATE_TEST_SUITE_P(
    Cuts, CutVideo,
    ::testing::Values(
        CutCase{"AviMjpegCutInHalf", QStringLiteral("mjpeg"), {}, {}, Half},
        CutCase{"AviMpeg4CutInHalf", QStringLiteral("mpeg4"), {}, {}, Half},
        CutCase{"AviRawCutInHalf", QStringLiteral("rawvideo"), {}, {}, Half},
        CutCase{"AviMjpegCutInsideAChunk", QStringLiteral("mjpeg"), {}, {}, InsideChunkNine},
        CutCase{"AviRawCutInsideAChunk", QStringLiteral("rawvideo"), {}, {}, InsideChunkNine},
        CutCase{"MatroskaCutInHalf", QStringLiteral("mjpeg"), QStringLiteral("mkv"), {}, Half},
        CutCase{"Mp4IndexFirstCutInHalf",
                QStringLiteral("mjpeg"),
                QStringLiteral("mp4"),
                {QStringLiteral("-movflags"), QStringLiteral("+faststart")},
                Half}),
    [](const auto& row) { return std::string(row.param.name); });

// For tests that each build and cut their own file, with no table. Made writes clip.avi into the
// test's own folder and gives nothing when that fails.
class CutVideoEnds : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.isValid()); }
  [[nodiscard]] std::optional<QString> Made(const FixtureRecipe& recipe) {
    return mobirel::testing::MakeAvi(folder_.path(), QStringLiteral("clip.avi"), recipe);
  }
  QTemporaryDir folder_;
};

// Positions the file stores as empty chunks show the picture before them, as they always
// did: the file is whole, nothing is cut short.
TEST_F(CutVideoEnds, RepeatsTheFileMarksStayInAWholeFile) {
  FixtureRecipe recipe;
  recipe.codec = QStringLiteral("mjpeg");
  recipe.frames = 8;
  // Two positions in a row, so that the second repeat follows another repeat. Both must show
  // picture 2, the last one stored before them, and both count among the 8 delivered.
  recipe.dropFrames = {3, 4};
  const std::optional<QString> path = Made(recipe);
  ASSERT_TRUE(path);
  FfmpegAviLibrary library;
  SequenceOpening opening = OpenPictureSequence(library, *path, {});
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<PictureSequence>>(opening));
  PictureSequence& sequence = *std::get<std::unique_ptr<PictureSequence>>(opening);
  SequencePicture picture;
  int delivered = 0;
  std::vector<QImage> images;
  while (sequence.Next(picture) == NextPicture::Delivered) {
    images.push_back(mobirel::testing::PackedBitmapToImage(picture.bitmap));
    ++delivered;
  }
  EXPECT_EQ(delivered, 8);
  ASSERT_EQ(images.size(), 8u);
  EXPECT_EQ(images[3], images[2]);
  EXPECT_EQ(images[4], images[2]);
  // No position at all, as opposed to 0, which would mean the file stops at its first picture.
  EXPECT_EQ(sequence.CutShortAt(), std::nullopt);
}

// Whole files of every container are read to their end, none taken for cut short.
TEST_F(CutVideoEnds, WholeFilesAreReadToTheirEnd) {
  FixtureRecipe recipe;
  recipe.codec = QStringLiteral("mjpeg");
  recipe.frames = 7;
  const std::optional<QString> avi = Made(recipe);
  ASSERT_TRUE(avi);
  struct {
    const char* name;
    QStringList options;
  } const copies[] = {{"index-at-the-end.mp4", {}},
                      {"index-first.mp4", {"-movflags", "+faststart"}},
                      {"whole.mkv", {}}};
  // The AVI is read as well as its copies, which makes four files. Every copy is made from the
  // AVI, not from the copy before it.
  QStringList paths{*avi};
  for (const auto& copy : copies) {
    paths << folder_.filePath(QString::fromLatin1(copy.name));
    ASSERT_TRUE(Remux(*avi, paths.back(), copy.options)) << copy.name;
  }
  for (const QString& path : paths) {
    SCOPED_TRACE(path.toStdString());
    FfmpegAviLibrary library;
    SequenceOpening opening = OpenPictureSequence(library, path, {});
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<PictureSequence>>(opening));
    PictureSequence& sequence = *std::get<std::unique_ptr<PictureSequence>>(opening);
    SequencePicture picture;
    int delivered = 0;
    while (sequence.Next(picture) == NextPicture::Delivered)
      ++delivered;
    // The loop above ends on a failure just as it does at the end, so this count is what shows
    // that no picture was missed.
    EXPECT_EQ(delivered, recipe.frames);
    EXPECT_EQ(sequence.CutShortAt(), std::nullopt);
  }
}

// A file cut before its first picture gives none, and says it stopped at the first.
TEST_F(CutVideoEnds, AviCutBeforeItsFirstPictureHasNone) {
  FixtureRecipe recipe;
  recipe.codec = QStringLiteral("mjpeg");
  const std::optional<QString> path = Made(recipe);
  ASSERT_TRUE(path);
  const qint64 first = FrameChunkData(Contents(*path), 0);
  // Guards the cut below: a chunk that was not found would give -1 and so a negative length.
  ASSERT_GT(first, 0);
  // FrameChunkData points at the data, 8 bytes after the chunk's start. Taking them off removes
  // the first chunk's header too, while the headers before it stay, so the file still opens.
  ASSERT_TRUE(mobirel::testing::Truncate(*path, first - 8));
  FfmpegAviLibrary library;
  SequenceOpening opening = OpenPictureSequence(library, *path, {});
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<PictureSequence>>(opening));
  PictureSequence& sequence = *std::get<std::unique_ptr<PictureSequence>>(opening);
  SequencePicture picture;
  // Failed, not End: with no picture delivered at all, the cut is reported differently from one
  // that comes after some pictures.
  EXPECT_EQ(sequence.Next(picture), NextPicture::Failed);
  EXPECT_EQ(sequence.CutShortAt(), 0);
}

// The index of an MP4 that ffmpeg writes lies at its end: half the file cannot be opened,
// and the reason says it is incomplete.
TEST_F(CutVideoEnds, Mp4WithItsIndexAtTheEndCutInHalfIsIncomplete) {
  FixtureRecipe recipe;
  recipe.codec = QStringLiteral("mjpeg");
  recipe.frames = kPictures;
  const std::optional<QString> avi = Made(recipe);
  ASSERT_TRUE(avi);
  const QString mp4 = folder_.filePath(QStringLiteral("index-at-the-end.mp4"));
  ASSERT_TRUE(Remux(*avi, mp4, {}));
  ASSERT_TRUE(mobirel::testing::Truncate(mp4, QFileInfo(mp4).size() / 2));
  FfmpegAviLibrary library;
  const SequenceOpening opening = OpenPictureSequence(library, mp4, {});
  const auto* failure = std::get_if<SequenceFailure>(&opening);
  ASSERT_NE(failure, nullptr);
  EXPECT_EQ(failure->kind, OpeningFailureKind::FileError);
  EXPECT_EQ(failure->fault, VideoFault::Incomplete);
}

// One row: how to make a file that is no readable video, and the fault it must be given. `make`
// returns an empty path when it could not prepare the file, which the test refuses before checking
// anything.
struct FaultCase {
  const char* name;
  friend void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }
  // Makes the file in the folder and returns its path.
  std::function<QString(const QString& folder)> make;
  VideoFault fault;
};

// Opening for writing creates the file, so empty `bytes` still leave a file of zero length, which
// the "Empty" row needs.
QString Written(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly))
    file.write(bytes);
  return path;
}

// Turns a failed creation into the empty path that FaultCase uses for it.
QString MadeAvi(const QString& folder, const FixtureRecipe& recipe) {
  return mobirel::testing::MakeAvi(folder, QStringLiteral("made.avi"), recipe).value_or(QString());
}

class Faults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(Faults, NameWhyTheFileIsNoVideo) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = GetParam().make(folder.path());
  ASSERT_FALSE(path.isEmpty());
  // The fault is asked for twice, directly here and through the opening below, so that the two
  // ways cannot drift apart.
  EXPECT_EQ(FaultOfUnreadableVideo(path), GetParam().fault);
  FfmpegAviLibrary library;
  const SequenceOpening opening = OpenPictureSequence(library, path, {});
  const auto* failure = std::get_if<SequenceFailure>(&opening);
  ASSERT_NE(failure, nullptr) << "the file opened";
  EXPECT_EQ(failure->fault, GetParam().fault);
  // The fault's own words come from VideoFaultText, so this pins how the message is put together
  // around the path, not the wording of each fault.
  EXPECT_EQ(FileErrorMessage(path, failure->fault),
            QStringLiteral("Le fichier a provoquer une erreur:\n") + path + QStringLiteral(" : ") +
                VideoFaultText(GetParam().fault) + QStringLiteral("."));
}

// The rows draw the line between two faults: a file that starts as an AVI or MP4 and then breaks
// off is Incomplete, while a folder, a text, an empty file or an AVI with no pictures is
// NotAVideo, whatever its extension says.
INSTANTIATE_TEST_SUITE_P(
    Files, Faults,
    ::testing::Values(
        FaultCase{"Missing", [](const QString& f) { return f + "/absente.avi"; },
                  VideoFault::Missing},
        FaultCase{"InAMissingFolder", [](const QString& f) { return f + "/absent/clip.mp4"; },
                  VideoFault::Missing},
        FaultCase{"AFolder", [](const QString& f) { return f; }, VideoFault::NotAVideo},
        FaultCase{"Text",
                  [](const QString& f) {
                    return Written(f + "/notes.avi", "Mesures du 3 mars : chute libre.\n");
                  },
                  VideoFault::NotAVideo},
        FaultCase{"Empty", [](const QString& f) { return Written(f + "/vide.mp4", {}); },
                  VideoFault::NotAVideo},
        FaultCase{"AudioOnlyAvi",
                  [](const QString& f) {
                    FixtureRecipe recipe;
                    recipe.audioOnly = true;
                    return MadeAvi(f, recipe);
                  },
                  VideoFault::NotAVideo},
        FaultCase{"AviHeaderCutShort",
                  [](const QString& f) {
                    const QString path = MadeAvi(f, FixtureRecipe{});
                    // Both steps must succeed: a file left at its full length would open and say
                    // nothing about a cut header.
                    return !path.isEmpty() && mobirel::testing::Truncate(path, 100) ? path
                                                                                    : QString();
                  },
                  VideoFault::Incomplete},
        FaultCase{"Mp4BoxHeaderOnly",
                  [](const QString& f) {
                    // The length 24 is given because the bytes hold zeros, the very first one
                    // included, where a plain C string would end. The literal is split after \x18
                    // because the f of "ftyp" is a hexadecimal digit and would be taken into the
                    // escape. The box states its own size as 0x18 = 24, so it is complete and
                    // nothing follows it.
                    return Written(f + "/debut.mp4", QByteArray("\0\0\0\x18"
                                                                "ftypisom\0\0\x02\0isomiso2",
                                                                24));
                  },
                  VideoFault::Incomplete}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace mobirel::video
