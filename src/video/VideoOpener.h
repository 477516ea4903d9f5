#pragma once

// The one opening of a video, for the import, the batch tool and whoever describes a
// file: the readers are tried in turn by the file's content, AVI first (the stored header
// read by our own RIFF reader), then every other container through FFmpeg. The caller
// never asks which one it got.

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

#include "video/AviLibrary.h"
#include "video/PictureSequence.h"
#include "video/VideoOpening.h"

namespace mobirel::video {

struct SequenceOptions {
  // Pictures wider or higher than this box are scaled down into it, aspect ratio kept,
  // with an area-averaging filter; empty delivers them at their upright size.
  std::optional<PixelSize> fitBox;
  // The caller reads a few rows of each picture (the tracker's search area): where the
  // reader can, it converts them only when asked (see FfmpegTimedVideo).
  bool rowsOnRequest = false;
  // AVI: told, on the reader's thread, of each leading position read without a picture
  // of its own while the first picture is looked for (such positions are delivered once
  // it comes); false stops the reading there, and the sequence ends. Empty: not told.
  std::function<bool(std::int64_t position)> leadingPosition;
};

struct SequenceFailure {
  OpeningFailureKind kind = OpeningFailureKind::FileError;
  // The file was read as AVI (its messages name AVI; the others a video).
  bool avi = true;
  // Why the file could not be read (FileError).
  std::optional<VideoFault> fault;
  // What was read of the video before the failure (AVI without a decoder), with the size
  // its pictures would have had.
  std::optional<VideoDescription> description;
  std::optional<PixelSize> pictureSize;
};

using SequenceOpening = std::variant<std::unique_ptr<PictureSequence>, SequenceFailure>;

// Opens the video at `path` ready to deliver its pictures. AVI goes through `library`;
// a file that is no AVI by its content and that `library` refuses goes to FFmpeg's
// readers.
[[nodiscard]] SequenceOpening OpenPictureSequence(AviLibrary& library, const QString& path,
                                                  const SequenceOptions& options);

// What the video says of itself: for AVI the stored header alone; for the other
// containers what their reader knows once open (its decoder opened, no picture decoded).
// Empty when no reader reads it.
[[nodiscard]] std::optional<VideoDescription> DescribeVideo(AviLibrary& library,
                                                            const QString& path);

// The AVI frame format asked of the decoder, fitted into the box when it is larger.
[[nodiscard]] BitmapInfoHeader FittedFormat(const BitmapInfoHeader& full,
                                            const std::optional<PixelSize>& box);

// kNoDecoderMessage for an AVI file; for the others the same words naming a video.
[[nodiscard]] QString NoDecoderMessage(bool avi);

}  // namespace mobirel::video
