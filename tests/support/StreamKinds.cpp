#include "support/StreamKinds.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "support/FixtureVideos.h"

namespace mobirel::testing {
namespace {

StreamKind Kind(const char* name, int width, int height, const char* codec, const char* pixelFormat,
                QStringList options = {}) {
  return StreamKind{name, QSize(width, height),
                    QStringList{QStringLiteral("-c:v"), QString::fromLatin1(codec),
                                QStringLiteral("-pix_fmt"), QString::fromLatin1(pixelFormat)} +
                        options};
}

StreamKind Skipped(StreamKind kind, const char* reason) {
  kind.skip = reason;
  return kind;
}

}  // namespace

const std::vector<StreamKind>& StreamKinds() {
  static const std::vector<StreamKind> kinds{
      // Full-range JPEG pictures in every chroma layout, even and odd sizes: swscale takes
      // other paths for 4:4:4 and for odd widths, where the colour range was once lost.
      Kind("mjpeg_yuvj420p_64x48", 64, 48, "mjpeg", "yuvj420p"),
      Kind("mjpeg_yuvj420p_67x49", 67, 49, "mjpeg", "yuvj420p"),
      Kind("mjpeg_yuvj422p_64x48", 64, 48, "mjpeg", "yuvj422p"),
      Kind("mjpeg_yuvj422p_67x49", 67, 49, "mjpeg", "yuvj422p"),
      Kind("mjpeg_yuvj444p_64x48", 64, 48, "mjpeg", "yuvj444p"),
      Kind("mjpeg_yuvj444p_67x49", 67, 49, "mjpeg", "yuvj444p"),
      Kind("mjpeg_yuvj420p_160x120", 160, 120, "mjpeg", "yuvj420p"),
      // JPEG pictures in limited range, which ffmpeg writes only when told to.
      Kind("mjpeg_yuv420p_64x48", 64, 48, "mjpeg", "yuv420p",
           {QStringLiteral("-strict"), QStringLiteral("unofficial")}),
      Kind("mjpeg_yuv444p_67x49", 67, 49, "mjpeg", "yuv444p",
           {QStringLiteral("-strict"), QStringLiteral("unofficial")}),
      // Uncompressed RGB and paletted pictures (the AVI muxer writes pal8 with its palette).
      Kind("rawvideo_bgr24_64x48", 64, 48, "rawvideo", "bgr24"),
      Kind("rawvideo_bgr24_67x49", 67, 49, "rawvideo", "bgr24"),
      Kind("rawvideo_pal8_64x48", 64, 48, "rawvideo", "pal8"),
      Kind("rawvideo_pal8_66x49", 66, 49, "rawvideo", "pal8"),
      Skipped(Kind("rawvideo_pal8_67x49", 67, 49, "rawvideo", "pal8"),
              "ffmpeg's AVI muxer stores odd-width pal8 frames under the tag 'PAL\\x08', which "
              "no FFmpeg decoder reads back"),
      // Lossless intra-only codecs in limited-range YUV and in RGB.
      Kind("huffyuv_yuv422p_64x48", 64, 48, "huffyuv", "yuv422p"),
      Kind("huffyuv_rgb24_64x48", 64, 48, "huffyuv", "rgb24"),
      // ffvhuff refuses odd widths in 4:2:0; the odd height remains.
      Kind("ffvhuff_yuv420p_66x49", 66, 49, "ffvhuff", "yuv420p"),
      Kind("ffvhuff_yuv444p_64x48", 64, 48, "ffvhuff", "yuv444p"),
      Kind("utvideo_yuv420p_64x48", 64, 48, "utvideo", "yuv420p"),
      Kind("utvideo_yuv422p_66x48", 66, 48, "utvideo", "yuv422p"),
      Kind("utvideo_yuv444p_67x49", 67, 49, "utvideo", "yuv444p"),
      Kind("utvideo_gbrp_67x49", 67, 49, "utvideo", "gbrp"),
      Kind("ffv1_yuv420p_67x49", 67, 49, "ffv1", "yuv420p"),
      Kind("ffv1_yuv422p_64x48", 64, 48, "ffv1", "yuv422p"),
      Kind("ffv1_yuv444p_67x49", 67, 49, "ffv1", "yuv444p"),
      Kind("ffv1_bgr0_67x49", 67, 49, "ffv1", "bgr0"),
      // Codecs that predict from other pictures, with pictures reordered by B-frames.
      Kind("mpeg4_yuv420p_64x48", 64, 48, "mpeg4", "yuv420p",
           {QStringLiteral("-bf"), QStringLiteral("0")}),
      Kind("mpeg4_bframes_yuv420p_64x48", 64, 48, "mpeg4", "yuv420p",
           {QStringLiteral("-bf"), QStringLiteral("2")}),
      Kind("mpeg4_yuv420p_67x49", 67, 49, "mpeg4", "yuv420p",
           {QStringLiteral("-bf"), QStringLiteral("0")}),
      Kind("libx264_bframes_yuv420p_64x48", 64, 48, "libx264", "yuv420p",
           {QStringLiteral("-bf"), QStringLiteral("3")}),
      Kind("libx264_yuvj420p_64x48", 64, 48, "libx264", "yuvj420p"),
      Kind("libx264_yuv444p_67x49", 67, 49, "libx264", "yuv444p"),
      // Full range in 4:4:4 through the single decoder rather than the pool.
      Kind("libx264_yuvj444p_67x49", 67, 49, "libx264", "yuvj444p"),
  };
  return kinds;
}

std::vector<StreamKind> StreamKindsNamed(std::initializer_list<std::string_view> names) {
  std::vector<StreamKind> chosen;
  for (const std::string_view name : names) {
    const auto row = std::find_if(StreamKinds().begin(), StreamKinds().end(),
                                  [name](const StreamKind& kind) { return kind.name == name; });
    if (row == StreamKinds().end()) {
      std::fprintf(stderr, "no stream kind is named %.*s\n", int(name.size()), name.data());
      std::abort();
    }
    chosen.push_back(*row);
  }
  return chosen;
}

std::optional<QString> MakeStreamKind(const QString& folder, const StreamKind& kind) {
  return MakePatternAvi(folder, QString::fromLatin1(kind.name) + QStringLiteral(".avi"), kind.size,
                        kStreamKindFrames, kind.encoder);
}

}  // namespace mobirel::testing
