#include "tracking/Analysis.h"

#include "tracking/MotionHistory.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace mobirel::tracking {

namespace {

// Room for one position per frame of the range, never more than a trajectory holds.
std::size_t ExpectedPositions(int first, int last) {
  return static_cast<std::size_t>(std::clamp(last - first + 1, 0, kMaxPoints));
}

}  // namespace

AnalysisOutcome RunAnalysis(Screen& screen, PixelPoint& centre, const ReferenceColour& reference,
                            std::int16_t first, std::int16_t last, const AnalysisHooks& hooks) {
  Trajectory trajectory;
  trajectory.reserve(ExpectedPositions(first, last));
  const auto end = [&trajectory](AnalysisEnd how, int frame) {
    return AnalysisOutcome{how, frame, std::move(trajectory)};
  };
  // The motion of this analysis only: a new analysis starts from the start point alone.
  MotionHistory motion;
  // A 32-bit counter, so that a range ending at 32767 ends.
  for (int n = first; n <= last; ++n) {
    if (hooks.frameStarted)
      hooks.frameStarted(n);
    if (!hooks.showFrame(n)) {
      // Not searched; the windows still get their events for this frame.
      if (!hooks.pump())
        return end(AnalysisEnd::Stopped, n);
      continue;
    }
    switch (AnalyseFrame(screen, centre, reference, hooks.pump, static_cast<std::int16_t>(n),
                         trajectory, std::min<std::size_t>(hooks.capacity, kMaxPoints), motion)) {
      case FrameEnd::Found:
      case FrameEnd::NotFound:
        break;
      case FrameEnd::Stopped:
        return end(AnalysisEnd::Stopped, n);
      case FrameEnd::Full:
        return end(AnalysisEnd::Full, n);
    }
  }
  return end(AnalysisEnd::Completed, last);
}

bool FoundNothing(const Trajectory& trajectory, int first, int last) {
  return first <= last && trajectory.empty();
}

}  // namespace mobirel::tracking
