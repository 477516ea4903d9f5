#pragma once

// Turns packed 24-bit rows of a stored picture into those of the upright picture.

#include <cstddef>
#include <cstdint>

#include "video/PictureGeometry.h"

namespace mobirel::video {

// Writes the upright picture of `stored` (its rows top-down, `sourceStride` bytes apart,
// 3 bytes a pixel) into `target`, rows bottom-up `targetStride` bytes apart as a packed
// bitmap holds them, padding bytes zeroed. Upright pixel (X, Y), counted from the top
// left, is the stored pixel:
//   rotation 0:   (X, Y)               rotation 90:  (Y, h - 1 - X)
//   rotation 180: (w - 1 - X, h - 1 - Y)  rotation 270: (w - 1 - Y, X)
// for a stored picture of w x h, with X replaced by W - 1 - X first when mirrored (W the
// upright width): 90 turns the stored picture clockwise, as players do for a display
// matrix whose counter-clockwise angle is -90. The target holds UprightSize(stored,
// orientation) pixels.
void WriteUprightRows(const std::uint8_t* source, std::size_t sourceStride, PixelSize stored,
                      DisplayOrientation orientation, std::uint8_t* target,
                      std::size_t targetStride);

}  // namespace mobirel::video
