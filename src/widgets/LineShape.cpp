/*
 * Keeps the line's ends and visibility and calls the change handler after each write, even one
 * that alters nothing, except that SetVisible skips an unchanged value.
 */
#include "widgets/LineShape.h"

namespace mobirel {

void LineShape::SetX1(double vX1) {
  x1_ = vX1;
  Changed();
}

void LineShape::SetY1(double vY1) {
  y1_ = vY1;
  Changed();
}

void LineShape::SetX2(double vX2) {
  x2_ = vX2;
  Changed();
}

void LineShape::SetY2(double vY2) {
  y2_ = vY2;
  Changed();
}

void LineShape::SetEnds(QPointF vEnd1, QPointF vEnd2) {
  x1_ = vEnd1.x();
  y1_ = vEnd1.y();
  x2_ = vEnd2.x();
  y2_ = vEnd2.y();
  // One call for all four values, so the view never draws a half-moved line.
  Changed();
}

void LineShape::SetVisible(bool visible) {
  if (visible_ == visible)
    return;
  visible_ = visible;
  Changed();
}

void LineShape::Changed() {
  if (changed_)
    changed_();
}

}  // namespace mobirel
