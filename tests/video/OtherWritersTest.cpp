// Videos written by other programs than FFmpeg (GStreamer, MEncoder, OpenCV), each laid
// out in its own way (chunk order, index, headers, JPEG tables, row padding), made at
// test time by the scripts in tests/support and checked on every picture against
// FFmpeg's own decoding and bgr24 conversion, through the AVI layer.

#include <gtest/gtest.h>

#include <QDir>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>
#include <ostream>
#include <string>

#include "support/FixtureVideos.h"
#include "video/FfmpegAgreement.h"

namespace mobirel::video {
namespace {

constexpr int kFrames = 40;
// A script runs at most two commands, each stopped by the script after a minute.
constexpr int kScriptTimeLimitMs = 150000;

struct WrittenKind {
  // Writer, then what it was asked to write, then the size.
  const char* name;
  // tests/support/write-fixture-<writer>, and the kind it is asked for.
  const char* writer;
  const char* kind;
  QSize size;
  // Mean absolute difference per channel allowed on each picture; 0 asks for equal pixels.
  double tolerance = 0;
  // Why this kind cannot be checked; null when it can.
  const char* skip = nullptr;
  friend void PrintTo(const WrittenKind& row, std::ostream* out) { *out << row.name; }
};

const WrittenKind kWrittenKinds[] = {
    // JPEG pictures from GStreamer's own encoder in each chroma layout, even and odd sizes.
    // jpegenc stores the limited-range samples videoconvert hands it, which decoders read
    // as full range: the colours come out a little washed out, and alike.
    {"gstreamer_jpegenc_i420_avimux_80x60", "gstreamer", "jpegenc_i420", {80, 60}},
    {"gstreamer_jpegenc_i420_avimux_67x49", "gstreamer", "jpegenc_i420", {67, 49}},
    {"gstreamer_jpegenc_y42b_avimux_67x49", "gstreamer", "jpegenc_y42b", {67, 49}},
    {"gstreamer_jpegenc_y444_avimux_64x48", "gstreamer", "jpegenc_y444", {64, 48}},
    {"gstreamer_jpegenc_y444_avimux_67x49", "gstreamer", "jpegenc_y444", {67, 49}},
    // Every uncompressed format avimux takes; GStreamer pads rows and planes its own way.
    {"gstreamer_raw_bgr_avimux_67x49", "gstreamer", "raw_bgr", {67, 49}},
    {"gstreamer_raw_bgrx_avimux_64x48", "gstreamer", "raw_bgrx", {64, 48}},
    {"gstreamer_raw_i420_avimux_64x48", "gstreamer", "raw_i420", {64, 48}},
    // GStreamer pads each plane's rows to 4 bytes, where FFmpeg's raw decoder takes I420
    // planes as packed: the pictures come out garbled, and must come out garbled alike.
    {"gstreamer_raw_i420_avimux_67x49_padded_planes", "gstreamer", "raw_i420", {67, 49}},
    {"gstreamer_raw_yuy2_avimux_64x48", "gstreamer", "raw_yuy2", {64, 48}},
    {"gstreamer_raw_uyvy_avimux_66x49", "gstreamer", "raw_uyvy", {66, 49}},
    {"gstreamer_raw_gray8_avimux_67x49", "gstreamer", "raw_gray8", {67, 49}},
    // MEncoder's own AVI writer around its libavcodec encoders, and uncompressed.
    {"mencoder_lavc_mjpeg_80x60", "mencoder", "lavc_mjpeg", {80, 60}},
    {"mencoder_lavc_mpeg4_80x60", "mencoder", "lavc_mpeg4", {80, 60}},
    {"mencoder_lavc_mpeg4_bframes_80x60", "mencoder", "lavc_mpeg4_bframes", {80, 60}},
    {"mencoder_lavc_ffv1_80x60", "mencoder", "lavc_ffv1", {80, 60}},
    {"mencoder_raw_i420_80x60", "mencoder", "raw_i420", {80, 60}},
    {"mencoder_raw_yuy2_80x60", "mencoder", "raw_yuy2", {80, 60}},
    {"mencoder_raw_bgr24_80x60",
     "mencoder",
     "raw_bgr24",
     {80, 60},
     0,
     "MEncoder stores uncompressed bgr24 under its own format code 'RGB\\x18' instead of "
     "BI_RGB, which FFmpeg does not decode"},
    // OpenCV's own AVI writer and JPEG encoder, and its FFmpeg back-end's settings.
    {"opencv_mjpg_80x60", "opencv", "mjpg", {80, 60}},
    {"opencv_mjpg_67x49", "opencv", "mjpg", {67, 49}},
    {"opencv_ffmpeg_mjpg_80x60", "opencv", "ffmpeg_mjpg", {80, 60}},
    {"opencv_ffmpeg_i420_80x60", "opencv", "ffmpeg_i420", {80, 60}},
    {"opencv_ffmpeg_xvid_80x60", "opencv", "ffmpeg_xvid", {80, 60}},
};

class OtherWriterTest : public ::testing::TestWithParam<WrittenKind> {};

TEST_P(OtherWriterTest, AviLayerDeliversFfmpegsPictures) {
  const WrittenKind& row = GetParam();
  if (row.skip != nullptr)
    GTEST_SKIP() << row.skip;
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString script = QDir(QStringLiteral(MOBIREL_FIXTURE_SCRIPTS))
                             .filePath(QStringLiteral("write-fixture-") + row.writer);
  const QString kind = QString::fromLatin1(row.kind);
  const mobirel::testing::ToolRun run = mobirel::testing::RunTool(
      script,
      {kind, QStringLiteral("%1x%2").arg(row.size.width()).arg(row.size.height()),
       QString::number(kFrames), folder.path()},
      kScriptTimeLimitMs);
  const std::string complaint = run.complaint.toStdString();
  ASSERT_TRUE(run.finished) << complaint;
  if (run.exitCode == 77)
    GTEST_SKIP() << complaint;
  ASSERT_EQ(run.exitCode, 0) << complaint;
  testing::ExpectAviLayerMatchesFfmpeg(folder.filePath(kind + QStringLiteral(".avi")), row.size,
                                       kFrames, row.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Writers, OtherWriterTest, ::testing::ValuesIn(kWrittenKinds),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace mobirel::video
