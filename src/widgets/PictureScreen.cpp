/*
 * Serves pixel reads and marks from the picture a FrameView holds rather than from the desktop.
 * Global coordinates become picture coordinates by subtracting an origin, which stays frozen while
 * a context is open and is looked up afresh otherwise. Points off the picture are turned away
 * before the picture or the view is touched.
 */
#include "widgets/PictureScreen.h"

#include <QCursor>
#include <QImage>

#include "widgets/FrameView.h"

namespace mobirel {

QPoint PictureScreen::Origin() const {
  return openContexts_ > 0 ? origin_ : view_.mapToGlobal(QPoint(0, 0));
}

ScreenContext PictureScreen::OpenContext() {
  // Only the outermost open samples the view's place; a nested one keeps the origin already in
  // use.
  if (openContexts_++ == 0)
    origin_ = view_.mapToGlobal(QPoint(0, 0));
  return 1;
}

void PictureScreen::CloseContext(ScreenContext) {
  // A surplus close is ignored: at -1 the next open would miss the zero test and keep an old
  // origin.
  if (openContexts_ > 0)
    --openContexts_;
}

PixelValue PictureScreen::ReadPixel(ScreenContext, std::int32_t x, std::int32_t y) {
  const QImage& picture = view_.Picture();
  const QPoint origin = Origin();
  // Widened before subtracting, since x = -2147483648 with an origin of 100 would overflow 32
  // bits.
  const std::int64_t u = std::int64_t{x} - origin.x();
  const std::int64_t v = std::int64_t{y} - origin.y();
  if (u < 0 || v < 0 || u >= picture.width() || v >= picture.height())
    return kUnreadablePixel;
  // The view keeps its picture in a 32-bit format: one QRgb a pixel.
  const QRgb rgb = reinterpret_cast<const QRgb*>(
      picture.constScanLine(static_cast<int>(v)))[static_cast<int>(u)];
  // Red goes into the low byte: red 0x12, green 0x34, blue 0x56 give 0x563412.
  return static_cast<PixelValue>(qRed(rgb)) | (static_cast<PixelValue>(qGreen(rgb)) << 8) |
         (static_cast<PixelValue>(qBlue(rgb)) << 16);
}

void PictureScreen::PaintPixel(ScreenContext, std::int32_t x, std::int32_t y, PixelValue colour) {
  const QImage& picture = view_.Picture();
  const QPoint origin = Origin();
  const std::int64_t u = std::int64_t{x} - origin.x();
  const std::int64_t v = std::int64_t{y} - origin.y();
  if (u < 0 || v < 0 || u >= picture.width() || v >= picture.height())
    return;
  view_.Mark(static_cast<int>(u), static_cast<int>(v), colour);
}

void PictureScreen::ReadCursor(CursorPoint& point) {
  const QPoint at = QCursor::pos();
  point = {at.x(), at.y()};
}

}  // namespace mobirel
