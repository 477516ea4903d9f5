#include "tracking/MarkersAnalysis.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "tracking/HeldMarksScreen.h"
#include "tracking/MotionModel.h"

namespace mobirel::tracking {

namespace {

// Room for the kept rows and one position per frame of the range, never more than a
// trajectory holds.
std::size_t ExpectedPositions(std::size_t kept, int first, int last) {
  return std::min(kept + static_cast<std::size_t>(std::max(last - first + 1, 0)),
                  static_cast<std::size_t>(kMaxPoints));
}

// One marker's state during the pass.
struct Followed {
  MarkerToFollow* marker = nullptr;
  Trajectory trajectory;
  // The motion of this analysis only: a new analysis starts from its centre alone.
  MotionModel motion;
  std::size_t nextCorrection = 0;

  // The hand position for frame n, if any: the last one given for that frame. The
  // corrections before n are passed over.
  [[nodiscard]] const FramePosition* CorrectionAt(int n) {
    const std::vector<FramePosition>& corrections = marker->corrections;
    while (nextCorrection < corrections.size() && corrections[nextCorrection].frame < n)
      ++nextCorrection;
    const FramePosition* at = nullptr;
    while (nextCorrection < corrections.size() && corrections[nextCorrection].frame == n)
      at = &corrections[nextCorrection++];
    return at;
  }
};

// Puts the marker where the hand put it on frame n: its row, its search centre, and a
// motion that starts again from there. False when its trajectory is full.
bool ApplyCorrection(Followed& followed, const FramePosition& hand, std::size_t capacity) {
  if (followed.trajectory.size() >= capacity)
    return false;
  followed.trajectory.push_back({hand.position, hand.frame, false, true});
  *followed.marker->centre = hand.position;
  followed.motion.Forget();
  return true;
}

}  // namespace

MarkersOutcome RunMarkersAnalysis(Screen& screen, std::span<MarkerToFollow> markers,
                                  std::int16_t first, std::int16_t last,
                                  const AnalysisHooks& hooks) {
  std::vector<Followed> followed(markers.size());
  for (std::size_t k = 0; k < markers.size(); ++k) {
    followed[k].marker = &markers[k];
    followed[k].motion = MotionModel(hooks.frameTime);
    followed[k].trajectory.reserve(ExpectedPositions(markers[k].kept.size(), first, last));
    followed[k].trajectory = markers[k].kept;
  }
  const std::size_t capacity = std::min<std::size_t>(hooks.capacity, kMaxPoints);
  // One marker measures on the screen itself, exactly as a single analysis does; several
  // hold their marks until every one of the frame was measured.
  const bool several = markers.size() > 1;
  HeldMarksScreen held(screen);
  Screen& searched = several ? static_cast<Screen&>(held) : screen;

  const auto end = [&](AnalysisEnd how, int frame) {
    held.Paint();
    MarkersOutcome outcome{how, frame, {}};
    outcome.trajectories.reserve(followed.size());
    for (Followed& f : followed)
      outcome.trajectories.push_back(std::move(f.trajectory));
    return outcome;
  };
  // A 32-bit counter, so that a range ending at 32767 ends.
  for (int n = first; n <= last; ++n) {
    if (hooks.frameStarted)
      hooks.frameStarted(n);
    const bool shown = hooks.showFrame(n);
    for (std::size_t k = 0; k < followed.size(); ++k) {
      Followed& marker = followed[k];
      if (const FramePosition* hand = marker.CorrectionAt(n)) {
        // Put by hand: known whether or not the picture could be shown.
        if (!ApplyCorrection(marker, *hand, capacity))
          return end(AnalysisEnd::Full, n);
        continue;
      }
      if (!shown)
        continue;
      held.MeasuringMarker(static_cast<int>(k));
      switch (AnalyseFrame(searched, *marker.marker->centre, *marker.marker->reference, hooks.pump,
                           static_cast<std::int16_t>(n), marker.trajectory, capacity,
                           marker.motion)) {
        case FrameEnd::Found:
        case FrameEnd::NotFound:
          break;
        case FrameEnd::Stopped:
          return end(AnalysisEnd::Stopped, n);
        case FrameEnd::Full:
          return end(AnalysisEnd::Full, n);
      }
    }
    held.Paint();
    if (!shown) {
      // Not searched; the windows still get their events for this frame.
      if (!hooks.pump())
        return end(AnalysisEnd::Stopped, n);
    }
  }
  return end(AnalysisEnd::Completed, last);
}

}  // namespace mobirel::tracking
