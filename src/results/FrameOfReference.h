#pragma once

#include <QString>
#include <optional>

#include "core/Points.h"
#include "core/ReferenceFrame.h"

namespace mobirel::results {

// A place on the picture in pixels: x to the right, y down from the top-left corner.
struct PicturePoint {
  double x = 0.0;
  double y = 0.0;
  friend bool operator==(const PicturePoint&, const PicturePoint&) = default;
};

// A tracked position as a picture point.
[[nodiscard]] inline PicturePoint PictureOf(PixelPoint point) {
  return {static_cast<double>(point.x), static_cast<double>(point.y)};
}

// A position in metres in the class's frame of reference.
struct FramePosition {
  double x = 0.0;
  double y = 0.0;
};

// The frame of reference the metre columns are given in. The default is the screen's
// frame: origin at the picture's top-left corner, y pointing down, x along the rows.
struct FrameOfReference {
  // The origin in picture pixels; empty for the picture's top-left corner.
  std::optional<PicturePoint> origin;
  // y points up the picture (a left-handed turn of +x on the screen) instead of down.
  bool yUp = false;
  // The +x axis's angle in degrees from the picture's rightward horizontal, positive when
  // the axis rises on the screen (counter-clockwise as the user sees it), in (-180, 180].
  double xAxisDegrees = 0.0;
};

// The frame the user chose, as the results compute with it: the origin as a picture point,
// the tilt of the axis from the origin (or the top-left corner) through the x axis's point;
// no tilt when that point coincides with the origin.
[[nodiscard]] FrameOfReference FrameOf(const ReferenceFrame& chosen);

// Whether `frame` is the screen's own: no origin, y down, no tilt.
[[nodiscard]] bool IsScreenFrame(const FrameOfReference& frame);

// The angle XAxisDegrees takes when +x points from `origin` through `onAxis`; empty when
// the two coincide (no direction).
[[nodiscard]] std::optional<double> XAxisDegreesThrough(PicturePoint origin, PicturePoint onAxis);

// The position of picture point `p` in `frame`, in metres at `pixelsPerMetre`: its
// components along the frame's x and y axes from the frame's origin. In the screen's
// frame this is exactly (p.x / pixelsPerMetre, p.y / pixelsPerMetre), the numbers the
// metre columns have always held.
[[nodiscard]] FramePosition ToFrame(const FrameOfReference& frame, PicturePoint p,
                                    double pixelsPerMetre);

// The height of `p` above the frame's origin along the picture's upward vertical, in
// metres, whatever the axes' tilt and y's sense: the h of a potential energy m·g·h.
[[nodiscard]] double HeightAboveOrigin(const FrameOfReference& frame, PicturePoint p,
                                       double pixelsPerMetre);

// Of a position already in the frame (metres along its axes), the same height:
// x·sin(angle) + y·cos(angle), y taken upward. What the sheet's height formula computes.
[[nodiscard]] double HeightOfFramePosition(const FrameOfReference& frame, FramePosition position);

// The coefficients of x and y in HeightOfFramePosition, as the sheet's formula uses them.
struct HeightCoefficients {
  double ofX = 0.0;
  double ofY = 0.0;
};
[[nodiscard]] HeightCoefficients HeightCoefficientsOf(const FrameOfReference& frame);

// The note's words for the frame, in French with decimal commas:
// "Repère : origine (120 ; 40) px, y vers le haut, axe x incliné de 12,5°"; the origin
// is (0 ; 0) when none is placed, the tilt is said only when there is one, to a tenth of
// a degree. Empty for the screen's frame, whose numbers need no saying.
[[nodiscard]] QString FrameNoteText(const FrameOfReference& frame);

}  // namespace mobirel::results
