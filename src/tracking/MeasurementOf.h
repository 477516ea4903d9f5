#pragma once

// The one place an analysis's trajectories become the measurement the results are
// computed from, for the window and the batch tool alike.

#include <optional>
#include <vector>

#include "core/Measurement.h"
#include "core/Points.h"
#include "core/ReferenceFrame.h"

namespace mobirel::tracking {

// What a measurement takes from the video it was made on, as the import left it.
struct MeasuredVideo {
  FrameTiming timing;
  // The size the frames were reduced to so that they fit; empty: their own size.
  std::optional<FrameSize> reducedTo;
  // How the analysed picture was made from the stored one; empty: unknown.
  std::optional<ShownPicture> shown;
  // The first frame a video cut short could not give; empty: it was read to its end.
  std::optional<int> videoEndsAt;
};

// What the user set around the points.
struct MeasurementSettings {
  ScalePoints scale;
  ReferenceFrame frame;
  // Each point's mass in kilograms (index = point, 0 for point 1); a point beyond the
  // list has none.
  std::vector<double> masses;
  // Where the analysed picture's top-left pixel lies in the positions' coordinates.
  PixelPoint shownOrigin;
};

// The measurement of `trajectories` (point 1's first), one point each with its mass, the
// rest from `video` and `settings`; `analysed` the frames the analysis went through (empty:
// unknown). An empty list gives point 1 without a position; at most kMaxMarkers points are
// kept.
[[nodiscard]] Measurement MeasurementOf(std::vector<Trajectory> trajectories,
                                        const MeasuredVideo& video,
                                        const MeasurementSettings& settings,
                                        std::optional<FrameRange> analysed);

}  // namespace mobirel::tracking
