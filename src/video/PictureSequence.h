#pragma once

// A video as every part of the program reads it, whatever its container: positions one
// after another, each with its picture (upright, fitted if asked, 24-bit, converted ahead
// of the reader), its time, and what the file says of itself. OpenPictureSequence
// (video/VideoOpener.h) chooses the reader by the file's content; nobody else asks which
// container it got.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "video/PictureGeometry.h"

namespace mobirel::video {

// Positions must fit the 16-bit frame count: 0 .. kFramePositionLimit - 1.
inline constexpr std::int32_t kFramePositionLimit = 32767;
// The rate used when an AVI stream header gives none, or pictures with their own times
// give too few of them to tell.
inline constexpr double kFallbackFrameRate = 20.0;

// The families of containers the program reads, told by the content.
enum class ContainerKind { Avi, Mp4, Matroska };

// The family an FFmpeg demuxer name belongs to ("mov,mp4,m4a,3gp,3g2,mj2",
// "matroska,webm", "avi").
[[nodiscard]] ContainerKind ContainerOfDemuxer(const std::string& demuxer);
// As the batch tool's --info writes it: "AVI", "MP4" (also MOV, M4V, 3GP) or "Matroska"
// (also WebM).
[[nodiscard]] const char* ContainerShortName(ContainerKind kind);
// As the chooser's preview shows it: "AVI", "MP4/MOV" or "Matroska/WebM".
[[nodiscard]] const char* ContainerCaption(ContainerKind kind);

// What a video says of itself before any picture is decoded: the one description the
// preview, the batch tool's --info and the import read.
struct VideoDescription {
  ContainerKind container = ContainerKind::Avi;
  // The decoder's short name, e.g. "mjpeg", "rawvideo", "h264", "hevc", "vp9".
  std::string codec;
  // Size of the pictures at full size, upright (the display rotation applied).
  PixelSize upright;
  // The display rotation applied (0, 90, 180, 270 degrees clockwise) and its mirror.
  DisplayOrientation orientation;
  // The first position: the AVI stream's stored start; 0 for the others.
  std::int32_t start = 0;
  // Positions the file announces: the AVI stream's stored length, the pictures the
  // container counts; empty when it does not say (Matroska, WebM).
  std::optional<std::int64_t> frameCount;
  // True when frameCount is exactly what will be read (AVI, whose positions are the
  // stored header's); an announced count may be wrong.
  bool exactCount = false;
  // The positions past the 16-bit frame count (kFramePositionLimit) are left out.
  bool cut = false;
  // The stored rate fraction: dwRate / dwScale for AVI, the stream's average rate for
  // the others (0/1 when unknown).
  std::int64_t rateNumerator = 0;
  std::int64_t rateDenominator = 1;
  // Frames per second by the header's rule (AVI, with its fallback, `rateForced`
  // telling it was used), or the stream's average rate; 0 when unknown. The times of the
  // pictures may give it (TimingOf).
  double frameRate = 0;
  bool rateForced = false;
  // The pictures carry their own times (every container but AVI, whose times are the
  // positions at the header's rate).
  bool ownTimes = false;
  // Seconds of one unit of the stream's time base, the finest step its times can take.
  double timestampTick = 0;
  // Length in seconds; empty when unknown.
  std::optional<double> durationSeconds;
};

// The positions of a sequence the reader may expect, for a progress and for the room the
// pictures need: the exact count, else the announced one, else the duration at the
// average rate, without those past the 16-bit frame count; 0 when nothing tells.
[[nodiscard]] std::int64_t ExpectedPositions(const VideoDescription& description);

// How the pictures delivered at `pictureSize` were made from the stored ones: the stored
// size (the upright one turned back), the display rotation and mirror, and that size.
[[nodiscard]] ShownPicture ShownPictureOf(const VideoDescription& description,
                                          PixelSize pictureSize);

// Rows of a delivered picture that are converted only when asked for, for a reader that
// looks at a few rows of each picture.
inline constexpr int kPictureRowBand = 16;
class PictureRows {
 public:
  virtual ~PictureRows() = default;
  // Fills rows [top, bottom) of the picture's bitmap, counted from the picture's top: top
  // a multiple of kPictureRowBand, bottom the next one or the picture's height. False
  // when they cannot be converted.
  [[nodiscard]] virtual bool Fill(int top, int bottom) = 0;
};

// One delivered position; the bitmap's bytes stay valid and unchanged until Next delivers
// another (a call that ends or fails leaves them as they are).
struct SequencePicture {
  // Its position: the description's start for the first, then one more each time.
  std::int64_t position = 0;
  // Seconds from the video's start: the picture's own time, or for AVI the position
  // counted from the start at the header's rate.
  double seconds = 0;
  // A packed bitmap (video/PackedBitmap.h) of PictureSize().
  std::span<const std::uint8_t> bitmap;
  // Set when the bitmap's rows hold the picture only once filled through it (a reader
  // that asked for rows on request); null when the bitmap is complete.
  PictureRows* rows = nullptr;
};

enum class NextPicture {
  // `picture` holds the next position.
  Delivered,
  // Every position has been delivered, or the file ends early, cut short (CutShortAt).
  End,
  // A picture could not be delivered and nothing more will be; for AVI, no position
  // of the stream has a picture at all (also a file cut short before its first).
  Failed,
};

class PictureSequence {
 public:
  virtual ~PictureSequence() = default;
  [[nodiscard]] virtual const VideoDescription& Description() const = 0;
  // Size of every delivered picture: the upright size, fitted into the box when one was
  // asked for.
  [[nodiscard]] virtual PixelSize PictureSize() const = 0;
  // The next position. AVI: every stored position in turn, one without a picture of its
  // own showing the previous picture again (the first picture for leading ones). The
  // others: each stored picture the decoder gives once, in presentation order.
  [[nodiscard]] virtual NextPicture Next(SequencePicture& picture) = 0;
  // Once Next has ended (End, or Failed when no picture came at all): the first position
  // the file could not give because it is incomplete (cut short), every picture before it
  // having been delivered; empty when the video was read to its end or failed otherwise.
  [[nodiscard]] virtual std::optional<std::int64_t> CutShortAt() const { return std::nullopt; }
};

}  // namespace mobirel::video
