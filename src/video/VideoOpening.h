#pragma once

// Opening an AVI file through the AVI layer: the one sequence of calls the AVI reader
// (video/AviPictureSequence.h), its description and the chooser's preview go through,
// with the facts read of the stream's stored header.

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "core/Measurement.h"
#include "video/AviLibrary.h"
#include "video/PictureSequence.h"
#include "video/VideoFault.h"

namespace mobirel::video {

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

// "Le fichier a provoquer une erreur:" followed by a line with the path and, when known,
// why: "… : fichier introuvable.", "… : le fichier est incomplet.".
[[nodiscard]] QString FileErrorMessage(const QString& path,
                                       std::optional<VideoFault> fault = std::nullopt);

// kCutShortMessage for a video whose pictures end before `position`.
[[nodiscard]] QString CutShortMessage(std::int64_t position);

}  // namespace mobirel::video
