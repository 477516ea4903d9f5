#pragma once

// Checks that what Mobirel delivers of a video equals FFmpeg's own decoding and bgr24
// conversion of it, picture by picture, and opens made videos through the AVI layer the
// way the import and the batch tool open them.

#include <gtest/gtest.h>

#include <QSize>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/FixtureVideos.h"
#include "video/AviLibrary.h"
#include "video/FfmpegAviLibrary.h"
#include "video/VideoImport.h"

namespace mobirel::video::testing {

// A video's first stream as the import holds it: its frame rectangle, and frames asked
// in the import's 24-bit bottom-up format of that rectangle's size.
struct OpenedAvi {
  std::unique_ptr<AviFile> file;
  std::unique_ptr<AviStream> stream;
  AviStreamInfo info;
  std::int32_t start = -1;
  std::int32_t length = -1;
  QSize size;
  std::unique_ptr<AviFrames> frames;
  // Why frames is null.
  std::string problem;
};

[[nodiscard]] inline OpenedAvi OpenAvi(const QString& path) {
  OpenedAvi avi;
  FfmpegAviLibrary library;
  if (library.Open(path.toStdString(), avi.file) != 0 || avi.file == nullptr) {
    avi.problem = "the AVI layer does not open the file";
    return avi;
  }
  if (avi.file->GetStream(avi.stream) != 0 || avi.stream == nullptr ||
      avi.stream->Info(avi.info) != 0) {
    avi.problem = "the AVI layer finds no video stream";
    return avi;
  }
  avi.start = avi.stream->Start();
  avi.length = avi.stream->Length();
  const std::optional<BitmapInfoHeader> requested = RequestedFormat(avi.info.rcFrame);
  if (!requested) {
    avi.problem = "the frame rectangle is unusable";
    return avi;
  }
  avi.size = QSize(requested->biWidth, requested->biHeight);
  avi.frames = avi.stream->GetFrameOpen(*requested);
  if (avi.frames == nullptr)
    avi.problem = "the AVI layer has no decoder for the stream (" + avi.info.codec + ")";
  return avi;
}

// What a failure tells: how many pictures differ, the first, and by how much.
[[nodiscard]] inline std::string Describe(const mobirel::testing::FrameAgreement& agreement,
                                          double tolerance) {
  return QStringLiteral(
             "%1 of %2 pictures differ from ffmpeg's; the first is picture %3, mean absolute "
             "difference %4 (tolerance %5)")
      .arg(agreement.differing)
      .arg(agreement.compared)
      .arg(agreement.firstDiffering)
      .arg(agreement.firstDifference, 0, 'f', 3)
      .arg(tolerance)
      .toStdString();
}

// FFmpeg's pictures of the video at `path`, checked to be `frames` of `size`.
inline void ReferenceFrames(const QString& path, QSize size, int frames,
                            std::vector<QImage>& reference) {
  QString complaint;
  std::optional<std::vector<QImage>> decoded =
      mobirel::testing::FfmpegBgrFrames(path, size, complaint);
  ASSERT_TRUE(decoded) << complaint.toStdString();
  ASSERT_EQ(int(decoded->size()), frames) << "pictures ffmpeg decodes";
  reference = std::move(*decoded);
}

// Every position of the video at `path`, read in order through the AVI layer, equals the
// picture ffmpeg decodes for it; the stream holds `frames` positions of `size`.
inline void ExpectAviLayerMatchesFfmpeg(const QString& path, QSize size, int frames,
                                        double tolerance) {
  OpenedAvi avi = OpenAvi(path);
  ASSERT_NE(avi.frames, nullptr) << avi.problem;
  ASSERT_EQ(avi.size, size);
  ASSERT_EQ(avi.length, frames);
  std::vector<QImage> reference;
  ASSERT_NO_FATAL_FAILURE(ReferenceFrames(path, size, frames, reference));
  const mobirel::testing::FrameAgreement agreement = mobirel::testing::CompareFrames(
      reference,
      [&avi](int k) {
        return mobirel::testing::PackedBitmapToImage(avi.frames->GetFrame(avi.start + k));
      },
      tolerance);
  EXPECT_EQ(agreement.differing, 0) << Describe(agreement, tolerance);
}

}  // namespace mobirel::video::testing
