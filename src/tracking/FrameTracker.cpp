#include "tracking/FrameTracker.h"

#include <algorithm>
#include <cstddef>

#include "core/Int16.h"

namespace mobirel::tracking {

SearchOutcome RingSearch(Screen& screen, ScreenContext dc, const PixelPoint& centre,
                         const ReferenceColour& reference, const EventPump& pump) {
  // The scan point carries over between passes and radii; only its start is the centre.
  std::int32_t sx = centre.x;
  std::int32_t sy = centre.y;
  for (std::int32_t r = 0; r <= kMaxSearchRadius; ++r) {
    // Read afresh: the pump after the previous radius may have moved the centre.
    const std::int32_t px = centre.x;
    const std::int32_t py = centre.y;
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

bool WindowScan(Screen& screen, ScreenContext dc, ScreenPoint find,
                const ReferenceColour& reference, WindowMatches& matches, const EventPump& pump) {
  const std::int32_t left = find.x - kCentroidHalfWidth;
  const std::int32_t right = find.x + kCentroidHalfWidth;
  const std::int32_t top = find.y - kCentroidHalfWidth;
  const std::int32_t bottom = find.y + kCentroidHalfWidth;
  for (std::int32_t y = top; y <= bottom; ++y) {
    for (std::int32_t x = left; x <= right; ++x) {
      if (Examine(screen, dc, x, y, reference)) {
        screen.PaintPixel(dc, x, y, kMarkColour);
        // A point beyond the 16-bit coordinate range lies on no screen; it cannot be
        // stored as a position and is left out of the centroid.
        const std::optional<std::int16_t> px = ToInt16(x);
        const std::optional<std::int16_t> py = ToInt16(y);
        if (px && py && matches.count < kWindowPoints)
          matches.points[static_cast<std::size_t>(matches.count++)] = PixelPoint{*px, *py};
      }
      if (!pump())
        return false;
    }
  }
  return true;
}

std::optional<PixelPoint> Centroid(const WindowMatches& matches) {
  const int kept = std::clamp(matches.count, 0, kWindowPoints);
  if (kept == 0)
    return std::nullopt;
  std::int64_t sumX = 0;
  std::int64_t sumY = 0;
  for (int i = 0; i < kept; ++i) {
    sumX += matches.points[static_cast<std::size_t>(i)].x;
    sumY += matches.points[static_cast<std::size_t>(i)].y;
  }
  const double count = kept;
  // A mean of 16-bit values always fits 16 bits again.
  const std::optional<std::int16_t> x = ToInt16(static_cast<double>(sumX) / count);
  const std::optional<std::int16_t> y = ToInt16(static_cast<double>(sumY) / count);
  if (!x || !y)
    return std::nullopt;
  return PixelPoint{*x, *y};
}

namespace {

// Holds the frame's screen context and gives it back, whatever way the frame ends.
class FrameContext {
 public:
  explicit FrameContext(Screen& screen) : screen_(screen), dc_(screen.OpenContext()) {}
  ~FrameContext() { screen_.CloseContext(dc_); }
  FrameContext(const FrameContext&) = delete;
  FrameContext& operator=(const FrameContext&) = delete;
  ScreenContext dc() const { return dc_; }

 private:
  Screen& screen_;
  ScreenContext dc_;
};

}  // namespace

FrameEnd AnalyseFrame(Screen& screen, PixelPoint& centre, const ReferenceColour& reference,
                      const EventPump& pump, std::int16_t frame, Trajectory& trajectory,
                      std::size_t capacity) {
  const FrameContext context(screen);
  const SearchOutcome search = RingSearch(screen, context.dc(), centre, reference, pump);
  if (search.end == SearchEnd::Stopped)
    return FrameEnd::Stopped;
  if (search.end == SearchEnd::NotFound)
    return FrameEnd::NotFound;
  // Scratch of this frame only: the next frame starts with no matches.
  WindowMatches matches;
  if (!WindowScan(screen, context.dc(), search.find, reference, matches, pump))
    return FrameEnd::Stopped;
  // Empty only when the screen or the reference changed after the search's find.
  const std::optional<PixelPoint> found = Centroid(matches);
  if (!found)
    return FrameEnd::NotFound;
  if (trajectory.size() >= capacity)
    return FrameEnd::Full;
  trajectory.push_back({*found, frame});
  centre = *found;
  return FrameEnd::Found;
}

}  // namespace mobirel::tracking
