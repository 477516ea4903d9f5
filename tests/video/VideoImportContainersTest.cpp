// The import of every container: phone clips come in one image per picture at its own
// time, upright and fitted to the window's box, AVI files as before (fitted by averaging
// when larger), with the disk's room checked first and files told apart by content.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "support/FixtureVideos.h"
#include "support/PhoneClips.h"
#include "video/FakeOpenFileDialog.h"
#include "video/FfmpegAviLibrary.h"
#include "video/FfmpegTimedVideo.h"
#include "video/ImportMessages.h"
#include "video/VideoImport.h"

namespace mobirel::video {
namespace {

using testing::FakeOpenFileDialog;

// ffprobe prints times with six decimals, so each is off by up to half a microsecond and the
// difference of two by up to a whole one.
constexpr double kTimeTolerance = 1e-6;

// Stands in for the message boxes and keeps their texts in order, so a test can check the exact
// wording, and also that an import stayed silent.
class RecordingDialogs final : public Dialogs {
 public:
  void Message(const QString& text, MessageIcon) override { texts.push_back(text); }
  std::vector<QString> texts;
};

// The name serves twice: MakePhoneClip receives it to choose the clip, and gtest appends it to the
// test's name, so it must be unique and hold only letters, digits and underscores.
struct ImportKind {
  const char* name;
  PixelSize upright;
  bool variableRate;
  friend void PrintTo(const ImportKind& kind, std::ostream* out) { *out << kind.name; }
};

// Sizes are those after rotation: the rot90 and rot270 rows are taller than wide. Each picture is
// larger than 200 x 150 on both sides, which FitsPicturesIntoTheBox relies on when it requires a
// reduction.
const ImportKind kImportKinds[] = {
    {"h264_1080p60_mp4", {1920, 1080}, false},
    {"h264_vfr_mp4", {1280, 720}, true},
    {"h264_portrait_rot90_mp4", {720, 1280}, false},
    {"h264_rot180_mp4", {320, 240}, false},
    {"h264_rot270_mp4", {240, 320}, false},
    {"hevc_mov", {1280, 720}, false},
    {"vp9_webm", {640, 360}, false},
    {"h264_4k_mp4", {3840, 2160}, false},
};

// Deliberately not derived from ::testing::Test: PhoneImportTest gets that base through
// TestWithParam and OtherImportTest names it directly, so deriving here too would give them two
// Test bases.
class ImportFixture {
 protected:
  // Loads the fake file dialog with the path, so the whole import runs with nobody there to choose
  // a file. An empty fitBox asks for pictures at their own size; freeSpace is replaced only where
  // a test needs a full disk.
  ImportedVideo Import(const QString& path, std::optional<FrameSize> fitBox,
                       const FreeSpaceQuery& freeSpace = FreeSpaceOnDisk) {
    dialog_.answer = OpenFileAnswer{path, 1, 0x1004, std::nullopt};
    const ImportContext context{library_, dialog_, dialogs_, folder_, nullptr, {}, fitBox};
    return ImportVideo(context, freeSpace);
  }
  QString Frame(int n) const { return FrameImagePath(folder_, n); }
  // The bitmap a frame file holds, without its 14-byte file header.
  QByteArray FrameBitmap(int n) const {
    // A file that is missing or cannot be opened gives an empty array, which then fails the
    // comparison with the expected picture.
    QFile file(Frame(n));
    return file.open(QIODevice::ReadOnly) ? file.readAll().mid(14) : QByteArray();
  }
  // Each image equals the timed reader's picture of the same position.
  void ExpectFramesAsReader(const QString& path, const TimedVideoOptions& options, int count) {
    // Decodes the clip a second time with the options the import should have used, walking both in
    // step. A fatal failure here leaves only this helper, not the calling test, so callers put it
    // last.
    std::unique_ptr<FfmpegTimedVideo> video;
    ASSERT_EQ(FfmpegTimedVideo::Open(VideoSource{path.toStdString(), nullptr}, options, video), 0);
    SequencePicture picture;
    for (int n = 0; n < count; ++n) {
      ASSERT_EQ(video->Next(picture), NextPicture::Delivered) << "picture " << n;
      // The bytes compared include the bitmap's own header and row padding, not just the colours.
      const QByteArray expected(reinterpret_cast<const char*>(picture.bitmap.data()),
                                qsizetype(picture.bitmap.size()));
      ASSERT_EQ(FrameBitmap(n), expected) << "image " << n;
    }
    // Both ends are checked: the reader has no picture the import left out, and the import wrote
    // no image past the last one, since images count from 0.
    EXPECT_EQ(video->Next(picture), NextPicture::End);
    EXPECT_FALSE(QFile::exists(Frame(count)));
  }

