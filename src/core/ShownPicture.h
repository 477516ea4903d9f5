#pragma once

// Where a position measured on the shown picture lies on the camera's sensor. A phone's
// sensor reads the stored picture's rows one after the other, top to bottom; the picture
// the user sees has been turned upright by the stream's display rotation and fitted to the
// window, so its rows are not the sensor's: for a portrait phone video stored on its side,
// the sensor's rows run across the upright picture.

#include "core/Measurement.h"

namespace mobirel {

// The stored picture's row under the shown picture's pixel (x, y), counted from the top
// with pixel centres at whole numbers, so that without a turn or a fit the row is y. The
// fit scales pixel centres to pixel centres: upright coordinate u = (x + 0.5) · upright
// width / shown width − 0.5, and likewise for y. The upright pixel (X, Y) is then the
// stored one the video's upright turn takes it from:
//   rotation 0: row Y      rotation 90: row h − 1 − X
//   rotation 180: row h − 1 − Y      rotation 270: row X
// for a stored picture h rows high, X replaced by W − 1 − X first when mirrored (W the
// upright width). A picture with a side of 0 or less, or a rotation that is not a
// quarter turn, counts as unturned and unscaled: the row is y.
[[nodiscard]] double StoredRow(const ShownPicture& picture, double x, double y);

}  // namespace mobirel
