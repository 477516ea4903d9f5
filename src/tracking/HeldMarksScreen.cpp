#include "tracking/HeldMarksScreen.h"

#include "tracking/TrajectoryOverlay.h"

namespace mobirel::tracking {

void HeldMarksScreen::PaintPixel(ScreenContext, std::int32_t x, std::int32_t y, PixelValue) {
  // The colour is the marker's own, known from the marker being measured.
  held_.push_back({x, y, point_});
}

void HeldMarksScreen::Paint() {
  if (held_.empty())
    return;
  const ScreenContext dc = inner_.OpenContext();
  for (const Mark& mark : held_)
    inner_.PaintPixel(dc, mark.x, mark.y, PointMarkColour(mark.point));
  inner_.CloseContext(dc);
  held_.clear();
}

}  // namespace mobirel::tracking
