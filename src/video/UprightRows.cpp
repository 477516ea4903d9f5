/*
 * Copies a stored 24-bit picture into a bottom-up bitmap while turning and flipping it. Each
 * target row is one straight walk through the source: the rotation sets its first byte and its
 * step, and mirroring walks it from the other end.
 */
#include "video/UprightRows.h"

#include <cstring>

namespace mobirel::video {

void WriteUprightRows(const std::uint8_t* source, std::size_t sourceStride, PixelSize stored,
                      DisplayOrientation orientation, std::uint8_t* target,
                      std::size_t targetStride) {
  const PixelSize upright = UprightSize(stored, orientation);
  const int w = stored.width, h = stored.height;
  const std::size_t rowBytes = std::size_t(upright.width) * 3;
  // Where upright pixel (X, Y) lies in the source: at origin(Y) + X * step.
  for (int y = 0; y < upright.height; ++y) {
    std::uint8_t* row = target + targetStride * std::size_t(upright.height - 1 - y);
    std::ptrdiff_t origin = 0;
    std::ptrdiff_t step = 0;
    const auto at = [sourceStride](int x, int sy) {
      return std::ptrdiff_t(sy) * std::ptrdiff_t(sourceStride) + std::ptrdiff_t(x) * 3;
    };
    // With w = 4, h = 2 and rotation 90, row y = 1 starts at stored pixel (1, 1) and steps one
    // source row up, to (1, 0).
    switch (orientation.rotation) {
      case 90:
        origin = at(y, h - 1);
        step = -std::ptrdiff_t(sourceStride);
        break;
      case 180:
        origin = at(w - 1, h - 1 - y);
        step = -3;
        break;
      case 270:
        origin = at(w - 1 - y, 0);
        step = std::ptrdiff_t(sourceStride);
        break;
      default:
        origin = at(0, y);
        step = 3;
        break;
    }
    if (orientation.mirrored) {
      origin += step * std::ptrdiff_t(upright.width - 1);
      step = -step;
    }
    // A mirrored 180 comes here too, its step of -3 having just become 3.
    if (step == 3) {
      std::memcpy(row, source + origin, rowBytes);
    } else {
      const std::uint8_t* from = source + origin;
      for (int x = 0; x < upright.width; ++x, from += step) {
        row[3 * x] = from[0];
        row[3 * x + 1] = from[1];
        row[3 * x + 2] = from[2];
      }
    }
    // targetStride must be at least rowBytes, or this unsigned difference wraps.
    std::memset(row + rowBytes, 0, targetStride - rowBytes);
  }
}

}  // namespace mobirel::video
