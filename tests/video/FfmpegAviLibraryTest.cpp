/*
 * Runs the FFmpeg-backed AVI layer on small videos made for each test and compares the pictures it
 * delivers with the source pictures they were made from. A recipe describes a video, Make writes
 * it, and OpenFrames walks the chain of handles from library to file, stream and frames, whose
 * packed bitmaps become images for comparison. Some tests patch, cut or overwrite the made file
 * before opening it, to see at which step of the chain a failure is reported. The last two feed
 * shortened and corrupted bytes from memory.
 */
#include "video/FfmpegAviLibrary.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <vector>

#include "support/FixtureVideos.h"

namespace mobirel::video {
namespace {

using mobirel::testing::ExpectedFrame;
using mobirel::testing::FixtureRecipe;
using mobirel::testing::MeanAbsDiff;
using mobirel::testing::PackedBitmapToImage;

BitmapInfoHeader RequestFor(std::int32_t width, std::int32_t height) {
  BitmapInfoHeader header;
  header.biWidth = width;
  header.biHeight = height;
  // The size must agree with the dimensions: 32 x 24 has rows of 96 bytes, so 2304 bytes in all.
  header.biSizeImage = std::uint32_t(PackedRowBytes(width) * height);
  return header;
}

// One opened video and its frame-extraction handle, as the import holds them.
struct Opened {
  // Members are destroyed in reverse order, so the frames go first, then the stream, then the
  // file.
  std::unique_ptr<AviFile> file;
  std::unique_ptr<AviStream> stream;
  AviStreamInfo info;
  std::unique_ptr<AviFrames> frames;
};

// A width or height of 0 takes that side from the stream's frame rectangle. On failure the result
// comes back partly filled with frames null, so callers assert on frames before using them. The
// checks inside are EXPECTs because a fatal ASSERT cannot be used in a function that returns a
// value.
Opened OpenFrames(const QString& path, std::int32_t width = 0, std::int32_t height = 0) {
  // The library object ends with this function while the handles live on, so these tests also rely
  // on the handles not needing it.
  FfmpegAviLibrary library;
  Opened opened;
  EXPECT_EQ(library.Open(path.toStdString(), opened.file), 0) << path.toStdString();
  if (opened.file == nullptr || opened.file->GetStream(opened.stream) != 0)
    return opened;
  EXPECT_EQ(opened.stream->Info(opened.info), 0);
  const FrameRect& rect = opened.info.rcFrame;
  opened.frames = opened.stream->GetFrameOpen(RequestFor(
      width > 0 ? width : rect.right - rect.left, height > 0 ? height : rect.bottom - rect.top));
  return opened;
}

QImage FrameAt(AviFrames& frames, std::int32_t n) {
  return PackedBitmapToImage(frames.GetFrame(n));
}

class FfmpegAviLibraryTest : public ::testing::Test {
 protected:
  QString Make(const QString& name, const FixtureRecipe& recipe) {
    const std::optional<QString> path = mobirel::testing::MakeAvi(folder_.path(), name, recipe);
    EXPECT_TRUE(path.has_value()) << name.toStdString();
    // Even if making the video fails, a path is returned; the failure is already recorded and the
    // test goes on to fail at opening.
    return path.value_or(folder_.filePath(name));
  }
  QTemporaryDir folder_;
};

// A flat colour shows a wrong colour range or matrix at once.
QImage Flat(int) {
  QImage image(32, 24, QImage::Format_RGB888);
  image.fill(QColor(200, 40, 90));
  return image;
}

// Fields not set here keep the recipe's defaults; the tests change them afterwards where they need
// to.
FixtureRecipe Recipe(const char* codec, int width, int height, int frames) {
  FixtureRecipe recipe;
  recipe.codec = QString::fromLatin1(codec);
  recipe.width = width;
  recipe.height = height;
  recipe.frames = frames;
  return recipe;
}

TEST_F(FfmpegAviLibraryTest, EveryPositionShowsItsSourcePicture) {
  // Takes the recipe by value, so the change applies to a copy and a table entry can be written as
  // one expression.
  const auto with = [](FixtureRecipe recipe, const std::function<void(FixtureRecipe&)>& change) {
    change(recipe);
    return recipe;
  };
  struct Case {
    const char* name;
    FixtureRecipe recipe;
    double tolerance;  // mean absolute difference per channel
    // The stored rows are declared bottom-up: the same bytes show the picture upside down.
    bool flipStoredRows = false;
  };
  const Case cases[] = {
      {"raw as written, top-down", Recipe("rawvideo", 32, 24, 5), 0},
      {"raw bottom-up", Recipe("rawvideo", 32, 24, 5), 0, true},
      {"raw odd width", Recipe("rawvideo", 7, 5, 3), 0},
      {"ffv1 odd width", Recipe("ffv1", 33, 17, 5), 0},
      {"mjpeg", Recipe("mjpeg", 64, 48, 8), 8},
      {"mpeg4", Recipe("mpeg4", 64, 48, 12), 8},
      {"mpeg4 with B-frames", with(Recipe("mpeg4", 64, 48, 12), [](auto& s) { s.bframes = true; }),
       8},
      {"zero-length chunks",
       with(Recipe("rawvideo", 32, 24, 8),
            [](auto& s) {
              // Three of the eight positions are dropped, yet the stream must still report 8
              // positions and deliver a picture at each of them, the one ExpectedFrame gives.
              s.dropFrames = {2, 3, 6};
            }),
       0},
      {"mjpeg full range", with(Recipe("mjpeg", 32, 24, 2), [](auto& s) { s.frame = Flat; }), 1.5},
      {"mpeg4 limited range", with(Recipe("mpeg4", 32, 24, 2), [](auto& s) { s.frame = Flat; }),
       2.5},
      {"audio before video", with(Recipe("ffv1", 32, 24, 5), [](auto& s) { s.audioFirst = true; }),
       0},
      {"two video streams",
       with(Recipe("ffv1", 32, 24, 5), [](auto& s) { s.twoVideoStreams = true; }), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = Make(QStringLiteral("video.avi"), c.recipe);
    if (c.flipStoredRows) {
      // A positive height in a bitmap header means bottom-up rows. Only the declaration changes,
      // not the pixel bytes, and it must be patched before the file is opened.
      ASSERT_TRUE(mobirel::testing::PatchFormatHeight(path, c.recipe.height));
    }
    Opened opened = OpenFrames(path);
    ASSERT_NE(opened.frames, nullptr);
    // The loop below uses k directly as the position, which holds only while the stream starts at
    // 0.
    ASSERT_EQ(opened.stream->Start(), 0);
    ASSERT_EQ(opened.stream->Length(), c.recipe.frames);
    EXPECT_EQ(opened.info.codec, c.recipe.codec.toStdString());
    for (int k = 0; k < c.recipe.frames; ++k) {
      SCOPED_TRACE(k);
      const QImage image = FrameAt(*opened.frames, k);
      QImage expected = ExpectedFrame(c.recipe, k);
      if (c.flipStoredRows)
        expected = expected.mirrored(false, true);
      ASSERT_FALSE(image.isNull());
      const double difference = MeanAbsDiff(image, expected);
      EXPECT_LE(difference, c.tolerance);
      // Lossy pictures must at least be nearer their own source than the neighbours'.
      for (int other : {k - 1, k + 1}) {
        // Lossless cases have tolerance 0 and skip this, as do neighbours outside the video and
        // those with the same expected picture, such as a flat colour, where nothing could be
        // nearer.
        if (c.tolerance > 0 && other >= 0 && other < c.recipe.frames &&
            ExpectedFrame(c.recipe, other) != expected) {
          EXPECT_LT(difference, MeanAbsDiff(image, ExpectedFrame(c.recipe, other))) << other;
        }
      }
    }
    // The first position past the end gives an empty span, not the last picture again.
    EXPECT_TRUE(opened.frames->GetFrame(c.recipe.frames).empty());
  }
}

TEST_F(FfmpegAviLibraryTest, PositionsAreNumberedFromTheStoredStart) {
  const FixtureRecipe recipe = Recipe("rawvideo", 32, 24, 4);
  const QString path = Make(QStringLiteral("start.avi"), recipe);
  // With start 3 and four pictures, the valid positions are 3 to 6; the test probes 2 and 7 on
  // either side. Source picture k is found at position 3 + k.
  ASSERT_TRUE(
      mobirel::testing::PatchStreamHeader(path, mobirel::testing::StreamHeaderField::Start, 3));
  Opened opened = OpenFrames(path);
  ASSERT_NE(opened.frames, nullptr);
  EXPECT_EQ(opened.stream->Start(), 3);
  EXPECT_EQ(opened.stream->Length(), 4);
  EXPECT_TRUE(opened.frames->GetFrame(2).empty());
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(FrameAt(*opened.frames, 3 + k), ExpectedFrame(recipe, k)) << k;
  EXPECT_TRUE(opened.frames->GetFrame(7).empty());
}

TEST_F(FfmpegAviLibraryTest, PositionsBeyond32SignedBitsFail) {
  using mobirel::testing::StreamHeaderField;
  struct Case {
    const char* name;
    std::uint32_t start, length;
    std::int32_t expectedStart, expectedLength;
  };
  // Positions are signed 32-bit numbers. 0x7FFFFFFB with 4 pictures ends at 0x7FFFFFFE, which
  // fits. 0x7FFFFFFD would end at 0x80000000, so the length is -1 while the start is still
  // reported. A start of 0x80000000 does not fit itself, and both are -1.
  const Case cases[] = {
      {"last position fits", 0x7FFFFFFB, 4, 0x7FFFFFFB, 4},
      {"last position past the range", 0x7FFFFFFD, 4, 0x7FFFFFFD, -1},
      {"start past the range", 0x80000000, 4, -1, -1},
  };
  const QString path = Make(QStringLiteral("far.avi"), Recipe("rawvideo", 32, 24, 4));
  for (const Case& c : cases) {
    // The same file is patched again for each case, so both fields are written every time and
    // nothing carries over from the case before.
    ASSERT_TRUE(mobirel::testing::PatchStreamHeader(path, StreamHeaderField::Start, c.start));
    ASSERT_TRUE(mobirel::testing::PatchStreamHeader(path, StreamHeaderField::Length, c.length));
    FfmpegAviLibrary library;
    std::unique_ptr<AviFile> file;
    std::unique_ptr<AviStream> stream;
    ASSERT_EQ(library.Open(path.toStdString(), file), 0);
    ASSERT_EQ(file->GetStream(stream), 0);
    EXPECT_EQ(stream->Start(), c.expectedStart) << c.name;
    EXPECT_EQ(stream->Length(), c.expectedLength) << c.name;
  }
}

TEST_F(FfmpegAviLibraryTest, EarlierPositionsAndRepeatsAreDelivered) {
  const FixtureRecipe recipe = Recipe("mpeg4", 64, 48, 10);
  Opened opened = OpenFrames(Make(QStringLiteral("seek.avi"), recipe));
  ASSERT_NE(opened.frames, nullptr);
  // Covers a jump ahead, a repeat, steps back and a return to the start. MPEG-4 pictures can
  // depend on earlier ones, so a step back cannot simply decode the wanted picture alone.
  const int order[] = {0, 6, 6, 2, 9, 0, 5};
  for (int k : order) {
    const QImage image = FrameAt(*opened.frames, k);
    EXPECT_LT(MeanAbsDiff(image, ExpectedFrame(recipe, k)), 8) << k;
  }
}

TEST_F(FfmpegAviLibraryTest, RequestedSizeIsHonoured) {
  const FixtureRecipe recipe = Recipe("ffv1", 64, 48, 2);
  const QString path = Make(QStringLiteral("scaled.avi"), recipe);
  Opened opened = OpenFrames(path, 32, 24);
  ASSERT_NE(opened.frames, nullptr);
  const QImage image = FrameAt(*opened.frames, 1);
  ASSERT_EQ(image.size(), QSize(32, 24));
  // The codec is lossless, so the difference allowed here comes from scaling: the layer's scaler
  // and Qt's smooth one do not give identical pixels.
  EXPECT_LT(MeanAbsDiff(image, ExpectedFrame(recipe, 1).scaled(32, 24, Qt::IgnoreAspectRatio,
                                                               Qt::SmoothTransformation)),
            12);

  struct Case {
    const char* name;
    BitmapInfoHeader request;
  };
  // Starts from a request of the stream's own size and changes one field, so a refusal can only be
  // due to that field.
  BitmapInfoHeader thirtyTwoBits = RequestFor(64, 48);
  thirtyTwoBits.biBitCount = 32;
  BitmapInfoHeader compressed = RequestFor(64, 48);
  compressed.biCompression = 0x47504A4D;
  const Case refused[] = {
      {"32 bits", thirtyTwoBits},       {"compressed", compressed},
      {"no width", RequestFor(0, 48)},  {"negative width", RequestFor(-64, 48)},
      {"no height", RequestFor(64, 0)}, {"huge", RequestFor(32767, 32767)},
  };
  // The same stream has already handed out frames for a good request, so a null here is about the
  // request and not the stream.
  for (const Case& c : refused)
    EXPECT_EQ(opened.stream->GetFrameOpen(c.request), nullptr) << c.name;
}

TEST_F(FfmpegAviLibraryTest, TruncatedFileDeliversWhatItHolds) {
  const FixtureRecipe recipe = Recipe("rawvideo", 32, 24, 20);
  const QString path = Make(QStringLiteral("cut.avi"), recipe);
  // Cutting the file leaves the headers at its front intact, which is why the stream still reports
  // 20 positions although about half the pictures are gone.
  ASSERT_TRUE(mobirel::testing::Truncate(path, QFile(path).size() / 2));
  Opened opened = OpenFrames(path);
  ASSERT_NE(opened.frames, nullptr);
  ASSERT_EQ(opened.stream->Length(), 20);
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(FrameAt(*opened.frames, k), ExpectedFrame(recipe, k)) << k;
  // How many pictures survive past the first four is left open, so their results are dropped; the
  // calls only have to return. The last position lies beyond the cut and must be empty.
  for (int k = 4; k < 20; ++k)
    (void)opened.frames->GetFrame(k);
  EXPECT_TRUE(opened.frames->GetFrame(19).empty());
}

TEST_F(FfmpegAviLibraryTest, PictureTheDecoderRejectsIsNotDelivered) {
  const FixtureRecipe recipe = Recipe("mjpeg", 64, 48, 6);
  const QString path = Make(QStringLiteral("broken.avi"), recipe);
  // Motion JPEG pictures do not depend on one another, so spoiling chunk 2 must cost position 2
  // alone. That position gives a null image, not a repeat of picture 1, and 3 to 5 are still
  // delivered.
  ASSERT_TRUE(mobirel::testing::OverwriteFrameChunk(path, 2, '\0'));
  Opened opened = OpenFrames(path);
  ASSERT_NE(opened.frames, nullptr);
  for (int k = 0; k < recipe.frames; ++k) {
    const QImage image = FrameAt(*opened.frames, k);
    if (k == 2)
      EXPECT_TRUE(image.isNull());
    else
      EXPECT_LT(MeanAbsDiff(image, ExpectedFrame(recipe, k)), 8) << k;
  }
}

TEST_F(FfmpegAviLibraryTest, UnusableFilesFailWhereTheImportLooks) {
  QFile text(folder_.filePath("text.avi"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("This is not a video, only some text pretending to be one.");
  // Closing flushes the text to disk before the library opens the file.
  text.close();
  // The temporary QFile creates the file and closes it at the end of the statement, leaving it
  // empty.
  QFile(folder_.filePath("empty.avi")).open(QIODevice::WriteOnly);
  FfmpegAviLibrary library;
  std::unique_ptr<AviFile> file;
  // Covers text, an empty file, a missing file, a folder and an empty path. All of them must fail
  // at Open and leave the handle null.
  for (const QString& path : {folder_.filePath("text.avi"), folder_.filePath("empty.avi"),
                              folder_.filePath("missing.avi"), folder_.path(), QString()}) {
    EXPECT_NE(library.Open(path.toStdString(), file), 0) << path.toStdString();
    EXPECT_EQ(file, nullptr);
  }

  FixtureRecipe audioOnly;
  audioOnly.audioOnly = true;
  // An audio-only file is a valid AVI, so it opens, and the failure comes one step later, when the
  // video stream is asked for.
  ASSERT_EQ(library.Open(Make(QStringLiteral("audio.avi"), audioOnly).toStdString(), file), 0);
  std::unique_ptr<AviStream> stream;
  EXPECT_NE(file->GetStream(stream), 0);
  EXPECT_EQ(stream, nullptr);

  const QString unknown = Make(QStringLiteral("unknown.avi"), Recipe("mpeg4", 32, 24, 2));
  // With an unknown codec code the file and its stream still open; the failure appears at the
  // third step, as a null frame handle.
  ASSERT_TRUE(mobirel::testing::PatchFourcc(unknown, "XXXX"));
  ASSERT_EQ(library.Open(unknown.toStdString(), file), 0);
  ASSERT_EQ(file->GetStream(stream), 0);
  EXPECT_EQ(stream->GetFrameOpen(RequestFor(32, 24)), nullptr);
}

TEST_F(FfmpegAviLibraryTest, MemoryInputMatchesFileAndSurvivesEveryCut) {
  const FixtureRecipe recipe = Recipe("mjpeg", 32, 24, 6);
  const QString path = Make(QStringLiteral("memory.avi"), recipe);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  Opened fromFile = OpenFrames(path);
  ASSERT_NE(fromFile.frames, nullptr);

  FfmpegAviLibrary library;
  // Starts with the whole file and shortens it by a 37th each round: 3700 bytes would give cuts of
  // 3700, 3600 and so on down to 100. The minimum step of 1 keeps the loop moving for a very small
  // file.
  for (qsizetype cut = bytes.size(); cut > 0; cut -= std::max<qsizetype>(1, bytes.size() / 37)) {
    SCOPED_TRACE(cut);
    std::unique_ptr<AviFile> avi;
    std::unique_ptr<AviStream> stream;
    // Each round hands over its own copy of the first cut bytes. A cut that no longer opens or has
    // no stream is an accepted outcome.
    if (library.OpenMemory(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + cut), avi) !=
            0 ||
        avi->GetStream(stream) != 0)
      continue;
    std::unique_ptr<AviFrames> frames = stream->GetFrameOpen(RequestFor(32, 24));
    // Handles may go in any order: the frames keep what they need.
    stream.reset();
    avi.reset();
    if (frames == nullptr)
      continue;
    for (int k = 0; k < recipe.frames; ++k) {
      const std::span<const std::uint8_t> frame = frames->GetFrame(k);
      // Only the uncut input has to match the file's pictures. For shorter ones it is enough that
      // the calls return.
      if (cut == bytes.size()) {
        EXPECT_EQ(PackedBitmapToImage(frame), FrameAt(*fromFile.frames, k)) << k;
      }
    }
  }
}

// Deterministic corruption of a real file: whatever the bytes, opening and decoding end
// without a crash or a hang.
TEST_F(FfmpegAviLibraryTest, CorruptedBytesNeverCrash) {
  const FixtureRecipe recipe = Recipe("mpeg4", 32, 24, 6);
  QFile file(Make(QStringLiteral("corrupt.avi"), recipe));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray original = file.readAll();
  // The fixed seed makes each run produce the same corruptions, so a failing round can be
  // repeated. The seed runs on across rounds, giving each round different changes.
  std::uint32_t seed = 12345;
  const auto random = [&seed] {
    // A linear congruential step; the unsigned arithmetic wraps around by definition. The low bits
    // of such a generator repeat quickly, so the shift drops the lowest eight.
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  FfmpegAviLibrary library;
  for (int round = 0; round < 150; ++round) {
    std::vector<std::uint8_t> bytes(original.begin(), original.end());
    // Writes 1 to 8 random bytes at random places; two writes may hit the same place.
    for (int flips = 1 + int(random() % 8); flips > 0; --flips)
      bytes[random() % bytes.size()] = std::uint8_t(random());
    std::unique_ptr<AviFile> avi;
    std::unique_ptr<AviStream> stream;
    AviStreamInfo info;
    if (library.OpenMemory(std::move(bytes), avi) != 0 || avi->GetStream(stream) != 0 ||
        stream->Info(info) != 0)
      continue;
    std::unique_ptr<AviFrames> frames = stream->GetFrameOpen(RequestFor(32, 24));
    // Asks for 8 positions although 6 were made, so it also reads past the end of an otherwise
    // intact stream. A null frame handle skips the loop.
    for (std::int32_t n = stream->Start(); frames != nullptr && n < stream->Start() + 8; ++n) {
      const std::span<const std::uint8_t> frame = frames->GetFrame(n);
      // The size follows the request and not the damaged headers: 40 bytes of header plus 24 rows
      // of 32 x 3 = 96 bytes, 2344 in all, or nothing.
      EXPECT_TRUE(frame.empty() || frame.size() == 40 + 96 * 24);
    }
  }
}

}  // namespace
}  // namespace mobirel::video
