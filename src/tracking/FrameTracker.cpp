#include "tracking/FrameTracker.h"

#include "core/Int16.h"

namespace mobirel::tracking {

SearchOutcome RingSearch(Screen& screen, ScreenDC dc, const TrackingState& state,
                         const ReferenceColour& reference, const EventPump& pump) {
  // The scan point carries over between passes and radii; only sx is set per frame.
  std::int32_t sx = state.TrackX;
  std::int32_t sy = state.TrackY;
  for (std::int32_t r = 0; r <= kMaxSearchRadius; ++r) {
    const std::int32_t px = state.TrackX;
    const std::int32_t py = state.TrackY;
    for (sy = py - r; sy <= py + r; ++sy) {
      if (Examine(screen, dc, sx, sy, reference))
        return {SearchEnd::Found, {sx, sy}};
    }
    for (sx = px - r; sx <= px + r; ++sx) {
      if (Examine(screen, dc, sx, sy, reference))
        return {SearchEnd::Found, {sx, sy}};
    }
    for (sy = py + r; sy >= py - r - 1; --sy) {
      if (Examine(screen, dc, sx, sy, reference))
        return {SearchEnd::Found, {sx, sy}};
    }
    for (sx = px + r; sx >= px - r - 1; --sx) {
      if (Examine(screen, dc, sx, sy, reference))
        return {SearchEnd::Found, {sx, sy}};
    }
    if (!pump())
      return {SearchEnd::Stopped, {}};
  }
  return {SearchEnd::NotFound, {}};
}

bool WindowScan(Screen& screen, ScreenDC dc, ScreenPoint find, const ReferenceColour& reference,
                TrackingState& state, const EventPump& pump) {
  const std::int32_t left = find.x - kCentroidHalfWidth;
  const std::int32_t right = find.x + kCentroidHalfWidth;
  const std::int32_t top = find.y - kCentroidHalfWidth;
  const std::int32_t bottom = find.y + kCentroidHalfWidth;
  for (std::int32_t y = top; y <= bottom; ++y) {
    for (std::int32_t x = left; x <= right; ++x) {
      if (Examine(screen, dc, x, y, reference)) {
        screen.SetPixel(dc, x, y, kMarkColour);
        // A point beyond the 16-bit coordinate range lies on no screen; it cannot be
        // stored as a position and is left out of the centroid.
        const std::optional<std::int16_t> px = ToInt16(x);
        const std::optional<std::int16_t> py = ToInt16(y);
        if (px && py && StoreAt(state.MatchPoints, state.MatchCount + 1, PixelPoint{*px, *py}))
          ++state.MatchCount;
      }
      if (!pump())
        return false;
    }
  }
  return true;
}

std::optional<PixelPoint> Centroid(const TrackingState& state) {
  if (state.MatchCount <= 0)
    return std::nullopt;
  std::int64_t sumX = 0;
  std::int64_t sumY = 0;
  for (int i = 1; i <= state.MatchCount; ++i) {
    sumX += state.MatchPoints[static_cast<std::size_t>(i)].x;
    sumY += state.MatchPoints[static_cast<std::size_t>(i)].y;
  }
  const double count = state.MatchCount;
  // A mean of 16-bit values always fits 16 bits again.
  const std::optional<std::int16_t> x = ToInt16(static_cast<double>(sumX) / count);
  const std::optional<std::int16_t> y = ToInt16(static_cast<double>(sumY) / count);
  if (!x || !y)
    return std::nullopt;
  return PixelPoint{*x, *y};
}

namespace {

// Holds the frame's screen context and leaves MatchCount at 0, whatever way the frame ends.
class FrameContext {
 public:
  FrameContext(Screen& screen, TrackingState& state)
      : screen_(screen), state_(state), dc_(screen.GetWindowDC(0)) {}
  ~FrameContext() {
    state_.MatchCount = 0;
    screen_.ReleaseDC(0, dc_);
  }
  FrameContext(const FrameContext&) = delete;
  FrameContext& operator=(const FrameContext&) = delete;
  ScreenDC dc() const { return dc_; }

 private:
  Screen& screen_;
  TrackingState& state_;
  ScreenDC dc_;
};

}  // namespace

FrameEnd AnalyseFrame(Screen& screen, TrackingState& state, const ReferenceColour& reference,
                      const EventPump& pump, std::int16_t frame) {
  state.MatchCount = 0;
  const FrameContext context(screen, state);
  const SearchOutcome search = RingSearch(screen, context.dc(), state, reference, pump);
  if (search.end == SearchEnd::Stopped)
    return FrameEnd::Stopped;
  if (search.end == SearchEnd::NotFound)
    return FrameEnd::NotFound;
  if (!WindowScan(screen, context.dc(), search.find, reference, state, pump))
    return FrameEnd::Stopped;
  // Empty only when the screen or the reference changed after the search's find.
  const std::optional<PixelPoint> centre = Centroid(state);
  if (!centre)
    return FrameEnd::NotFound;
  const int entry = state.TrajectoryCount + 1;
  if (!StoreAt(state.Trajectory, entry, *centre) || !StoreAt(state.TrajectoryFrames, entry, frame))
    return FrameEnd::Full;
  state.TrajectoryCount = static_cast<std::int16_t>(entry);
  state.TrackX = centre->x;
  state.TrackY = centre->y;
  return FrameEnd::Found;
}

}  // namespace mobirel::tracking
