#pragma once

#include "core/Measurement.h"
#include "core/Points.h"
#include "core/Screen.h"

namespace mobirel::picking {

// Which scale point the next press sets (the selected option of the scale dialog).
enum class ScaleTarget { P1 = 1, P2 = 2 };

enum class PressResult {
  Nothing,     // neither capture was on
  ScalePoint,  // the selected scale point took the cursor position
  StartPoint,  // the start point took the cursor position; the picker must stop
  Refused,     // the cursor lay outside the 16-bit range: nothing was changed
};

// What presses on the frame set: the start point, armed by "Choix point" and disarmed by
// the next press, and the two scale points. The start point is also the tracker's search
// centre, which an analysis moves from find to find.
struct PointCapture {
  bool armed = false;
  PixelPoint start;
  ScalePoints scale;
};

// A press of any button on the main window. Scale capture goes first: while it is on,
// the press sets the selected scale point and ends colour picking (without stopping the
// picker). Otherwise, while picking is armed, it sets the start point. Positions are the
// cursor's, in screen pixels; a position that does not fit the 16-bit fields is refused
// as a whole and leaves `capture` untouched.
[[nodiscard]] PressResult CaptureFormPress(PointCapture& capture, Screen& screen,
                                           bool scaleCapturing, ScaleTarget target);

}  // namespace mobirel::picking
