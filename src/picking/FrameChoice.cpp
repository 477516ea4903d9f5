/*
 * Applies a press to the chosen frame of reference according to what is armed, then disarms; a
 * press that cannot give an axis direction is taken but leaves the arm on.
 */
#include "picking/FrameChoice.h"

#include <optional>

#include "core/Int16.h"

namespace mobirel::picking {

namespace {

// `point` moved by `to` - `from`; empty when it leaves the 16-bit range.
std::optional<PixelPoint> Moved(PixelPoint point, PixelPoint from, PixelPoint to) {
  // The sum is made in int, so it cannot wrap before the range check. An axis point at x = 150
  // with the origin going from 100 to 120 lands at 170.
  const std::optional<std::int16_t> x = ToInt16(int{point.x} + to.x - from.x);
  const std::optional<std::int16_t> y = ToInt16(int{point.y} + to.y - from.y);
  if (!x || !y)
    return std::nullopt;
  return PixelPoint{*x, *y};
}

}  // namespace

bool PressFrame(FrameChoice& choice, PixelPoint at) {
  ReferenceFrame& frame = choice.frame;
  switch (choice.armed) {
    case FramePress::None:
      return false;
    case FramePress::Origin:
      // Must run before the origin is overwritten, because the shift is measured from the old
      // origin; without one, the default point stands in.
      if (frame.xAxisPoint)
        frame.xAxisPoint = Moved(*frame.xAxisPoint, frame.origin.value_or(PixelPoint{}), at);
      frame.origin = at;
      frame.yUp = true;
      break;
    case FramePress::XAxis:
      if (at == frame.origin.value_or(PixelPoint{}))
        return true;
      frame.xAxisPoint = at;
      break;
  }
  choice.armed = FramePress::None;
  return true;
}

void UseScreenFrame(FrameChoice& choice) {
  choice = FrameChoice{};
}

bool IsScreenOwn(const ReferenceFrame& frame) {
  return frame == ReferenceFrame{};
}

}  // namespace mobirel::picking
