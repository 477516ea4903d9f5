#include "tracking/TrajectoryOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace mobirel::tracking {

namespace {

int Channel(PixelValue value, int shift) {
  return static_cast<int>((value >> shift) & 0xFFu);
}

PixelValue FromBytes(int red, int green, int blue) {
  return static_cast<PixelValue>(red) | (static_cast<PixelValue>(green) << 8) |
         (static_cast<PixelValue>(blue) << 16);
}

int FractionByte(double fraction) {
  return std::clamp(static_cast<int>(std::lround(fraction * 256.0)), 0, 255);
}

// Every pixel of the segment from a to b, both ends included (Bresenham).
template <typename Put>
void Segment(PicturePoint a, PicturePoint b, Put put) {
  const int dx = std::abs(b.x - a.x);
  const int dy = -std::abs(b.y - a.y);
  const int sx = a.x < b.x ? 1 : -1;
  const int sy = a.y < b.y ? 1 : -1;
  int error = dx + dy;
  PicturePoint at = a;
  while (true) {
    put(at);
    if (at == b)
      return;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      at.x += sx;
    }
    if (twice <= dx) {
      error += dx;
      at.y += sy;
    }
  }
}

}  // namespace

PixelValue OverlayColour(PixelValue marker) {
  const int red = Channel(marker, 0);
  const int green = Channel(marker, 8);
  const int blue = Channel(marker, 16);
  const int spread =
      std::max({std::abs(255 - 2 * red), std::abs(255 - 2 * green), std::abs(255 - 2 * blue)});
  if (spread >= 128)
    return FromBytes(255 - red, 255 - green, 255 - blue);
  const double luminance = 0.299 * red + 0.587 * green + 0.114 * blue;
  return luminance < 128.0 ? FromBytes(255, 255, 255) : FromBytes(0, 0, 0);
}

PixelValue ReferencePixel(const ReferenceColour& reference) {
  return FromBytes(FractionByte(reference.red), FractionByte(reference.green),
                   FractionByte(static_cast<double>(reference.blue)));
}

std::vector<PicturePoint> PicturePositions(const Trajectory& trajectory, int originX, int originY) {
  std::vector<PicturePoint> positions;
  positions.reserve(trajectory.size());
  for (const TrackedPoint& point : trajectory)
    positions.push_back({point.position.x - originX, point.position.y - originY});
  return positions;
}

std::vector<PicturePoint> TrajectoryPixels(const std::vector<PicturePoint>& positions, int width,
                                           int height) {
  if (width <= 0 || height <= 0)
    return {};
  std::vector<bool> covered(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  std::vector<PicturePoint> pixels;
  const auto put = [&](PicturePoint at) {
    if (at.x < 0 || at.y < 0 || at.x >= width || at.y >= height)
      return;
    const std::size_t index = static_cast<std::size_t>(at.y) * width + at.x;
    if (!covered[index]) {
      covered[index] = true;
      pixels.push_back(at);
    }
  };
  for (std::size_t i = 0; i + 1 < positions.size(); ++i)
    Segment(positions[i], positions[i + 1], put);
  for (const PicturePoint& at : positions) {
    Segment({at.x - kCrossArm, at.y}, {at.x + kCrossArm, at.y}, put);
    Segment({at.x, at.y - kCrossArm}, {at.x, at.y + kCrossArm}, put);
  }
  return pixels;
}

void DrawTrajectory(std::vector<PixelValue>& pixels, int width, int height,
                    const std::vector<PicturePoint>& positions, PixelValue colour) {
  if (pixels.size() < static_cast<std::size_t>(std::max(width, 0)) * std::max(height, 0))
    return;
  for (const PicturePoint& at : TrajectoryPixels(positions, width, height))
    pixels[static_cast<std::size_t>(at.y) * width + at.x] = colour;
}

}  // namespace mobirel::tracking
