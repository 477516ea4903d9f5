// The timed reader on clips made like phones make them: every picture it delivers is the
// one FFmpeg's command line shows (upright, at the same time), once, and the disc drawn
// in them falls as it was drawn.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "support/FixtureVideos.h"
#include "support/PhoneClips.h"
#include "video/FfmpegTimedVideo.h"
#include "video/FrameTiming.h"

namespace mobirel::video {
namespace {

using mobirel::testing::PhoneClip;

constexpr const char* kMp4 = "mov,mp4,m4a,3gp,3g2,mj2";
constexpr const char* kMatroska = "matroska,webm";

struct PhoneKind {
  const char* name;
  const char* container;
  const char* codec;
  PixelSize stored;
  int rotation;
  PixelSize upright;
  bool variableRate;
  // Mean absolute difference per channel allowed between a fitted picture and ffmpeg's
  // area scaling of it; 0 asks for equal pixels. Upright pictures at their own size
  // always have to be equal.
  double fittedTolerance = 0;
  friend void PrintTo(const PhoneKind& kind, std::ostream* out) { *out << kind.name; }
};

const PhoneKind kPhoneKinds[] = {
    {"h264_1080p60_mp4", kMp4, "h264", {1920, 1080}, 0, {1920, 1080}, false},
    {"h264_vfr_mp4", kMp4, "h264", {1280, 720}, 0, {1280, 720}, true},
    // ffmpeg turns the picture upright and then scales it; the reader scales the stored
    // picture and turns the result. A quarter turn swaps the sides, and swscale converts a
    // picture of odd width through its full-chroma path, whose rounding differs by one or
    // two levels everywhere (853 x 480 here, where ffmpeg scales to 480 x 853).
    {"h264_portrait_rot90_mp4", kMp4, "h264", {1280, 720}, 90, {720, 1280}, false, 1.5},
    // The area filter is not symmetric under a half turn: a few edge pixels round the
    // other way.
    {"h264_rot180_mp4", kMp4, "h264", {320, 240}, 180, {320, 240}, false, 0.01},
    {"h264_rot270_mp4", kMp4, "h264", {320, 240}, 270, {240, 320}, false, 1.5},
    {"hevc_mov", kMp4, "hevc", {1280, 720}, 0, {1280, 720}, false},
    {"vp9_webm", kMatroska, "vp9", {640, 360}, 0, {640, 360}, false},
    {"h264_4k_mp4", kMp4, "h264", {3840, 2160}, 0, {3840, 2160}, false},
    // Written by GStreamer, not FFmpeg: its own MP4 muxer and x264enc settings.
    {"gst_h264_mp4", kMp4, "h264", {640, 360}, 0, {640, 360}, false},
};

// Times printed by ffprobe with six decimals.
constexpr double kTimeTolerance = 1e-6;
// The disc's centre, from the pixels, against the one it was drawn at.
constexpr double kCentreTolerancePx = 1.0;
constexpr double kGravityTolerance = 0.015;

// The `count` pictures FfmpegBmpPictures wrote into `folder`.
std::vector<QImage> ReferencePictures(const QString& folder, int count) {
  std::vector<QImage> pictures;
  for (int k = 0; k < count; ++k)
    pictures.push_back(mobirel::testing::FfmpegBmpPicture(folder, k));
  return pictures;
}

class TimedVideoTest : public ::testing::TestWithParam<PhoneKind> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    clip_ = mobirel::testing::MakePhoneClip(folder_.path(), QString::fromLatin1(GetParam().name));
    ASSERT_TRUE(clip_) << "the clip could not be made";
  }

  [[nodiscard]] QString ReferenceFolder(const QString& name) const {
    const QString path = folder_.filePath(name);
    QDir().mkpath(path);
    return path;
  }

  QTemporaryDir folder_;
  std::optional<PhoneClip> clip_;
};

