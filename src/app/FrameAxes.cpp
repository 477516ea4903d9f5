#include "app/FrameAxes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "picking/FrameChoice.h"

namespace mobirel {

namespace {

// Room the arrow's name takes past its tip.
constexpr double kNameRoom = 20.0;

// How long an arrow from `at` along `unit` may be to stay, with its name, inside `room`.
double Fitted(QPointF at, QPointF unit, double length, QSize room) {
  if (room.isEmpty() || at.x() < 0 || at.y() < 0 || at.x() >= room.width() ||
      at.y() >= room.height())
    return length;
  double most = std::numeric_limits<double>::infinity();
  const auto limit = [&most](double from, double step, double high) {
    if (step > 0)
      most = std::min(most, (high - from) / step);
    else if (step < 0)
      most = std::min(most, from / -step);
  };
  limit(at.x(), unit.x(), room.width() - 1);
  limit(at.y(), unit.y(), room.height() - 1);
  return std::clamp(most - kNameRoom, length / 3.0, length);
}

}  // namespace

std::optional<AxesShape> AxesOf(const ReferenceFrame& frame, QPoint viewOrigin, double length,
                                QSize room) {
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
  return AxesShape{at, at + alongX * Fitted(at, alongX, length, room),
                   at + alongY * Fitted(at, alongY, length, room)};
}

}  // namespace mobirel
