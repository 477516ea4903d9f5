#include "app/FrameAxes.h"

#include <cmath>

#include "picking/FrameChoice.h"

namespace mobirel {

std::optional<AxesShape> AxesOf(const ReferenceFrame& frame, QPoint viewOrigin, double length) {
  if (picking::IsScreenOwn(frame))
    return std::nullopt;
  const PixelPoint origin = frame.origin.value_or(PixelPoint{});
  const QPointF at(origin.x - viewOrigin.x(), origin.y - viewOrigin.y());
  QPointF alongX(1.0, 0.0);
  if (frame.xAxisPoint) {
    const QPointF towards(frame.xAxisPoint->x - origin.x, frame.xAxisPoint->y - origin.y);
    const double norm = std::hypot(towards.x(), towards.y());
    if (norm > 0.0)
      alongX = towards / norm;
  }
  // Screen y points down: a counter-clockwise quarter turn as the user sees it takes
  // (x, y) to (y, -x).
  const QPointF alongY =
      frame.yUp ? QPointF(alongX.y(), -alongX.x()) : QPointF(-alongX.y(), alongX.x());
  return AxesShape{at, at + alongX * length, at + alongY * length};
}

}  // namespace mobirel