TEST_P(TimedVideoTest, DeliversEveryPictureUprightAtItsTime) {
  const PhoneKind& kind = GetParam();
  QString complaint;
  const std::optional<std::vector<double>> probed =
      mobirel::testing::FfprobePictureTimes(clip_->path, complaint);
  ASSERT_TRUE(probed) << complaint.toStdString();
  ASSERT_GE(probed->size(), 3u);
  const QString reference = ReferenceFolder(QStringLiteral("ffmpeg"));
  const std::optional<int> count =
      mobirel::testing::FfmpegBmpPictures(clip_->path, {}, reference, complaint);
  ASSERT_TRUE(count) << complaint.toStdString();
  ASSERT_EQ(std::size_t(*count), probed->size()) << "ffmpeg's pictures against ffprobe's";

  std::unique_ptr<FfmpegTimedVideo> video;
  ASSERT_EQ(FfmpegTimedVideo::Open(VideoSource{clip_->path.toStdString(), nullptr}, {}, video), 0);
  const VideoFacts& facts = video->Facts();
  EXPECT_EQ(facts.container, kind.container);
  EXPECT_EQ(facts.codec, kind.codec);
  EXPECT_EQ(facts.stored, kind.stored);
  EXPECT_EQ(facts.orientation, (DisplayOrientation{kind.rotation, false}));
  EXPECT_EQ(facts.upright, kind.upright);
  EXPECT_EQ(video->PictureSize(), kind.upright);
  EXPECT_EQ(QStringLiteral("%1/%2").arg(facts.frameRate.numerator).arg(facts.frameRate.denominator),
            mobirel::testing::FfprobeStreamEntry(clip_->path, QStringLiteral("avg_frame_rate")));
  ASSERT_TRUE(facts.durationSeconds);
  EXPECT_NEAR(*facts.durationSeconds, probed->back() - probed->front(), 0.1);

  std::vector<double> times;
  std::vector<double> heights;
  SequencePicture picture;
  NextPicture next;
  while ((next = video->Next(picture)) == NextPicture::Delivered) {
    const int k = int(times.size());
    ASSERT_EQ(picture.position, k);
    ASSERT_LT(k, *count) << "more pictures than ffmpeg's";
    times.push_back(picture.seconds);
    const QImage delivered = mobirel::testing::PackedBitmapToImage(picture.bitmap);
    ASSERT_EQ(delivered.size(), QSize(kind.upright.width, kind.upright.height));
    const QImage expected = mobirel::testing::FfmpegBmpPicture(reference, k);
    EXPECT_EQ(mobirel::testing::MeanAbsDiff(delivered, expected), 0) << "picture " << k;
    EXPECT_NEAR(picture.seconds, (*probed)[std::size_t(k)] - probed->front(), kTimeTolerance)
        << "time of picture " << k;

    const std::optional<QPointF> centre = mobirel::testing::DiscCentre(
        delivered, mobirel::testing::kPhoneDisc, QColor(235, 235, 225));
    ASSERT_TRUE(centre) << "no disc in picture " << k;
    const mobirel::testing::PhoneFall& fall = clip_->fall;
    const double t = (*probed)[std::size_t(k)] - probed->front();
    EXPECT_NEAR(centre->x(), fall.x0, kCentreTolerancePx) << "picture " << k;
    EXPECT_NEAR(centre->y(), fall.y0 + 0.5 * fall.g * fall.pixelsPerMetre * t * t,
                kCentreTolerancePx)
        << "picture " << k;
    heights.push_back(centre->y());
  }
  EXPECT_EQ(next, NextPicture::End);
  EXPECT_EQ(int(times.size()), *count);
  EXPECT_EQ(IsVariableRate(times, facts.timestampTick), kind.variableRate);
  // The end leaves the last picture as it was: its reader may still be looking at it.
  EXPECT_EQ(
      mobirel::testing::MeanAbsDiff(mobirel::testing::PackedBitmapToImage(picture.bitmap),
                                    mobirel::testing::FfmpegBmpPicture(reference, *count - 1)),
      0);

  const std::optional<std::vector<double>> fit = mobirel::testing::QuadraticFit(times, heights);
  ASSERT_TRUE(fit);
  const double g = 2 * (*fit)[2] / clip_->fall.pixelsPerMetre;
  EXPECT_NEAR(g, clip_->fall.g, kGravityTolerance * clip_->fall.g);
}

