#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "core/Measurement.h"

namespace mobirel {

// The video the main window shows: loaded once any "Choix Avi" has run, even cancelled;
// frames 0 .. frameCount - 1 have their images.
struct LoadedVideo {
  bool loaded = false;
  std::int16_t frameCount = 0;
  FrameTiming timing;
  // The size the frames were reduced to so that they fit the window; empty: their own.
  std::optional<FrameSize> reducedTo;
  // How the frame images were made from the stored pictures; empty: unknown.
  std::optional<ShownPicture> shown;
  // The file name the title shows; empty until a file was chosen.
  QString name;
  // The first frame a video cut short could not give (frameCount, as the import stopped
  // there); empty when the video was read to its end.
  std::optional<int> videoEndsAt;
};

}  // namespace mobirel
