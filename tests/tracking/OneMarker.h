#pragma once

#include <cstdint>
#include <span>
#include <utility>

#include "tracking/MarkersAnalysis.h"

namespace mobirel::tracking {

// What the analysis of one marker left: how it ended, the frame it ended on, the
// positions found.
struct OneMarkerOutcome {
  AnalysisEnd end = AnalysisEnd::Completed;
  int lastFrame = -1;
  Trajectory trajectory;
};

// The analysis of one marker with nothing kept and no hand position, as the window and the
// batch tool run a single point: `centre` is its live search centre.
inline OneMarkerOutcome RunOneMarker(Screen& screen, PixelPoint& centre,
                                     const ReferenceColour& reference, std::int16_t first,
                                     std::int16_t last, const AnalysisHooks& hooks) {
  MarkerToFollow marker{&centre, &reference, {}, {}};
  MarkersOutcome outcome =
      RunMarkersAnalysis(screen, std::span<MarkerToFollow>(&marker, 1), first, last, hooks);
  return {outcome.end, outcome.lastFrame, std::move(outcome.trajectories.front())};
}

}  // namespace mobirel::tracking
