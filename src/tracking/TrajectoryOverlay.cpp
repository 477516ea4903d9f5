/*
 * Turns a trajectory into coloured pixels over a picture and picks the colours that keep it
 * visible. Rows are shifted into picture coordinates, rasterised as lines and crosses clipped to
 * the picture, and listed with a colour each. Crosses of doubtful positions come later in that
 * list, so they win where they overlap the rest when it is written in order. Colours are packed
 * with red in the lowest byte, then green, then blue.
 */
#include "tracking/TrajectoryOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "tracking/FrameTracker.h"

namespace mobirel::tracking {

namespace {

int Channel(PixelValue value, int shift) {
  return static_cast<int>((value >> shift) & 0xFFu);
}

PixelValue FromBytes(int red, int green, int blue) {
  return static_cast<PixelValue>(red) | (static_cast<PixelValue>(green) << 8) |
         (static_cast<PixelValue>(blue) << 16);
}

// Scaling by 256 makes 0.5 into 128; 1.0 would give 256, which the clamp brings back to 255.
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
  // dy is zero or negative, so this one error term serves every direction. From (0,0) to (3,1) it
  // starts at 3 - 1 = 2, and the pixels are (0,0), (1,0), (2,1), (3,1).
  int error = dx + dy;
  // Pixels of the drawing, not positions: they carry no mark.
  PicturePoint at{a.x, a.y};
  while (true) {
    put(at);
    // Tested after the pixel is put, so a segment whose ends coincide still gives one pixel.
    if (at.x == b.x && at.y == b.y)
      return;
    // Both tests below use this same value, taken before either step, so one round can move
    // diagonally.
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
  // The largest channel difference between the marker and its complement. A channel of 200 becomes
  // 55, a difference of 145, which is enough; a grey of 150 becomes 105, only 45 apart, so black
  // or white is used instead, here black.
  const int spread =
      std::max({std::abs(255 - 2 * red), std::abs(255 - 2 * green), std::abs(255 - 2 * blue)});
  if (spread >= 128)
    return FromBytes(255 - red, 255 - green, 255 - blue);
  const double luminance = 0.299 * red + 0.587 * green + 0.114 * blue;
  return luminance < 128.0 ? FromBytes(255, 255, 255) : FromBytes(0, 0, 0);
}

namespace {

// The added points' own colours, bright and saturated so that they read on a wall, a
// floor or a photograph, and apart from red (point 1's marks) and from cyan (the usual
// overlay of a red marker): amber, chartreuse and pink.
constexpr PixelValue kAddedPointColours[] = {0x0000AAFFu, 0x0000FF70u, 0x00C040FFu};
constexpr int kAddedPoints = static_cast<int>(std::size(kAddedPointColours));

PixelValue AddedPointColour(int point) {
  // Needs point >= 1, which both callers ensure, as a smaller one could index before the array.
  // The colours repeat: point 4 has that of point 1.
  return kAddedPointColours[static_cast<std::size_t>((point - 1) % kAddedPoints)];
}

}  // namespace

PixelValue PointOverlayColour(int point, PixelValue marker) {
  return point <= 0 ? OverlayColour(marker) : AddedPointColour(point);
}

PixelValue PointMarkColour(int point) {
  return point <= 0 ? kMarkColour : AddedPointColour(point);
}

PixelValue ReferencePixel(const ReferenceColour& reference) {
  return FromBytes(FractionByte(reference.red), FractionByte(reference.green),
                   FractionByte(static_cast<double>(reference.blue)));
}

std::vector<PicturePoint> PicturePositions(const Trajectory& trajectory, int originX, int originY) {
  std::vector<PicturePoint> positions;
  positions.reserve(trajectory.size());
  for (const TrackedPoint& point : trajectory)
    positions.push_back({point.position.x - originX, point.position.y - originY, point.doubtful});
  return positions;
}

std::vector<PicturePoint> TrajectoryPixels(const std::vector<PicturePoint>& positions, int width,
                                           int height) {
  if (width <= 0 || height <= 0)
    return {};
  // One flag per pixel, row by row, so that a pixel shared by lines and crosses is listed once,
  // where it was first reached.
  std::vector<bool> covered(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  std::vector<PicturePoint> pixels;
  const auto put = [&](PicturePoint at) {
    // Clipping is done pixel by pixel, so a segment that leaves the picture keeps its visible
    // part, though its whole length is walked.
    if (at.x < 0 || at.y < 0 || at.x >= width || at.y >= height)
      return;
    const std::size_t index = static_cast<std::size_t>(at.y) * width + at.x;
    if (!covered[index]) {
      covered[index] = true;
      pixels.push_back(at);
    }
  };
  // Written as i + 1 < size because size - 1 would wrap round for an empty list.
  for (std::size_t i = 0; i + 1 < positions.size(); ++i)
    Segment(positions[i], positions[i + 1], put);
  for (const PicturePoint& at : positions) {
    Segment({at.x - kCrossArm, at.y}, {at.x + kCrossArm, at.y}, put);
    Segment({at.x, at.y - kCrossArm}, {at.x, at.y + kCrossArm}, put);
  }
  return pixels;
}

std::vector<PicturePoint> DoubtfulCrossPixels(const std::vector<PicturePoint>& positions, int width,
                                              int height) {
  std::vector<PicturePoint> doubtful;
  for (const PicturePoint& at : positions)
    if (at.doubtful)
      doubtful.push_back({at.x, at.y});
  if (doubtful.empty())
    return {};
  // A cross alone: no line between crosses.
  std::vector<PicturePoint> pixels;
  for (const PicturePoint& at : doubtful)
    for (const PicturePoint& p : TrajectoryPixels({at}, width, height))
      pixels.push_back(p);
  // Crosses close together share pixels; sorting by row, then column, puts duplicates side by
  // side, as std::unique removes only neighbours.
  std::sort(pixels.begin(), pixels.end(), [](const PicturePoint& a, const PicturePoint& b) {
    return a.y != b.y ? a.y < b.y : a.x < b.x;
  });
  pixels.erase(std::unique(pixels.begin(), pixels.end()), pixels.end());
  return pixels;
}

PixelValue DoubtfulColour(PixelValue trajectory) {
  const auto distance = [](PixelValue a, PixelValue b) {
    return std::max({std::abs(Channel(a, 0) - Channel(b, 0)),
                     std::abs(Channel(a, 8) - Channel(b, 8)),
                     std::abs(Channel(a, 16) - Channel(b, 16))});
  };
  // The complement counts too, since OverlayColour often makes the trajectory the complement of
  // the marker, whose own colour then lies beneath.
  const PixelValue complement = FromBytes(
      255 - Channel(trajectory, 0), 255 - Channel(trajectory, 8), 255 - Channel(trajectory, 16));
  const PixelValue candidates[] = {FromBytes(255, 255, 0), FromBytes(255, 0, 255),
                                   FromBytes(0, 255, 255), FromBytes(255, 255, 255)};
  PixelValue best = candidates[0];
  int bestDistance = -1;
  for (const PixelValue candidate : candidates) {
    // A candidate is worth its distance to the closer of the two. For a yellow trajectory, yellow
    // scores 0 and magenta 255 against both yellow and blue, so magenta wins; on a tie the earlier
    // candidate stays.
    const int d = std::min(distance(candidate, trajectory), distance(candidate, complement));
    if (d > bestDistance) {
      best = candidate;
      bestDistance = d;
    }
  }
  return best;
}

std::vector<DrawnPixel> TrajectoryDrawing(const std::vector<PicturePoint>& positions, int width,
                                          int height, PixelValue colour) {
  std::vector<DrawnPixel> drawn;
  for (const PicturePoint& at : TrajectoryPixels(positions, width, height))
    drawn.push_back({at, colour});
  const PixelValue doubtful = DoubtfulColour(colour);
  for (const PicturePoint& at : DoubtfulCrossPixels(positions, width, height))
    drawn.push_back({at, doubtful});
  return drawn;
}

void DrawTrajectory(std::vector<PixelValue>& pixels, int width, int height,
                    const std::vector<PicturePoint>& positions, PixelValue colour) {
  // A buffer too small for the picture is left untouched; negative sizes count as 0 so that the
  // product cannot wrap to a huge number.
  if (pixels.size() < static_cast<std::size_t>(std::max(width, 0)) * std::max(height, 0))
    return;
  // The indices need no check here, as the pixels were already clipped to this width and height.
  for (const DrawnPixel& p : TrajectoryDrawing(positions, width, height, colour))
    pixels[static_cast<std::size_t>(p.at.y) * width + p.at.x] = p.colour;
}

}  // namespace mobirel::tracking
