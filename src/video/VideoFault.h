#pragma once

// Why a file could not be read as a video, in the user's words: the reason that follows
// "Le fichier a provoquer une erreur:" and the path.

#include <QString>
#include <optional>

namespace mobirel::video {

enum class VideoFault {
  // No file by that name (or a folder of the path missing).
  Missing,
  // The file exists but may not be read.
  NoPermission,
  // A folder, a device, or a file whose content is no video the program reads.
  NotAVideo,
  // A video cut short: its header or index promises data that is not there.
  Incomplete,
};

// "fichier introuvable", "permission refusée", "ce n'est pas une vidéo", "le fichier est
// incomplet".
[[nodiscard]] QString VideoFaultText(VideoFault fault);

// Looks at the file at `path` after a reader refused it: whether it is there and may be
// read, then whether its content begins as a container the program reads (then it is
// incomplete) or not. `ffmpegCode` is the AVERROR code FFmpeg's reader gave, when it was
// the one that refused the file (a container without video stream is no video).
[[nodiscard]] VideoFault FaultOfUnreadableVideo(const QString& path,
                                                std::optional<int> ffmpegCode = std::nullopt);

}  // namespace mobirel::video