TEST_P(TimedVideoTest, FitsPicturesIntoABoxAsFfmpegsAreaScaling) {
  const PhoneKind& kind = GetParam();
  // Two thirds of each side: a scale that is no whole fraction.
  const PixelSize box{kind.upright.width * 2 / 3, kind.upright.height * 2 / 3};
  std::unique_ptr<FfmpegTimedVideo> video;
  ASSERT_EQ(FfmpegTimedVideo::Open(VideoSource{clip_->path.toStdString(), nullptr},
                                   TimedVideoOptions{box}, video),
            0);
  const PixelSize size = video->PictureSize();
  EXPECT_EQ(size, FittedSize(kind.upright, box));

  QString complaint;
  const QString reference = ReferenceFolder(QStringLiteral("fitted"));
  const std::optional<int> count = mobirel::testing::FfmpegBmpPictures(
      clip_->path, QStringLiteral("scale=%1:%2:flags=area").arg(size.width).arg(size.height),
      reference, complaint);
  ASSERT_TRUE(count) << complaint.toStdString();
  const mobirel::testing::FrameAgreement agreement = mobirel::testing::CompareFrames(
      ReferencePictures(reference, *count),
      [&video](int) {
        SequencePicture picture;
        return video->Next(picture) == NextPicture::Delivered
                   ? mobirel::testing::PackedBitmapToImage(picture.bitmap)
                   : QImage();
      },
      kind.fittedTolerance);
  EXPECT_EQ(agreement.differing, 0)
      << agreement.differing << " of " << agreement.compared << " pictures differ; the first is "
      << agreement.firstDiffering << " by " << agreement.firstDifference;
  SequencePicture after;
  EXPECT_EQ(video->Next(after), NextPicture::End) << "more pictures than ffmpeg's";
}

// Asked for rows on request (as the batch tool asks), an upright unscaled clip comes with
// its rows unconverted after the first picture, and every band filled, in whatever order,
// gives FFmpeg's picture; a turned clip comes whole, as without the request.
TEST_P(TimedVideoTest, RowsOnRequestFillToFfmpegsPictures) {
  const PhoneKind& kind = GetParam();
  QString complaint;
  const QString reference = ReferenceFolder(QStringLiteral("ffmpeg"));
  const std::optional<int> count =
      mobirel::testing::FfmpegBmpPictures(clip_->path, {}, reference, complaint);
  ASSERT_TRUE(count) << complaint.toStdString();
  std::unique_ptr<FfmpegTimedVideo> video;
  TimedVideoOptions options;
  options.rowsOnRequest = true;
  ASSERT_EQ(FfmpegTimedVideo::Open(VideoSource{clip_->path.toStdString(), nullptr}, options, video),
            0);
  const PixelSize size = video->PictureSize();
  int onRequest = 0;
  const mobirel::testing::FrameAgreement agreement = mobirel::testing::CompareFrames(
      ReferencePictures(reference, *count),
      [&](int) {
        SequencePicture picture;
        if (video->Next(picture) != NextPicture::Delivered)
          return QImage();
        if (picture.rows != nullptr) {
          ++onRequest;
          // Bottom band first, as no reader goes.
          const int bands = (size.height + kPictureRowBand - 1) / kPictureRowBand;
          for (int band = bands - 1; band >= 0; --band) {
            const int top = band * kPictureRowBand;
            if (!picture.rows->Fill(top, std::min(top + kPictureRowBand, size.height)))
              return QImage();
          }
        }
        return mobirel::testing::PackedBitmapToImage(picture.bitmap);
      },
      0);
  EXPECT_EQ(agreement.differing, 0)
      << agreement.differing << " of " << agreement.compared << " pictures differ; the first is "
      << agreement.firstDiffering << " by " << agreement.firstDifference;
  EXPECT_EQ(onRequest, kind.rotation == 0 ? *count - 1 : 0);
  SequencePicture after;
  EXPECT_EQ(video->Next(after), NextPicture::End) << "more pictures than ffmpeg's";
}

INSTANTIATE_TEST_SUITE_P(PhoneClips, TimedVideoTest, ::testing::ValuesIn(kPhoneKinds),
                         [](const ::testing::TestParamInfo<PhoneKind>& row) {
                           return std::string(row.param.name);
                         });

}  // namespace
}  // namespace mobirel::video
