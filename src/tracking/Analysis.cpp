#include "tracking/Analysis.h"

#include <span>
#include <utility>

#include "tracking/MarkersAnalysis.h"

namespace mobirel::tracking {

AnalysisOutcome RunAnalysis(Screen& screen, PixelPoint& centre, const ReferenceColour& reference,
                            std::int16_t first, std::int16_t last, const AnalysisHooks& hooks) {
  // One marker, nothing kept, no hand position: the analysis of several markers measures
  // it on the screen itself, frame by frame, as a single analysis does.
  MarkerToFollow marker{&centre, &reference, {}, {}};
  MarkersOutcome outcome =
      RunMarkersAnalysis(screen, std::span<MarkerToFollow>(&marker, 1), first, last, hooks);
  return {outcome.end, outcome.lastFrame, std::move(outcome.trajectories.front())};
}

bool FoundNothing(const Trajectory& trajectory, int first, int last) {
  return first <= last && trajectory.empty();
}

}  // namespace mobirel::tracking