  // Must stay declared before folder_, whose initialiser reads its path. Being first it is also
  // destroyed last, after the library and dialogs.
  QTemporaryDir temp_;
  QString folder_ = temp_.path() + "/Images/";
  FfmpegAviLibrary library_;
  FakeOpenFileDialog dialog_;
  RecordingDialogs dialogs_;
};

class PhoneImportTest : public ImportFixture, public ::testing::TestWithParam<ImportKind> {
 protected:
  // A fatal failure in SetUp keeps gtest from running the test body, so the tests can dereference
  // clip_ without checking it again.
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    clip_ = mobirel::testing::MakePhoneClip(temp_.path(), QString::fromLatin1(GetParam().name));
    ASSERT_TRUE(clip_) << "the clip could not be made";
  }
  std::optional<mobirel::testing::PhoneClip> clip_;
};

TEST_P(PhoneImportTest, WritesOnePictureAtItsOwnTimeUpright) {
  QString complaint;
  const auto probed = mobirel::testing::FfprobePictureTimes(clip_->path, complaint);
  ASSERT_TRUE(probed) << complaint.toStdString();
  const ImportedVideo imported = Import(clip_->path, std::nullopt);
  EXPECT_TRUE(dialogs_.texts.empty());
  // Fatal, because the comparisons below make no sense once the counts differ.
  ASSERT_EQ(std::size_t(imported.frameCount), probed->size());
  EXPECT_FALSE(imported.reducedTo);
  ASSERT_TRUE(imported.timing);
  const FrameTiming& timing = *imported.timing;
  EXPECT_FALSE(timing.frameRateForced);
  EXPECT_EQ(timing.variableRate, GetParam().variableRate);
  EXPECT_FALSE(timing.captureRate);
  // ffprobe gives the rate as a fraction, such as 30000/1001 for about 29.97. The size check that
  // follows keeps rate[1] from being read when the answer holds no slash.
  const QStringList rate =
      mobirel::testing::FfprobeStreamEntry(clip_->path, QStringLiteral("avg_frame_rate"))
          .split('/');
  ASSERT_EQ(rate.size(), 2);
  EXPECT_DOUBLE_EQ(timing.frameRate, rate[0].toDouble() / rate[1].toDouble());
  ASSERT_EQ(timing.positionTimes.size(), probed->size());
  // Imported times count from the first picture, while ffprobe's may start later: a first picture
  // at 0.021 s and a second at 0.054 s must come in as 0 and 0.033.
  for (std::size_t k = 0; k < probed->size(); ++k)
    EXPECT_NEAR(timing.positionTimes[k], (*probed)[k] - probed->front(), kTimeTolerance) << k;
  EXPECT_EQ(QImage(Frame(0)).size(), QSize(GetParam().upright.width, GetParam().upright.height));
  ExpectFramesAsReader(clip_->path, {}, imported.frameCount);
}

TEST_P(PhoneImportTest, FitsPicturesIntoTheBox) {
  const FrameSize box{200, 150};
  const ImportedVideo imported = Import(clip_->path, box);
  EXPECT_TRUE(dialogs_.texts.empty());
  // The expected size comes from FittedSize itself, so this checks that the import follows it, not
  // its arithmetic; FitsALargerAviByAveragingAsFfmpegDoes has a size written out by hand.
  const PixelSize fitted = FittedSize(GetParam().upright, PixelSize{box.width, box.height});
  ASSERT_TRUE(imported.reducedTo);
  EXPECT_EQ(*imported.reducedTo, (FrameSize{fitted.width, fitted.height}));
  EXPECT_EQ(QImage(Frame(0)).size(), QSize(fitted.width, fitted.height));
  // The reader gets the box, not the fitted size, and so does its own fitting as the import must.
  ExpectFramesAsReader(clip_->path, TimedVideoOptions{PixelSize{box.width, box.height}},
                       imported.frameCount);
}

INSTANTIATE_TEST_SUITE_P(PhoneClips, PhoneImportTest, ::testing::ValuesIn(kImportKinds),
                         [](const auto& row) { return std::string(row.param.name); });

class OtherImportTest : public ImportFixture, public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(temp_.isValid()); }
  std::optional<QString> MakeAvi(const QString& name, int width, int height) {
    mobirel::testing::FixtureRecipe recipe;
    recipe.width = width;
    recipe.height = height;
    recipe.frames = 4;
    // The namespace is needed: inside the class a bare MakeAvi would find this three-argument
    // member and not compile.
    return mobirel::testing::MakeAvi(temp_.path(), name, recipe);
  }
};

