// Every kind of stream ffmpeg writes, checked on every picture against ffmpeg's own
// decoding and bgr24 conversion: through the AVI layer, and through the import that
// writes the frame images the window shows.

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <optional>
#include <string>

#include "support/FixtureVideos.h"
#include "support/RecordingDialogs.h"
#include "support/StreamKinds.h"
#include "video/FakeOpenFileDialog.h"
#include "video/FfmpegAgreement.h"
#include "video/FfmpegAviLibrary.h"
#include "video/VideoImport.h"

namespace mobirel::video {
namespace {

using mobirel::testing::kStreamKindFrames;
using mobirel::testing::StreamKind;

// Each test gets its own folder and its own freshly written video, removed again with the fixture.
class StreamKindTest : public ::testing::TestWithParam<StreamKind> {
 protected:
  // A skip or a failed assertion here keeps the test body from running, so the bodies may
  // dereference video_ without checking it.
  void SetUp() override {
    if (GetParam().skip != nullptr)
      GTEST_SKIP() << GetParam().skip;
    ASSERT_TRUE(folder_.isValid());
    video_ = mobirel::testing::MakeStreamKind(folder_.path(), GetParam());
    ASSERT_TRUE(video_) << "ffmpeg could not write " << GetParam().name;
  }

  QTemporaryDir folder_;
  std::optional<QString> video_;
};

TEST_P(StreamKindTest, AviLayerDeliversFfmpegsPictures) {
  testing::ExpectAviLayerMatchesFfmpeg(*video_, GetParam().size, kStreamKindFrames,
                                       GetParam().tolerance);
}

TEST_P(StreamKindTest, ImportWritesFfmpegsPictures) {
  std::vector<QImage> reference;
  // A fatal failure inside the helper only returns from the helper; this wrapper ends the test
  // too, before an incomplete reference is compared.
  ASSERT_NO_FATAL_FAILURE(
      testing::ReferenceFrames(*video_, GetParam().size, kStreamKindFrames, reference));

  FfmpegAviLibrary library;
  testing::FakeOpenFileDialog chooser;
  // The fake dialog returns this answer in place of a user's choice, so the import runs unattended
  // on the video just made.
  chooser.answer = OpenFileAnswer{*video_, 1, 0x1004, std::nullopt};
  RecordingDialogs dialogs;
  const QString images = folder_.path() + QStringLiteral("/Images/");
  const ImportContext context{library, chooser, dialogs, images, nullptr, {}, std::nullopt};
  const ImportedVideo imported = ImportVideo(context);

  // Any message fails the test, and its text is reported before the frame count check can end the
  // test, so the log shows the reason.
  for (const RecordingDialogs::Shown& shown : dialogs.shown)
    ADD_FAILURE() << "the import said: " << shown.text.toStdString();
  ASSERT_EQ(imported.frameCount, kStreamKindFrames);
  const mobirel::testing::FrameAgreement agreement = mobirel::testing::CompareFrames(
      reference,
      [&images](int k) {
        // An image file that is absent or unreadable is passed on as a null picture.
        QImage written;
        return written.load(FrameImagePath(images, k), "BMP") ? written : QImage();
      },
      GetParam().tolerance);
  EXPECT_EQ(agreement.differing, 0) << testing::Describe(agreement, GetParam().tolerance);
}

INSTANTIATE_TEST_SUITE_P(Kinds, StreamKindTest,
                         ::testing::ValuesIn(mobirel::testing::StreamKinds()),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace mobirel::video
