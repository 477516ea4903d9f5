/*
 * Paints the picture, marks and line under the child controls, and tells from memory which colour
 * lies at a point. paintEvent and ShownPixel stack the same layers separately, so a change to the
 * order or content of one must be made in the other; the overlay and the axes are left to
 * paintEvent alone. Qt paints the controls on screen, while ShownPixel reads snapshots of them.
 * Events caught by eventFilter mark a snapshot stale, and the next reading over that control
 * renders it again.
 */
#include "widgets/FrameView.h"

#include <QAbstractSlider>
#include <QChildEvent>
#include <QLineF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <utility>

namespace mobirel {

namespace {

constexpr int kMarkRepaintMs = 16;

PixelValue ToPixelValue(QRgb rgb) {
  // QRgb has blue in its lowest byte and PixelValue has red there: 0xFF112233 becomes 0x00332211.
  return static_cast<PixelValue>(qRed(rgb)) | (static_cast<PixelValue>(qGreen(rgb)) << 8) |
         (static_cast<PixelValue>(qBlue(rgb)) << 16);
}

QRgb FromPixelValue(PixelValue value) {
  // qRgb sets the alpha to 255, so the result can be written straight into the RGB32 picture.
  return qRgb(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
              static_cast<int>((value >> 16) & 0xFF));
}

// A premultiplied pixel laid over an opaque one.
QRgb Over(QRgb top, QRgb below) {
  const int alpha = qAlpha(top);
  if (alpha == 255)
    return top | 0xFF000000u;
  if (alpha == 0)
    return below;
  // The top channel is already scaled by its alpha, so only the lower one is scaled here, and 127
  // rounds to nearest. With alpha 128, 64 over 100 gives 64 + (12700 + 127) / 255 = 114.
  const auto mix = [alpha](int t, int b) {
    return std::min(255, t + (b * (255 - alpha) + 127) / 255);
  };
  return qRgb(mix(qRed(top), qRed(below)), mix(qGreen(top), qGreen(below)),
              mix(qBlue(top), qBlue(below)));
}

// An arrow from `from` to `tip` with its head, and `name` just past the tip, drawn dark
// and wide under a light one so that it shows on any picture.
void DrawArrow(QPainter& painter, QPointF from, QPointF tip, const QString& name) {
  const QLineF shaft(from, tip);
  // So short a shaft gives no usable direction, and a length of 0 would be a divisor below.
  if (shaft.length() < 1.0)
    return;
  constexpr double kHead = 10.0;
  const QPointF along = (tip - from) / shaft.length();
  // `along` turned by a quarter, also of length 1, so the head is 10 pixels long and 10 wide.
  const QPointF across(-along.y(), along.x());
  const QPointF head[] = {tip, tip - along * kHead + across * (kHead / 2),
                          tip - along * kHead - across * (kHead / 2)};
  const QColor light(255, 220, 0);
  // Black at 4 pixels, then yellow at 2, leaves a dark rim of 1 pixel on each side.
  for (const auto& [colour, width] : {std::pair{QColor(Qt::black), 4.0}, std::pair{light, 2.0}}) {
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(colour);
    painter.drawLine(shaft);
    painter.drawPolygon(head, 3);
  }
  const QRectF box(tip + along * 12.0 - QPointF(8, 8), QSizeF(16, 16));
  painter.setPen(Qt::black);
  painter.drawText(box.translated(1, 1), Qt::AlignCenter, name);
  painter.setPen(light);
  painter.drawText(box, Qt::AlignCenter, name);
}

QRgb PixelOf(const QImage& image, int x, int y) {
  // Holds only for images with 32 bits per pixel, and checks no bounds: callers test the
  // coordinates first.
  return reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
}

}  // namespace

FrameView::FrameView(QWidget* parent) : QWidget(parent) {
  // Qt then clears nothing before a paint, so paintEvent has to fill its whole area itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  markTimer_.setSingleShot(true);
  markTimer_.setInterval(kMarkRepaintMs);
  connect(&markTimer_, &QTimer::timeout, this, &FrameView::FlushMarks);
  line_.SetChangeHandler([this] { LineChanged(); });
  LineChanged();
}

FrameView::~FrameView() {
  // The handler captures this view, so it is dropped before the members go. The controls are
  // deleted later still, by QWidget's destructor, when snapshots_ no longer exists; removing the
  // filter keeps their last events away from here.
  line_.SetChangeHandler({});
  for (Snapshot& snapshot : snapshots_) {
    if (snapshot.control)
      snapshot.control->removeEventFilter(this);
  }
}

QColor FrameView::Background() const {
  // The Active group is named outright, so the background keeps its colour when the window loses
  // the focus.
  return palette().color(QPalette::Active, QPalette::Highlight);
}

void FrameView::SetPicture(QImage picture) {
  // PixelOf and Mark address the pixels as QRgb, which needs this format.
  if (!picture.isNull() && picture.format() != QImage::Format_RGB32)
    picture.convertTo(QImage::Format_RGB32);
  picture_ = std::move(picture);
  overlay_ = QImage();
  backgroundMarks_.clear();
  pendingMarks_ = QRect();
  markTimer_.stop();
  // The background marks may lie anywhere, so the whole view is painted again.
  update();
}

void FrameView::SetOverlay(QImage overlaid) {
  // paintEvent cuts the same rectangle out of the overlay as out of the picture, so the sizes must
  // agree.
  if (overlaid.isNull() || overlaid.size() != picture_.size()) {
    overlaid = QImage();
  } else if (overlaid.format() != QImage::Format_RGB32) {
    overlaid.convertTo(QImage::Format_RGB32);
  }
  overlay_ = std::move(overlaid);
  update(picture_.rect());
}

void FrameView::SetAxes(std::optional<AxesShape> axes) {
  if (axes == axes_)
    return;
  axes_ = axes;
  update();
}

PixelValue FrameView::ShownPixel(int x, int y) {
  if (!rect().contains(x, y))
    return kUnreadablePixel;
  QRgb shown = UnderControls(x, y);
  // Controls are laid over one another in the order they were added, which is Qt's default
  // stacking.
  for (Snapshot& snapshot : snapshots_) {
    QWidget* control = snapshot.control;
    // The pointer turns null when the control is deleted. isHidden looks at the control's own
    // state, so controls still count while the window around them is not shown.
    if (control == nullptr || control->isHidden())
      continue;
    const QRect area = control->geometry();
    if (!area.contains(x, y))
      continue;
    if (snapshot.stale)
      TakeSnapshot(snapshot);
    const int u = x - area.x();
    const int v = y - area.y();
    if (u < snapshot.image.width() && v < snapshot.image.height())
      shown = Over(PixelOf(snapshot.image, u, v), shown);
  }
  return ToPixelValue(shown);
}

QRgb FrameView::UnderControls(int x, int y) const {
  QRgb shown;
  // ShownPixel has already refused negative coordinates, so upper limits are enough. A null
  // picture has width 0 and leads to the background.
  if (x < picture_.width() && y < picture_.height()) {
    shown = PixelOf(picture_, x, y);
  } else {
    const auto mark = backgroundMarks_.find(MarkKey(x, y));
    shown = mark != backgroundMarks_.end() ? mark->second : Background().rgb();
  }
  if (line_.Visible()) {
    const int u = x - lineOrigin_.x();
    const int v = y - lineOrigin_.y();
    if (u >= 0 && v >= 0 && u < lineImage_.width() && v < lineImage_.height())
      shown = Over(PixelOf(lineImage_, u, v), shown);
  }
  return shown;
}

void FrameView::Mark(int x, int y, PixelValue colour) {
  if (!rect().contains(x, y))
    return;
  const QRgb rgb = FromPixelValue(colour);
  // A mark on the picture becomes part of it. scanLine detaches a shared image first, so copies
  // taken earlier keep their pixels.
  if (x < picture_.width() && y < picture_.height())
    reinterpret_cast<QRgb*>(picture_.scanLine(y))[x] = rgb;
  else
    backgroundMarks_[MarkKey(x, y)] = rgb;
  // The marks share one bounding rectangle: (10, 10) and (50, 30) repaint 41 by 21 pixels.
  pendingMarks_ |= QRect(x, y, 1, 1);
  // A running timer is not restarted, or a steady flow of marks would put the repaint off without
  // end.
  if (!markTimer_.isActive())
    markTimer_.start();
}

void FrameView::FlushMarks() {
  if (!pendingMarks_.isEmpty())
    update(pendingMarks_);
  pendingMarks_ = QRect();
}

void FrameView::MarkControlsStale() {
  for (Snapshot& snapshot : snapshots_)
    snapshot.stale = true;
}

void FrameView::TakeSnapshot(Snapshot& snapshot) {
  QWidget& control = *snapshot.control;
  // Rendered the way the control shows over the view: a control that fills no background
  // lets the picture through where it draws nothing.
  QImage image(control.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QWidget::RenderFlags flags = QWidget::DrawChildren;
  if (control.autoFillBackground())
    flags |= QWidget::DrawWindowBackground;
  // render sends the control a paint event that passes through eventFilter; the flag tells it from
  // a real repaint.
  snapshotting_ = true;
  control.render(&image, QPoint(), QRegion(), flags);
  snapshotting_ = false;
  snapshot.image = std::move(image);
  snapshot.stale = false;
}

void FrameView::LineChanged() {
  // The line's old place, repainted together with the new one so that a moved or hidden line is
  // erased.
  const QRect before =
      line_.Visible() || !lineImage_.isNull() ? QRect(lineOrigin_, lineImage_.size()) : QRect();
  const QPointF end1 = line_.End1Pixels();
  const QPointF end2 = line_.End2Pixels();
  // The margin of 4 holds the pen's half width and round ends, and keeps an upright or level line
  // from giving an empty image. The default ends, (176, 104) and (176, 232) in pixels, give an
  // image of 8 by 136.
  const QRect area = QRectF(end1, end2).normalized().adjusted(-4, -4, 4, 4).toAlignedRect();
  QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    // The inner block ends the painter before the image is moved away.
    QPainter painter(&image);
    // Without smoothing, a pixel of the line is either the full colour or transparent, so readings
    // meet no blended shades.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(LineShape::Colour(), LineShape::kWidthPixels, Qt::SolidLine, Qt::RoundCap));
    painter.translate(-area.topLeft());
    painter.drawLine(end1, end2);
  }
  lineImage_ = std::move(image);
  lineOrigin_ = area.topLeft();
  update(before | area);
}

void FrameView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect area = event->rect();
  painter.fillRect(area, Background());
  const QRect pictured = area & picture_.rect();
  if (!pictured.isEmpty())
    painter.drawImage(pictured.topLeft(), overlay_.isNull() ? picture_ : overlay_, pictured);
  for (const auto& [key, rgb] : backgroundMarks_) {
    // Undoes MarkKey: x is in the low 32 bits and y in the high ones, so 0x0000000200000005 is (5,
    // 2).
    const QPoint at(static_cast<int>(static_cast<std::uint32_t>(key)),
                    static_cast<int>(static_cast<std::uint32_t>(key >> 32)));
    if (area.contains(at))
      painter.fillRect(QRect(at, QSize(1, 1)), QColor(rgb));
  }
  if (line_.Visible())
    painter.drawImage(lineOrigin_, lineImage_);
  if (axes_) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    DrawArrow(painter, axes_->origin, axes_->xTip, QStringLiteral("x"));
    DrawArrow(painter, axes_->origin, axes_->yTip, QStringLiteral("y"));
    painter.setPen(QPen(Qt::black, 1.0));
    painter.setBrush(QColor(255, 220, 0));
    painter.drawEllipse(axes_->origin, 4.0, 4.0);
  }
}

