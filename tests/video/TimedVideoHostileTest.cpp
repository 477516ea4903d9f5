// The timed reader on files that are not what their name says or are cut short: it reads
// by content, and a file it cannot read gives an error code, never a crash nor a hang.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <vector>

#include "support/FixtureVideos.h"
#include "support/PhoneClips.h"
#include "video/FfmpegDemuxer.h"
#include "video/FfmpegTimedVideo.h"

namespace mobirel::video {
namespace {

// Pictures of the small clip the damaged files are made from.
constexpr int kClipPictures = 20;
// The clip is H.264, 320 x 240, with a half turn noted in it, so BytesInMemoryReadAsTheFile has an
// orientation to compare as well as pixels.
constexpr const char* kClipKind = "h264_rot180_mp4";

class TimedVideoHostileTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to write
  // files without a folder.
  void SetUp() override { ASSERT_TRUE(folder_.isValid()); }

  // Makes a fresh clip in this test's own folder, so a test may cut it short without harming
  // another. Gives nullopt when the clip cannot be made; callers assert on that before using the
  // path.
  [[nodiscard]] std::optional<QString> Clip() {
    const std::optional<mobirel::testing::PhoneClip> clip =
        mobirel::testing::MakePhoneClip(folder_.path(), QString::fromLatin1(kClipKind));
    if (!clip)
      return std::nullopt;
    return clip->path;
  }

  // Every picture the reader gives of the file, or nullopt when it does not open it.
  [[nodiscard]] static std::optional<int> PicturesRead(const QString& path, NextPicture& last) {
    std::unique_ptr<FfmpegTimedVideo> video;
    // When the open fails, `last` keeps the value the caller gave it, so it tells something only
    // if a count comes back.
    if (FfmpegTimedVideo::Open(VideoSource{path.toStdString(), nullptr}, {}, video) != 0)
      return std::nullopt;
    int count = 0;
    SequencePicture picture;
    // The result that stops the loop stays in `last`, which lets the caller tell a plain end from
    // an error.
    while ((last = video->Next(picture)) == NextPicture::Delivered) {
      EXPECT_EQ(picture.position, count);
      ++count;
    }
    return count;
  }

  QTemporaryDir folder_;
};

TEST_F(TimedVideoHostileTest, TruncatedMp4WithItsIndexAtTheEndDoesNotOpen) {
  const std::optional<QString> clip = Clip();
  ASSERT_TRUE(clip);
  // The clip's index lies behind the picture data, so keeping the first half loses it, and without
  // it the pictures cannot be located.
  ASSERT_TRUE(mobirel::testing::Truncate(*clip, QFileInfo(*clip).size() / 2));
  NextPicture last = NextPicture::Delivered;
  EXPECT_EQ(PicturesRead(*clip, last), std::nullopt);
}

TEST_F(TimedVideoHostileTest, TruncatedMp4WithItsIndexFirstEndsEarly) {
  const std::optional<QString> clip = Clip();
  ASSERT_TRUE(clip);
  const QString faststart = folder_.filePath(QStringLiteral("faststart.mp4"));
  // Stream copy rewrites the container without encoding again, and +faststart puts the index ahead
  // of the picture data. A cut at the tail then costs pictures but not the index.
  const mobirel::testing::ToolRun run = mobirel::testing::RunTool(
      QStringLiteral("ffmpeg"),
      {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
       QStringLiteral("-i"), *clip, QStringLiteral("-c"), QStringLiteral("copy"),
       QStringLiteral("-movflags"), QStringLiteral("+faststart"), faststart});
  ASSERT_TRUE(run.finished && run.exitCode == 0) << run.complaint.toStdString();
  // Multiplying before dividing keeps the whole-number arithmetic exact enough: 1000 bytes give
  // 600, whereas 6 / 10 taken first would be 0.
  ASSERT_TRUE(mobirel::testing::Truncate(faststart, QFileInfo(faststart).size() * 6 / 10));
  NextPicture last = NextPicture::Delivered;
  const std::optional<int> read = PicturesRead(faststart, last);
  ASSERT_TRUE(read) << "the index is whole, the file opens";
  EXPECT_LT(*read, kClipPictures);
  // Data that stops short counts as the end of the video, not as a read error.
  EXPECT_EQ(last, NextPicture::End);
}

struct NotAVideo {
  const char* name;
  const char* fileName;
  QByteArray content;
};

TEST_F(TimedVideoHostileTest, FilesThatAreNoVideoDoNotOpen) {
  // The binary rows state their length because a QByteArray made from a bare char pointer stops at
  // the first zero byte: the RIFF row would keep 5 of its 16 bytes, the MP4 row none. The MP4
  // literal is split after \x18 because the f of ftyp is a hexadecimal digit and would join the
  // escape. Its box announces 24 bytes and the file holds 12.
  const NotAVideo rows[] = {
      {"text_named_mkv", "notes.mkv", "Mesures du 3 mars : chute libre, 12 essais.\n"},
      {"empty_named_mp4", "empty.mp4", ""},
      {"riff_wave_named_avi", "sound.avi", QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16)},
      {"mp4_box_header_only", "short.mp4",
       QByteArray("\0\0\0\x18"
                  "ftypisom",
                  12)},
  };
  for (const NotAVideo& row : rows) {
    SCOPED_TRACE(row.name);
    const QString path = folder_.filePath(QString::fromLatin1(row.fileName));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(row.content);
    // Closing flushes the bytes to disk before the reader opens the same path.
    file.close();
    std::unique_ptr<FfmpegTimedVideo> video;
    EXPECT_NE(FfmpegTimedVideo::Open(VideoSource{path.toStdString(), nullptr}, {}, video), 0);
    EXPECT_EQ(video, nullptr);
  }
}

