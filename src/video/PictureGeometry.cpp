#include "video/PictureGeometry.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavutil/display.h>
}

namespace mobirel::video {

DisplayOrientation OrientationFromDisplayMatrix(const std::int32_t* matrix) {
  if (matrix == nullptr)
    return {};
  // The upper-left 2x2 block holds the rotation and the flips (16.16 fixed point).
  const double a = matrix[0], b = matrix[1], c = matrix[3], d = matrix[4];
  const double determinant = a * d - b * c;
  if (determinant == 0)
    return {};
  DisplayOrientation orientation;
  orientation.mirrored = determinant < 0;
  // A flip after the rotation negates the matrix's first column; undoing it leaves the
  // rotation alone for av_display_rotation_get.
  std::int32_t unflipped[9];
  std::copy(matrix, matrix + 9, unflipped);
  if (orientation.mirrored) {
    unflipped[0] = -unflipped[0];
    unflipped[3] = -unflipped[3];
    unflipped[6] = -unflipped[6];
  }
  const double counterClockwise = av_display_rotation_get(unflipped);
  if (std::isnan(counterClockwise))
    return {};
  const long quarters = std::lround(-counterClockwise / 90.0);
  orientation.rotation = int(((quarters % 4) + 4) % 4) * 90;
  return orientation;
}

PixelSize UprightSize(PixelSize stored, DisplayOrientation orientation) {
  if (orientation.rotation == 90 || orientation.rotation == 270)
    return {stored.height, stored.width};
  return stored;
}

PixelSize FittedSize(PixelSize picture, PixelSize box) {
  if (picture.width <= 0 || picture.height <= 0 || box.width <= 0 || box.height <= 0)
    return picture;
  if (picture.width <= box.width && picture.height <= box.height)
    return picture;
  const std::int64_t w = picture.width, h = picture.height;
  const std::int64_t boxW = box.width, boxH = box.height;
  // The side that meets the box first takes the box's size; the other one is rounded to
  // the nearest pixel, which keeps it inside the box.
  if (w * boxH >= h * boxW)
    return {box.width, int(std::max<std::int64_t>(1, (2 * h * boxW + w) / (2 * w)))};
  return {int(std::max<std::int64_t>(1, (2 * w * boxH + h) / (2 * h))), box.height};
}

std::uint64_t BmpFileBytes(PixelSize size) {
  if (size.width <= 0 || size.height <= 0)
    return 54;
  const std::uint64_t stride = (std::uint64_t(size.width) * 3 + 3) & ~std::uint64_t(3);
  return 54 + stride * std::uint64_t(size.height);
}

}  // namespace mobirel::video
