/*
 * Brings the list of trajectories to a length the measurement accepts, then moves each one into a
 * point with its mass and copies the video's and the user's data in beside them.
 */
#include "tracking/MeasurementOf.h"

#include <cstddef>
#include <utility>

namespace mobirel::tracking {

Measurement MeasurementOf(std::vector<Trajectory> trajectories, const MeasuredVideo& video,
                          const MeasurementSettings& settings, std::optional<FrameRange> analysed) {
  if (trajectories.empty())
    trajectories.emplace_back();
  if (trajectories.size() > static_cast<std::size_t>(kMaxMarkers))
    trajectories.resize(static_cast<std::size_t>(kMaxMarkers));
  Measurement measurement;
  // The loop appends, so points a default Measurement may start with must go first, or trajectory
  // k would not land at index k.
  measurement.points.clear();
  // With three trajectories and masses {0.5, 0.2}, the third point gets 0.0; masses beyond the
  // last trajectory are ignored.
  for (std::size_t k = 0; k < trajectories.size(); ++k)
    measurement.points.push_back(
        {std::move(trajectories[k]), k < settings.masses.size() ? settings.masses[k] : 0.0});
  measurement.timing = video.timing;
  measurement.scale = settings.scale;
  measurement.reducedTo = video.reducedTo;
  measurement.shown = video.shown;
  measurement.shownOrigin = settings.shownOrigin;
  measurement.frame = settings.frame;
  measurement.analysed = analysed;
  measurement.videoEndsAt = video.videoEndsAt;
  return measurement;
}

}  // namespace mobirel::tracking
