/*
 * Turns a press into a captured point: the cursor is read, both coordinates are narrowed to 16
 * bits, and only then is the capture state written.
 */
#include "picking/FormPress.h"

#include <optional>

#include "core/Int16.h"

namespace mobirel::picking {
namespace {

std::optional<PixelPoint> ReadCursor(Screen& screen) {
  CursorPoint cursor;
  screen.ReadCursor(cursor);
  const std::optional<std::int16_t> x = ToInt16(cursor.x);
  const std::optional<std::int16_t> y = ToInt16(cursor.y);
  // One coordinate out of range drops the pair: x = 40000 with y = 10 gives no point.
  if (!x || !y)
    return std::nullopt;
  return PixelPoint{*x, *y};
}

}  // namespace

PressResult CaptureFormPress(PointCapture& capture, Screen& screen, bool scaleCapturing,
                             ScaleTarget target) {
  if (!scaleCapturing && !capture.armed)
    return PressResult::Nothing;
  const std::optional<PixelPoint> read = ReadCursor(screen);
  if (!read)
    return PressResult::Refused;
  // Cleared only after a successful read, so a refused press leaves picking armed for another try.
  capture.armed = false;
  if (scaleCapturing) {
    (target == ScaleTarget::P1 ? capture.scale.p1 : capture.scale.p2) = *read;
    return PressResult::ScalePoint;
  }
  capture.start = *read;
  return PressResult::StartPoint;
}

}  // namespace mobirel::picking
