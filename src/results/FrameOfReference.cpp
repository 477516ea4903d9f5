/*
 * Converts picture pixels, whose y grows downward, into metres along the user's axes, and back to
 * a height. FrameOf settles origin, y sense and tilt once; the other functions only read that
 * value. Positions are measured as right and up from the origin, turned by the tilt, then flipped
 * if y points down, and the height coefficients undo the same steps, so both must change together.
 */
#include "results/FrameOfReference.h"

#include <QLocale>
#include <cmath>
#include <numbers>

#include "core/NumberText.h"

namespace mobirel::results {

namespace {

double Radians(double degrees) {
  return degrees * std::numbers::pi / 180.0;
}

// The sine and cosine of the tilt, exact for no tilt so that an untilted frame keeps the
// plain differences of pixels.
struct Turn {
  double sin = 0.0;
  double cos = 1.0;
};

Turn TurnOf(const FrameOfReference& frame) {
  // Skipping the trigonometry keeps the coefficients at exactly 0 and 1, which HeightFormOf
  // compares against.
  if (frame.xAxisDegrees == 0.0)
    return {};
  const double angle = Radians(frame.xAxisDegrees);
  return {std::sin(angle), std::cos(angle)};
}

// The locale is fixed, so the note has decimal commas whatever the system's settings.
QString French(double value) {
  return DisplayNumber(value, 15, QLocale(QLocale::French, QLocale::France));
}

}  // namespace

FrameOfReference FrameOf(const ReferenceFrame& chosen) {
  FrameOfReference frame;
  if (chosen.origin)
    frame.origin = PictureOf(*chosen.origin);
  frame.yUp = chosen.yUp;
  if (chosen.xAxisPoint) {
    // Without an origin the tilt is measured from the top-left corner, the same fallback ToFrame
    // uses.
    const PicturePoint from = frame.origin.value_or(PicturePoint{});
    frame.xAxisDegrees = XAxisDegreesThrough(from, PictureOf(*chosen.xAxisPoint)).value_or(0.0);
  }
  return frame;
}

bool IsScreenFrame(const FrameOfReference& frame) {
  // An origin placed at (0, 0) still makes the frame a chosen one, although its numbers match the
  // screen's.
  return !frame.origin && !frame.yUp && frame.xAxisDegrees == 0.0;
}

std::optional<double> XAxisDegreesThrough(PicturePoint origin, PicturePoint onAxis) {
  const double right = onAxis.x - origin.x;
  // Reversed because picture y grows downward: from (100, 100) through (200, 0) both differences
  // are 100, an angle of +45°.
  const double up = origin.y - onAxis.y;
  // atan2(0, 0) would return 0 and pass for a real, untilted direction.
  if (right == 0.0 && up == 0.0)
    return std::nullopt;
  const double degrees = std::atan2(up, right) * 180.0 / std::numbers::pi;
  // atan2 gives [-180, 180]; a leftward axis is said as +180.
  return degrees == -180.0 ? 180.0 : degrees;
}

FramePosition ToFrame(const FrameOfReference& frame, PicturePoint p, double pixelsPerMetre) {
  if (IsScreenFrame(frame))
    return {p.x / pixelsPerMetre, p.y / pixelsPerMetre};
  const PicturePoint origin = frame.origin.value_or(PicturePoint{});
  const double right = p.x - origin.x;
  const double up = origin.y - p.y;
  const Turn turn = TurnOf(frame);
  double alongX = right;
  double alongUp = up;
  if (frame.xAxisDegrees != 0.0) {
    // Projects the offset on the turned axes. At 90° +x points up the picture, so a point 10
    // pixels above the origin gets alongX 10 and alongUp about 0.
    alongX = right * turn.cos + up * turn.sin;
    alongUp = up * turn.cos - right * turn.sin;
  }
  // y down is the upward axis reversed: for no tilt, the plain pixel difference.
  const double alongY =
      frame.yUp ? alongUp : (frame.xAxisDegrees == 0.0 ? p.y - origin.y : -alongUp);
  return {alongX / pixelsPerMetre, alongY / pixelsPerMetre};
}

double HeightAboveOrigin(const FrameOfReference& frame, PicturePoint p, double pixelsPerMetre) {
  const double originY = frame.origin ? frame.origin->y : 0.0;
  return (originY - p.y) / pixelsPerMetre;
}

HeightCoefficients HeightCoefficientsOf(const FrameOfReference& frame) {
  const Turn turn = TurnOf(frame);
  // The inverse turn: up = alongX · sin + alongUp · cos. With y down the stored y is -alongUp,
  // hence the negated cosine.
  return {turn.sin, frame.yUp ? turn.cos : -turn.cos};
}

double HeightOfFramePosition(const FrameOfReference& frame, FramePosition position) {
  const HeightCoefficients k = HeightCoefficientsOf(frame);
  return position.x * k.ofX + position.y * k.ofY;
}

QString FrameNoteText(const FrameOfReference& frame) {
  if (IsScreenFrame(frame))
    return {};
  const PicturePoint origin = frame.origin.value_or(PicturePoint{});
  QString text =
      QStringLiteral("Repère : origine (%1 ; %2) px, %3")
          .arg(French(origin.x), French(origin.y),
               frame.yUp ? QStringLiteral("y vers le haut") : QStringLiteral("y vers le bas"));
  if (frame.xAxisDegrees != 0.0)
    text += QStringLiteral(", axe x incliné de %1°")
                .arg(French(std::round(frame.xAxisDegrees * 10.0) / 10.0));
  return text;
}

}  // namespace mobirel::results
