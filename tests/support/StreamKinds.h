#pragma once

// The kinds of video stream the AVI layer must decode exactly as FFmpeg does, made at
// test time by the ffmpeg command line: each pixel layout (4:2:0, 4:2:2, 4:4:4, RGB,
// paletted), both colour ranges, even and odd sizes, intra-only codecs (decoded by the
// decoder pool) and codecs that predict from other pictures (decoded in order).

#include <QSize>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

namespace mobirel::testing {

// Every stream is this long, so that a fault showing only once a decoder or converter
// has been reused or remade shows too.
inline constexpr int kStreamKindFrames = 40;

struct StreamKind {
  // Row name: codec, pixel format, size, e.g. "mjpeg_yuvj444p_67x49".
  const char* name;
  QSize size;
  // ffmpeg output options choosing the encoder and its pixel format.
  QStringList encoder;
  // Mean absolute difference per channel allowed on each picture; 0 asks for equal pixels.
  double tolerance = 0;
  // Why this kind cannot be made here; null when it can.
  const char* skip = nullptr;
  friend void PrintTo(const StreamKind& kind, std::ostream* out) { *out << kind.name; }
};

[[nodiscard]] const std::vector<StreamKind>& StreamKinds();

// The rows of those names, in that order; a name without a row stops the program with a
// message, so that a mistyped name cannot leave a row out unnoticed.
[[nodiscard]] std::vector<StreamKind> StreamKindsNamed(
    std::initializer_list<std::string_view> names);

// Writes folder/<name>.avi, kStreamKindFrames pictures of ffmpeg's moving test pattern;
// nullopt when ffmpeg fails.
[[nodiscard]] std::optional<QString> MakeStreamKind(const QString& folder, const StreamKind& kind);

}  // namespace mobirel::testing
