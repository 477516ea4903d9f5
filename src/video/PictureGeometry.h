#pragma once

// Plain decisions about the shape of a video's pictures: how a stream's display matrix
// turns them upright, the upright size, the size they are fitted to in a box, and the
// bytes a frame image takes on disk.

#include <cstdint>

#include "core/Measurement.h"

namespace mobirel::video {

// A picture's size in pixels: the frame size every layer passes on.
using PixelSize = FrameSize;

// How a player turns a stored picture to show it upright: first a clockwise rotation of
// `rotation` degrees (0, 90, 180 or 270), then, when mirrored, a left-right flip of the
// rotated picture.
struct DisplayOrientation {
  int rotation = 0;
  bool mirrored = false;
  bool operator==(const DisplayOrientation&) const = default;
};

// The orientation a stream's display matrix (FFmpeg's 3x3 16.16 fixed-point
// AV_PKT_DATA_DISPLAYMATRIX, which av_display_rotation_get reads as a counter-clockwise
// angle) asks for, its angle rounded to the nearest quarter turn. The mirror is the
// matrix's negative determinant, a flip applied after the rotation as
// av_display_matrix_flip writes it. A null or degenerate matrix gives no rotation.
[[nodiscard]] DisplayOrientation OrientationFromDisplayMatrix(const std::int32_t* matrix);

// The stored size turned by the orientation: width and height swap for 90 and 270.
[[nodiscard]] PixelSize UprightSize(PixelSize stored, DisplayOrientation orientation);

// The largest size of the picture's aspect ratio that fits in the box, rounded to whole
// pixels and at least 1 x 1; the picture's own size when it fits already (never scaled
// up). A box with a side of 0 or less fits everything.
[[nodiscard]] PixelSize FittedSize(PixelSize picture, PixelSize box);

// Bytes of a 24-bit BMP file of that size: the 14-byte file header, the 40-byte
// BITMAPINFOHEADER and rows padded to 4 bytes.
[[nodiscard]] std::uint64_t BmpFileBytes(PixelSize size);

}  // namespace mobirel::video