void FrameView::mousePressEvent(QMouseEvent* event) {
  // Presses that a control passed on (a label ignores them) are not presses on the frame.
  if (childAt(event->position().toPoint()) != nullptr) {
    event->ignore();
    return;
  }
  event->accept();
  if (press_)
    press_(event->position());
}

// QWidget's own version calls mousePressEvent, which would report a second press.
void FrameView::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double click is not a new press on the frame.
  event->accept();
}

void FrameView::childEvent(QChildEvent* event) {
  QWidget::childEvent(event);
  // A child may arrive while its constructor is still running, so only its QWidget side can be
  // relied on here.
  if (event->added() && event->child()->isWidgetType()) {
    auto* control = static_cast<QWidget*>(event->child());
    control->installEventFilter(this);
    snapshots_.push_back({control, {}, true});
    if (auto* slider = qobject_cast<QAbstractSlider*>(control)) {
      // A slider repaints some time after its value changes. Marking at once keeps a reading in
      // between from using the old look.
      connect(slider, &QAbstractSlider::valueChanged, this, &FrameView::MarkControlsStale);
      connect(slider, &QAbstractSlider::rangeChanged, this, &FrameView::MarkControlsStale);
    }
  } else if (event->removed()) {
    // A control being destroyed may already have cleared its pointer, so null entries are erased
    // as well.
    std::erase_if(snapshots_, [&](const Snapshot& s) {
      return s.control == nullptr || s.control == event->child();
    });
  }
}

bool FrameView::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Paint:
      if (snapshotting_)
        break;
      [[fallthrough]];
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::EnabledChange:
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::FontChange:
      for (Snapshot& snapshot : snapshots_) {
        if (snapshot.control == watched)
          snapshot.stale = true;
      }
      break;
    default:
      break;
  }
  // The filter only watches: the event still goes on to the control.
  return QWidget::eventFilter(watched, event);
}

}  // namespace mobirel