TEST_F(TimedVideoHostileTest, AviNamedMp4IsReadAsAvi) {
  mobirel::testing::FixtureRecipe recipe;
  const std::optional<QString> avi =
      mobirel::testing::MakeAvi(folder_.path(), QStringLiteral("clip.avi"), recipe);
  ASSERT_TRUE(avi);
  const std::optional<QString> path = folder_.filePath(QStringLiteral("clip.mp4"));
  ASSERT_TRUE(QFile::rename(*avi, *path));
  std::unique_ptr<FfmpegTimedVideo> video;
  ASSERT_EQ(FfmpegTimedVideo::Open(VideoSource{path->toStdString(), nullptr}, {}, video), 0);
  // The name now says MP4, so "avi" can come only from the content.
  EXPECT_EQ(video->Facts().container, "avi");
  EXPECT_EQ(video->Facts().codec, "rawvideo");
  SequencePicture picture;
  int k = 0;
  for (; video->Next(picture) == NextPicture::Delivered; ++k) {
    // Raw video loses nothing, so the pictures must equal the drawn ones exactly.
    EXPECT_EQ(mobirel::testing::MeanAbsDiff(mobirel::testing::PackedBitmapToImage(picture.bitmap),
                                            mobirel::testing::ExpectedFrame(recipe, k)),
              0)
        << "picture " << k;
    EXPECT_NEAR(picture.seconds, k / double(recipe.fps), 1e-9);
  }
  EXPECT_EQ(k, recipe.frames);
}

TEST_F(TimedVideoHostileTest, BytesInMemoryReadAsTheFile) {
  const std::optional<QString> clip = Clip();
  ASSERT_TRUE(clip);
  QFile file(*clip);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  auto memory = std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
  std::unique_ptr<FfmpegTimedVideo> fromFile;
  std::unique_ptr<FfmpegTimedVideo> fromMemory;
  ASSERT_EQ(FfmpegTimedVideo::Open(VideoSource{clip->toStdString(), nullptr}, {}, fromFile), 0);
  // The same Open serves both sources: here the path is empty and the shared bytes are given
  // instead.
  ASSERT_EQ(FfmpegTimedVideo::Open(VideoSource{{}, memory}, {}, fromMemory), 0);
  EXPECT_EQ(fromMemory->Facts().orientation, fromFile->Facts().orientation);
  int k = 0;
  SequencePicture a;
  SequencePicture b;
  for (; fromFile->Next(a) == NextPicture::Delivered; ++k) {
    // Fatal, because after a failed Next the comparisons below would look at a picture that does
    // not belong to position k.
    ASSERT_EQ(fromMemory->Next(b), NextPicture::Delivered) << "picture " << k;
    EXPECT_EQ(b.seconds, a.seconds);
    // The form with four iterators also compares the lengths, so a shorter bitmap fails instead of
    // being read past its end.
    EXPECT_TRUE(std::equal(a.bitmap.begin(), a.bitmap.end(), b.bitmap.begin(), b.bitmap.end()))
        << "picture " << k;
  }
  EXPECT_EQ(k, kClipPictures);
  // The loop stops on the file's reader; this further call checks that the one in memory has no
  // picture left over.
  EXPECT_EQ(fromMemory->Next(b), NextPicture::End);
}

// Without a container choice the demuxer turns the MP4 down; the same file opens once ByContent is
// asked for. The refusal therefore comes from the default choice and not from the clip.
TEST_F(TimedVideoHostileTest, AviDemuxerStillRefusesAnMp4) {
  const std::optional<QString> clip = Clip();
  ASSERT_TRUE(clip);
  std::unique_ptr<FfmpegDemuxer> demuxer;
  EXPECT_NE(FfmpegDemuxer::Open(VideoSource{clip->toStdString(), nullptr}, demuxer), 0);
  EXPECT_EQ(FfmpegDemuxer::Open(VideoSource{clip->toStdString(), nullptr}, demuxer,
                                ContainerChoice::ByContent),
            0);
}

}  // namespace
}  // namespace mobirel::video
