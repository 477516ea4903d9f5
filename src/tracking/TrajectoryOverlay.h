#pragma once

#include <cstdint>
#include <vector>

#include "core/ColourModel.h"
#include "core/Measurement.h"
#include "core/Screen.h"

namespace mobirel::tracking {

// A pixel of a frame picture: origin at the picture's top-left pixel, x right, y down.
struct PicturePoint {
  int x = 0;
  int y = 0;
  // A position the tracker marked doubtful: its cross is drawn in another colour.
  bool doubtful = false;
  friend bool operator==(const PicturePoint&, const PicturePoint&) = default;
};

// Half the width of the cross drawn at each found position: arms of 3 pixels each side.
inline constexpr int kCrossArm = 3;

// The colour the trajectory is drawn in over a marker of `marker`'s colour: the
// complementary colour (255 minus each byte) when it differs from the marker by at least
// 128 in some channel; otherwise, for markers near mid-grey whose complement is grey too,
// white over a dark marker and black over a light one (luminance 0.299 R + 0.587 G +
// 0.114 B below 128 counts as dark).
[[nodiscard]] PixelValue OverlayColour(PixelValue marker);

// The colour marker `point` (0 for point 1) is drawn in: OverlayColour(marker) for point
// 1, as ever; a fixed colour of its own for each added point, so that two markers of
// one hue still show apart: amber (255, 170, 0) for point 2, chartreuse (112, 255, 0) for
// point 3, pink (255, 64, 192) for point 4. They differ by at least 128 in some channel
// from one another, from point 1's red marks and from cyan, a red marker's overlay.
[[nodiscard]] PixelValue PointOverlayColour(int point, PixelValue marker);

// The colour marker `point`'s measure marks its pixels with: kMarkColour for point 1, the
// added point's own colour (as its overlay's) for the others.
[[nodiscard]] PixelValue PointMarkColour(int point);

// The colour of the crosses at doubtful positions, drawn with a trajectory of colour
// `trajectory`: of yellow, magenta, cyan and white, the one that differs most (in its
// closest channel) from both that colour and its complement, the marker's colour for
// most markers (OverlayColour), so that it tells from either at a glance.
[[nodiscard]] PixelValue DoubtfulColour(PixelValue trajectory);

// The marker's colour as bytes: each fraction of the reference times 256, at most 255.
[[nodiscard]] PixelValue ReferencePixel(const ReferenceColour& reference);

// The found positions, given in screen coordinates, in the coordinates of a picture whose
// top-left pixel lies at (originX, originY), doubtful ones marked so.
[[nodiscard]] std::vector<PicturePoint> PicturePositions(const Trajectory& trajectory, int originX,
                                                         int originY);

// The pixels of a width x height picture the trajectory covers: a cross at each position
// and a one-pixel line from each position to the next, in order. Pixels off the picture
// are left out; each covered pixel is listed once.
[[nodiscard]] std::vector<PicturePoint> TrajectoryPixels(const std::vector<PicturePoint>& positions,
                                                         int width, int height);

// The pixels of the crosses at the doubtful positions alone, each listed once.
[[nodiscard]] std::vector<PicturePoint> DoubtfulCrossPixels(
    const std::vector<PicturePoint>& positions, int width, int height);

// A pixel of the drawn trajectory and its colour.
struct DrawnPixel {
  PicturePoint at;
  PixelValue colour = 0;
};

// What a trajectory drawn in `colour` paints: TrajectoryPixels in that colour, then the
// crosses of doubtful positions over them in DoubtfulColour(colour).
[[nodiscard]] std::vector<DrawnPixel> TrajectoryDrawing(const std::vector<PicturePoint>& positions,
                                                        int width, int height, PixelValue colour);

// Paints TrajectoryDrawing on a picture held row by row as width x height values (the
// form the batch analysis keeps its frame in).
void DrawTrajectory(std::vector<PixelValue>& pixels, int width, int height,
                    const std::vector<PicturePoint>& positions, PixelValue colour);

}  // namespace mobirel::tracking
