#pragma once

// Opening a video file: the one sequence of AVI calls the import, the chooser's preview
// and the batch tool go through, with the facts each of them reads of the stream.

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "core/Measurement.h"
#include "video/AviLibrary.h"

namespace mobirel::video {

// The rate used when the stream header gives none.
inline constexpr double kFallbackFrameRate = 20.0;
// Frame positions must fit the 16-bit frame count: 0 .. kFramePositionLimit - 1.
inline constexpr std::int32_t kFramePositionLimit = 32767;

// Frames per second from the stream header: dwRate / dwScale when both are positive (as
// 32-bit signed values), otherwise the fallback rate, marked as forced.
[[nodiscard]] FrameTiming ReadFrameRate(const AviStreamInfo& info);

// The uncompressed 24-bit bottom-up format asked of the decoder for a frame rectangle;
// empty when the rectangle is empty, inverted or wider or higher than kMaxFrameSide, so
// that such a frame is refused before any file is written.
[[nodiscard]] std::optional<BitmapInfoHeader> RequestedFormat(const FrameRect& rect);

// The stream positions [start, end) that fit the 16-bit frame count: end is
// start + length cut at kFramePositionLimit; `cut` tells that positions were left out.
struct FramePositions {
  std::int32_t start = 0;
  std::int32_t end = 0;
  bool cut = false;
};

[[nodiscard]] FramePositions PositionsThatFit(std::int32_t start, std::int32_t length);

// How far the opening goes before it hands the video over.
enum class OpeningDepth {
  // Through the stream's header: enough to describe the stream.
  StreamFacts,
  // And a picture format the decoder can be asked for (a usable frame rectangle).
  PictureFormat,
  // And the frame-extraction handle.
  FrameExtraction,
};

// An opened video: its handles, released in reverse order of acquisition (frames, then
// stream, then file), and what was read of its first video stream.
struct OpenedVideo {
  std::unique_ptr<AviFile> file;
  std::unique_ptr<AviStream> stream;
  // Set from OpeningDepth::FrameExtraction on, or by OpenFrames.
  std::unique_ptr<AviFrames> frames;
  std::int32_t start = 0;
  std::int32_t length = 0;
  // The stream header as stored in the file.
  AviStreamInfo info;
  // Empty when the frame rectangle cannot be asked for; always set from
  // OpeningDepth::PictureFormat on.
  std::optional<BitmapInfoHeader> requested;
  FrameTiming timing;
  FramePositions positions;
};

enum class OpeningFailureKind {
  // The file cannot be opened, holds no video stream, or its header or frame rectangle
  // cannot be read: "Le fichier a provoquer une erreur:" with the path.
  FileError,
  // The stream's start or length cannot be read: the import ends without a word.
  SilentEnd,
  // No decoder delivers the stream's pictures in the requested format.
  NoDecoder,
};

struct OpeningFailure {
  OpeningFailureKind kind = OpeningFailureKind::FileError;
  // The stream's rate when the opening read it before failing (NoDecoder only).
  std::optional<FrameTiming> timing;
};

using VideoOpening = std::variant<OpenedVideo, OpeningFailure>;

// Opens `encodedPath` (a file name in the file system's encoding) with `library` and reads
// its first video stream, in this order: the file, the stream, its start, its length, the
// file's and the stream's information; then, as deep as asked, the requested format and
// the frame-extraction handle. Stops at the first step that fails; the handles taken so
// far are released before this returns.
[[nodiscard]] VideoOpening OpenVideo(AviLibrary& library, const std::string& encodedPath,
                                     OpeningDepth depth);

// Opens the frame-extraction handle of a video opened at OpeningDepth::PictureFormat or
// deeper. False when no decoder delivers the requested format.
[[nodiscard]] bool OpenFrames(OpenedVideo& video);

// True when the file begins as a RIFF AVI file does ("RIFF", a size, "AVI "), whatever
// its name; false when it cannot be read.
[[nodiscard]] bool IsAviByContent(const QString& path);

// What the chooser's preview pane and the batch tool's --info tell of a video, read
// without decoding its pictures.
struct VideoDescription {
  // Size of the frames at full size, upright (the display rotation applied).
  int width = 0;
  int height = 0;
  // Positions the import writes: the AVI stream's length, the pictures the container
  // announces; empty when it does not say (Matroska, WebM).
  std::optional<std::int64_t> frameCount;
  // Frames per second as the import reads them (AVI: the header's rule, with its
  // fallback), and the fraction they come from (AVI: dwRate / dwScale as stored; the
  // others: the stream's average rate, 0/1 when unknown).
  double frameRate = 0;
  std::int64_t rateNumerator = 0;
  std::int64_t rateDenominator = 1;
  // "AVI", "MP4/MOV" or "Matroska/WebM", told by the file's content.
  QString container;
  // The decoder's short name, e.g. "h264", "hevc", "vp9", "mjpeg".
  QString codec;
  // The display rotation applied (0, 90, 180, 270 degrees clockwise) and its mirror.
  int rotation = 0;
  bool mirrored = false;
  // Length in seconds; empty for AVI (its length is frameCount at frameRate) or unknown.
  std::optional<double> durationSeconds;
};

// Describes the video at `path` (AVI through `library`, the other containers through
// FFmpeg); empty when neither reads it.
[[nodiscard]] std::optional<VideoDescription> DescribeVideo(AviLibrary& library,
                                                            const QString& path);

// "Le fichier a provoquer une erreur:" followed by a line with the path.
[[nodiscard]] QString FileErrorMessage(const QString& path);

}  // namespace mobirel::video
