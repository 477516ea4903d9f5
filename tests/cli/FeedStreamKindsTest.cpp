// The pictures the batch analysis tracks, for kinds of stream ffmpeg writes: what the
// frame feed hands over equals ffmpeg's own decoding and bgr24 conversion of each
// position, from the stream's start and from a later first position (--first).

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <optional>
#include <string>
#include <vector>

#include "cli/FrameFeed.h"
#include "support/FixtureVideos.h"
#include "support/StreamKinds.h"
#include "video/FfmpegAgreement.h"

namespace mobirel::cli {
namespace {

using mobirel::testing::kStreamKindFrames;
using mobirel::testing::StreamKind;

// A later first position: the feed then starts with a position the decoder reaches by
// decoding past the earlier ones.
constexpr int kLaterFirst = 13;

class FeedStreamKindTest : public ::testing::TestWithParam<StreamKind> {};

TEST_P(FeedStreamKindTest, FeedHandsOverFfmpegsPictures) {
  const StreamKind& kind = GetParam();
  if (kind.skip != nullptr)
    GTEST_SKIP() << kind.skip;
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::optional<QString> made = mobirel::testing::MakeStreamKind(folder.path(), kind);
  ASSERT_TRUE(made) << "ffmpeg could not write " << kind.name;
  std::vector<QImage> reference;
  ASSERT_NO_FATAL_FAILURE(
      video::testing::ReferenceFrames(*made, kind.size, kStreamKindFrames, reference));

  for (const int firstOffset : {0, kLaterFirst}) {
    SCOPED_TRACE("first position " + std::to_string(firstOffset));
    video::testing::OpenedAvi avi = video::testing::OpenAvi(*made);
    ASSERT_NE(avi.frames, nullptr) << avi.problem;
    ASSERT_EQ(avi.size, kind.size);
    ASSERT_EQ(avi.length, kStreamKindFrames);
    const std::int32_t first = avi.start + firstOffset;
    const std::int32_t last = avi.start + avi.length - 1;
    std::vector<QImage> fed;
    {
      FrameFeed feed(*avi.frames, avi.size.width(), avi.size.height(), avi.start, first, last);
      for (std::int32_t n = first; n <= last; ++n) {
        std::optional<FrameFeed::Picture> picture = feed.Next();
        ASSERT_TRUE(picture) << "the feed ended before position " << n;
        ASSERT_EQ(picture->position, n);
        fed.push_back(mobirel::testing::ScreenPixelsToImage(picture->pixels, avi.size));
      }
      EXPECT_FALSE(feed.Next()) << "a picture past the last position";
    }
    const std::vector<QImage> expected(reference.begin() + firstOffset, reference.end());
    const mobirel::testing::FrameAgreement agreement = mobirel::testing::CompareFrames(
        expected, [&fed](int k) { return fed[std::size_t(k)]; }, kind.tolerance);
    EXPECT_EQ(agreement.differing, 0) << video::testing::Describe(agreement, kind.tolerance)
                                      << " (counted from position " << first << ")";
  }
}

// Rows where the converter takes each of its paths (full-range 4:4:4, odd-sized 4:2:0 in
// both ranges, RGB, paletted) and the decoder is the pool or a single one with reordered
// pictures.
INSTANTIATE_TEST_SUITE_P(Kinds, FeedStreamKindTest,
                         ::testing::ValuesIn(mobirel::testing::StreamKindsNamed({
                             "mjpeg_yuvj444p_64x48",
                             "mjpeg_yuvj444p_67x49",
                             "mjpeg_yuvj420p_67x49",
                             "mjpeg_yuvj422p_67x49",
                             "ffv1_yuv420p_67x49",
                             "rawvideo_bgr24_67x49",
                             "rawvideo_pal8_66x49",
                             "mpeg4_bframes_yuv420p_64x48",
                             "libx264_bframes_yuv420p_64x48",
                             "libx264_yuvj444p_67x49",
                         })),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace mobirel::cli
