#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "core/Measurement.h"
#include "picking/FormPress.h"

namespace mobirel {

// The video the main window shows: loaded once any "Choix Avi" has run, even cancelled;
// frames 0 .. frameCount - 1 have their images.
struct LoadedVideo {
  bool loaded = false;
  std::int16_t frameCount = 0;
  FrameTiming timing;
  // The size the frames were reduced to so that they fit the window; empty: their own.
  std::optional<FrameSize> reducedTo;
  // The file name the title shows; empty until a file was chosen.
  QString name;
};

// What the export reads of the window's measurement: the trajectory, the rate, the
// scale points and the size the frames were reduced to.
[[nodiscard]] inline Measurement MeasurementOf(const LoadedVideo& video,
                                               const picking::PointCapture& capture,
                                               const Trajectory& trajectory) {
  return {trajectory, video.timing, capture.scale, video.reducedTo};
}

}  // namespace mobirel
