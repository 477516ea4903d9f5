#include "picking/FormPress.h"

#include <optional>

#include "core/Int16.h"

namespace mobirel::picking {
namespace {

struct StoredCursor {
  CursorPoint cursor;
  PixelPoint point;
};

std::optional<StoredCursor> ReadCursor(Screen& screen) {
  CursorPoint cursor;
  screen.GetCursorPos(cursor);
  const std::optional<std::int16_t> x = ToInt16(cursor.x);
  const std::optional<std::int16_t> y = ToInt16(cursor.y);
  if (!x || !y)
    return std::nullopt;
  return StoredCursor{cursor, PixelPoint{*x, *y}};
}

}  // namespace

PressResult CaptureFormPress(TrackingState& state, Screen& screen, bool scaleCapturing,
                             ScaleTarget target) {
  if (!scaleCapturing && !state.PickingPoint)
    return PressResult::Nothing;
  const std::optional<StoredCursor> read = ReadCursor(screen);
  if (!read)
    return PressResult::Refused;
  state.PickingPoint = false;
  state.CursorPos = read->cursor;
  if (scaleCapturing) {
    state.ScalePoints[static_cast<std::size_t>(target)] = read->point;
    return PressResult::ScalePoint;
  }
  state.TrackX = read->point.x;
  state.TrackY = read->point.y;
  return PressResult::StartPoint;
}

}  // namespace mobirel::picking
