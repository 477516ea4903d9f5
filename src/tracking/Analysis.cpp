#include "tracking/Analysis.h"

namespace mobirel::tracking {

AnalysisOutcome RunAnalysis(Screen& screen, TrackingState& state, const ReferenceColour& reference,
                            std::int16_t first, std::int16_t last, const AnalysisHooks& hooks) {
  state.TrajectoryCount = 0;
  state.MatchCount = 0;
  // A 32-bit counter, so that a range ending at 32767 ends.
  for (int n = first; n <= last; ++n) {
    if (hooks.frameStarted)
      hooks.frameStarted(n);
    if (!hooks.showFrame(n)) {
      // Not searched; the windows still get their events for this frame.
      if (!hooks.pump())
        return {AnalysisEnd::Stopped, n};
      continue;
    }
    switch (AnalyseFrame(screen, state, reference, hooks.pump, static_cast<std::int16_t>(n))) {
      case FrameEnd::Found:
      case FrameEnd::NotFound:
        break;
      case FrameEnd::Stopped:
        return {AnalysisEnd::Stopped, n};
      case FrameEnd::Full:
        return {AnalysisEnd::Full, n};
    }
  }
  return {AnalysisEnd::Completed, last};
}

bool FoundNothing(const TrackingState& state, int first, int last) {
  return first <= last && state.TrajectoryCount == 0;
}

}  // namespace mobirel::tracking