TEST_F(OtherImportTest, FitsALargerAviByAveragingAsFfmpegDoes) {
  const std::optional<QString> avi = MakeAvi(QStringLiteral("large.avi"), 320, 240);
  ASSERT_TRUE(avi);
  const ImportedVideo imported = Import(*avi, FrameSize{100, 100});
  EXPECT_TRUE(dialogs_.texts.empty());
  ASSERT_EQ(imported.frameCount, 4);
  ASSERT_TRUE(imported.reducedTo);
  // The tighter side decides: 100/320 = 0.3125 against 100/240 = 0.417, so 240 x 0.3125 gives 75
  // rows.
  EXPECT_EQ(*imported.reducedTo, (FrameSize{100, 75}));
  QString complaint;
  const QString reference = temp_.filePath(QStringLiteral("ffmpeg"));
  QDir().mkpath(reference);
  const auto count = mobirel::testing::FfmpegBmpPictures(
      *avi, QStringLiteral("scale=100:75:flags=area"), reference, complaint);
  ASSERT_TRUE(count) << complaint.toStdString();
  ASSERT_EQ(*count, 4);
  for (int n = 0; n < 4; ++n) {
    const QImage image = QImage(Frame(n)).convertToFormat(QImage::Format_RGB888);
    EXPECT_EQ(
        mobirel::testing::MeanAbsDiff(image, mobirel::testing::FfmpegBmpPicture(reference, n)), 0)
        << "image " << n;
  }
}

TEST_F(OtherImportTest, KeepsASmallerAviAtItsOwnSize) {
  // Already inside the box on both sides, so it must not be enlarged, and reducedTo stays empty.
  const std::optional<QString> avi = MakeAvi(QStringLiteral("small.avi"), 64, 48);
  ASSERT_TRUE(avi);
  const ImportedVideo imported = Import(*avi, FrameSize{100, 100});
  EXPECT_EQ(imported.frameCount, 4);
  EXPECT_FALSE(imported.reducedTo);
  EXPECT_EQ(QImage(Frame(0)).size(), QSize(64, 48));
}

