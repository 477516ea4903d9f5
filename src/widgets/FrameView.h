#pragma once

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/Screen.h"
#include "widgets/LineShape.h"

namespace mobirel {

// The frame of reference's axes as the view draws them, in its own pixels: the origin and
// the tips of the +x and +y arrows.
struct AxesShape {
  QPointF origin;
  QPointF xTip;
  QPointF yTip;
  friend bool operator==(const AxesShape&, const AxesShape&) = default;
};

// The main window's client area. It shows the frame picture one image pixel per screen
// pixel from its top-left corner over the highlight colour, the marks painted on it, the
// line and, as its children, the controls lying over the picture. It can tell from memory
// what it shows at any of its points, so reading the screen there never needs a grab:
// the controls are kept as small snapshots, taken again after they repaint.
class FrameView final : public QWidget {
  Q_OBJECT

 public:
  explicit FrameView(QWidget* parent = nullptr);
  ~FrameView() override;

  // Replaces the picture and wipes every mark; a null image leaves the background alone.
  // The picture is kept in a 32-bit format.
  void SetPicture(QImage picture);
  bool HasPicture() const { return !picture_.isNull(); }
  const QImage& Picture() const { return picture_; }
  QColor Background() const;

  // Shows `overlaid` (the picture with something drawn over it, same size) in place of
  // the picture until the picture is next replaced. Only the painting changes: what the
  // view says it shows (ShownPixel) stays the picture and its marks, so no reading of the
  // screen ever sees the overlay. A null image, or one of another size, shows none.
  void SetOverlay(QImage overlaid);
  // The overlay being shown; null when none is.
  const QImage& Overlay() const { return overlay_; }

  LineShape& Line() { return line_; }

  // Draws `axes` over everything the view shows, whatever the picture, until they are set
  // again; none when empty. Like the overlay they are only painted: no reading of the
  // screen ever sees them.
  void SetAxes(std::optional<AxesShape> axes);
  [[nodiscard]] const std::optional<AxesShape>& Axes() const { return axes_; }

  // What the view shows at (x, y) of its own coordinates, as 0x00BBGGRR;
  // kUnreadablePixel outside the view.
  [[nodiscard]] PixelValue ShownPixel(int x, int y);
  // Paints a mark of that colour at (x, y); it stays until the picture is replaced.
  // Repaints of marks are gathered and made once per ~16 ms, not once per mark.
  void Mark(int x, int y, PixelValue colour);
  // Takes the controls' snapshots again before they are next read.
  void MarkControlsStale();

  // Receives every mouse press on the view itself (not on its controls), in pixels.
  void SetPressHandler(std::function<void(QPointF)> handler) { press_ = std::move(handler); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void childEvent(QChildEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Snapshot {
    QPointer<QWidget> control;
    QImage image;
    bool stale = true;
  };

  void LineChanged();
  void FlushMarks();
  void TakeSnapshot(Snapshot& snapshot);
  QRgb UnderControls(int x, int y) const;
  static std::uint64_t MarkKey(int x, int y) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(y)) << 32) |
           static_cast<std::uint32_t>(x);
  }

  QImage picture_;
  QImage overlay_;
  std::optional<AxesShape> axes_;
  // Marks painted where no picture lies, on the background.
  std::unordered_map<std::uint64_t, QRgb> backgroundMarks_;
  LineShape line_;
  QImage lineImage_;
  QPoint lineOrigin_;
  std::vector<Snapshot> snapshots_;
  bool snapshotting_ = false;
  QRect pendingMarks_;
  QTimer markTimer_;
  std::function<void(QPointF)> press_;
};

}  // namespace mobirel
