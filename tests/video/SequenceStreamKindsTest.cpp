// The pictures the import writes and the batch analysis tracks, for kinds of AVI stream
// ffmpeg writes: what the picture sequence delivers equals ffmpeg's own decoding and
// bgr24 conversion of each position, read from the stream's start, and shown from a
// later first position (--first-frame) after passing over the ones before.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <optional>
#include <string>
#include <vector>

#include "core/PackedScreen.h"
#include "support/FixtureVideos.h"
#include "support/StreamKinds.h"
#include "video/FfmpegAgreement.h"
#include "video/FfmpegAviLibrary.h"
#include "video/SequenceShower.h"
#include "video/VideoOpener.h"

namespace mobirel::video {
namespace {

using mobirel::testing::kStreamKindFrames;
using mobirel::testing::StreamKind;

// A later first position: the reader then starts with a position the decoder reaches by
// decoding past the earlier ones.
constexpr int kLaterFirst = 13;

class SequenceStreamKindTest : public ::testing::TestWithParam<StreamKind> {};

TEST_P(SequenceStreamKindTest, SequenceDeliversFfmpegsPictures) {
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
    FfmpegAviLibrary library;
    SequenceOpening opening = OpenPictureSequence(library, *made, {});
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<PictureSequence>>(opening));
    PictureSequence& sequence = *std::get<std::unique_ptr<PictureSequence>>(opening);
    const PixelSize size = sequence.PictureSize();
    ASSERT_EQ(QSize(size.width, size.height), kind.size);
    ASSERT_EQ(sequence.Description().frameCount, kStreamKindFrames);
    const std::int32_t start = sequence.Description().start;
    const std::int32_t first = start + firstOffset;
    const std::int32_t last = start + kStreamKindFrames - 1;
    PackedScreen screen;
    SequenceShower shower(sequence, screen);
    std::vector<QImage> shown;
    for (std::int32_t n = first; n <= last; ++n) {
      ASSERT_TRUE(shower.Show(n)) << "the sequence ended before position " << n;
      shown.push_back(mobirel::testing::ScreenPixelsToImage(screen.Snapshot().Pixels(), kind.size));
    }
    EXPECT_FALSE(shower.Show(last + 1)) << "a picture past the last position";
    EXPECT_FALSE(shower.Failed());
    const std::vector<QImage> expected(reference.begin() + firstOffset, reference.end());
    const mobirel::testing::FrameAgreement agreement = mobirel::testing::CompareFrames(
        expected, [&shown](int k) { return shown[std::size_t(k)]; }, kind.tolerance);
    EXPECT_EQ(agreement.differing, 0) << testing::Describe(agreement, kind.tolerance)
                                      << " (counted from position " << first << ")";
  }
}

// Rows where the converter takes each of its paths (full-range 4:4:4, odd-sized 4:2:0 in
// both ranges, RGB, paletted) and the decoder is the pool or a single one with reordered
// pictures.
INSTANTIATE_TEST_SUITE_P(Kinds, SequenceStreamKindTest,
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
}  // namespace mobirel::video
