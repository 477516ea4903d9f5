#pragma once

#include <optional>

#include "core/Points.h"

namespace mobirel {

// The frame of reference the user chose for the metre columns, in the positions'
// coordinates (screen pixels in the window, picture pixels in the batch tool). The
// default is the screen's own: origin at the top-left corner, y down, x along the rows.
struct ReferenceFrame {
  // Where the user placed the origin; empty for the top-left corner.
  std::optional<PixelPoint> origin;
  // y points up the picture instead of down.
  bool yUp = false;
  // A point on the +x axis, which then runs from the origin through it; empty for an
  // untilted x axis (and when it coincides with the origin, which gives no direction).
  std::optional<PixelPoint> xAxisPoint;
  friend bool operator==(const ReferenceFrame&, const ReferenceFrame&) = default;
};

}  // namespace mobirel
