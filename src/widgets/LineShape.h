#pragma once

#include <QColor>
#include <QPointF>
#include <functional>

namespace mobirel {

// A straight line drawn over the main window's picture: two ends in the window's points
// (1 point = 4/3 pixel), pure green, 3 pixels wide. It holds only its properties; the view
// that shows it is told of every change through the change handler.
class LineShape {
 public:
  static constexpr int kWidthPixels = 3;
  static QColor Colour() { return QColor(0, 255, 0); }
  // Pixels per point of the main window's coordinate unit.
  static constexpr double kPixelsPerPoint = 4.0 / 3.0;

  double X1() const { return x1_; }
  double Y1() const { return y1_; }
  double X2() const { return x2_; }
  double Y2() const { return y2_; }
  void SetX1(double vX1);
  void SetY1(double vY1);
  void SetX2(double vX2);
  void SetY2(double vY2);
  void SetEnds(QPointF vEnd1, QPointF vEnd2);

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);

  // The ends converted to the view's pixels.
  QPointF End1Pixels() const { return QPointF(x1_, y1_) * kPixelsPerPoint; }
  QPointF End2Pixels() const { return QPointF(x2_, y2_) * kPixelsPerPoint; }

  void SetChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

 private:
  void Changed();

  double x1_ = 132;
  double y1_ = 78;
  double x2_ = 132;
  double y2_ = 174;
  bool visible_ = false;
  std::function<void()> changed_;
};

}  // namespace mobirel
