#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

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
  // How the frame images were made from the stored pictures; empty: unknown.
  std::optional<ShownPicture> shown;
  // The file name the title shows; empty until a file was chosen.
  QString name;
  // The first frame a video cut short could not give (frameCount, as the import stopped
  // there); empty when the video was read to its end.
  std::optional<int> videoEndsAt;
};

// The added markers' trajectories among `trajectories` (point 1's first): one for each of
// the `markers` - 1 added ones, empty for one not followed yet.
[[nodiscard]] inline std::vector<Trajectory> FurtherPoints(
    const std::vector<Trajectory>& trajectories, int markers) {
  std::vector<Trajectory> further;
  for (int k = 1; k < markers; ++k)
    further.push_back(static_cast<std::size_t>(k) < trajectories.size() ? trajectories[k]
                                                                        : Trajectory{});
  return further;
}

// What the export reads of the window's measurement: the trajectory, the rate, the
// scale points, the size the frames were reduced to, and the shown frame with its
// top-left at `shownOrigin`, the screen point the positions' coordinates put it at; the
// added markers' trajectories, when there are any, as its further points; the frame of
// reference and the points' masses the results are given with (the defaults: the
// screen's frame, no energies).
[[nodiscard]] inline Measurement MeasurementOf(const LoadedVideo& video,
                                               const picking::PointCapture& capture,
                                               const Trajectory& trajectory, PixelPoint shownOrigin,
                                               std::vector<Trajectory> furtherPoints = {},
                                               const ReferenceFrame& frame = {},
                                               std::vector<double> masses = {}) {
  Measurement measurement{trajectory,  video.timing, capture.scale,           video.reducedTo,
                          video.shown, shownOrigin,  std::move(furtherPoints)};
  measurement.frame = frame;
  measurement.masses = std::move(masses);
  return measurement;
}

}  // namespace mobirel