TEST_F(OtherImportTest, SaysTheRoomNeededBeforeWritingAny) {
  const std::optional<QString> avi = MakeAvi(QStringLiteral("f.avi"), 320, 240);
  ASSERT_TRUE(avi);
  // Pretends that 1000 bytes are free, which the message shows as 0 Mo.
  const ImportedVideo imported =
      Import(*avi, std::nullopt, [](const QString&) { return std::optional<std::uint64_t>(1000); });
  // Four images of 54 + 960 x 240 bytes: 921 816 bytes, under one megabyte.
  ASSERT_EQ(dialogs_.texts.size(), 1u);
  // The folder is written with the platform's separators, so the expected text converts it the
  // same way.
  EXPECT_EQ(dialogs_.texts[0],
            "Les images de cette vidéo demandent 1 Mo ; il reste 0 Mo sur le disque.\n" +
                QDir::toNativeSeparators(folder_));
  EXPECT_EQ(imported.frameCount, 0);
  // No first image on disk shows that the refusal came before any writing.
  EXPECT_FALSE(QFile::exists(Frame(0)));
}

TEST_F(OtherImportTest, AnAviNamedMp4ImportsAsAvi) {
  const std::optional<QString> avi = MakeAvi(QStringLiteral("f.avi"), 64, 48);
  ASSERT_TRUE(avi);
  const QString renamed = temp_.filePath(QStringLiteral("f.mp4"));
  ASSERT_TRUE(QFile::rename(*avi, renamed));
  const ImportedVideo imported = Import(renamed, std::nullopt);
  EXPECT_TRUE(dialogs_.texts.empty());
  EXPECT_EQ(imported.frameCount, 4);
  ASSERT_TRUE(imported.timing);
  EXPECT_DOUBLE_EQ(imported.timing->frameRate, 25.0);
  // Unlike the phone clips, which bring one time per picture, an AVI brings only its rate; the
  // empty list shows the renamed file was still read as one.
  EXPECT_TRUE(imported.timing->positionTimes.empty());
}

TEST_F(OtherImportTest, ATextNamedMkvIsAFileError) {
  const QString text = temp_.filePath(QStringLiteral("notes.mkv"));
  QFile file(text);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("ceci n'est pas une video\n");
  // Closing flushes the buffered text, so the import finds it on disk.
  file.close();
  const ImportedVideo imported = Import(text, std::nullopt);
  ASSERT_EQ(dialogs_.texts.size(), 1u);
  EXPECT_EQ(dialogs_.texts[0], FileErrorMessage(text, VideoFault::NotAVideo));
  // The comparison above takes its text from FileErrorMessage, so these two checks pin the wording
  // the user really sees.
  EXPECT_TRUE(dialogs_.texts[0].endsWith(QStringLiteral(" : ce n'est pas une vidéo.")));
  EXPECT_TRUE(dialogs_.texts[0].startsWith(QStringLiteral("Le fichier a provoquer une erreur:")));
  EXPECT_EQ(imported.frameCount, 0);
}

// A Matroska file whose codec no decoder knows: the message names a video, not AVI.
TEST_F(OtherImportTest, AnotherContainerWithoutADecoderIsNamedAVideo) {
  // The AVI is only raw material: MakeUndecodableMatroska turns it into the file that is imported.
  const std::optional<QString> avi = mobirel::testing::MakePatternAvi(
      temp_.path(), QStringLiteral("f.avi"), QSize(64, 48), 4, {"-c:v", "mjpeg"});
  ASSERT_TRUE(avi);
  const QString mkv = temp_.filePath(QStringLiteral("f.mkv"));
  ASSERT_TRUE(mobirel::testing::MakeUndecodableMatroska(*avi, mkv));
  const ImportedVideo imported = Import(mkv, std::nullopt);
  ASSERT_EQ(dialogs_.texts.size(), 1u);
  EXPECT_EQ(dialogs_.texts[0],
            QStringLiteral("Aucun decompresseur video trouvé pour ce fichier vidéo!"));
  EXPECT_EQ(imported.frameCount, 0);
}

}  // namespace
}  // namespace mobirel::video
