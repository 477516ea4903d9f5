/*
 * Draws tracked positions over video pictures and turns pictures into PNG bytes. The drawing
 * functions take a picture through Format_RGB32, where a pixel can be written as one QRgb, and the
 * rings are painted straight onto the caller's picture. Colours come as PixelValue with red in the
 * low byte, so they are repacked on the way in and out of Qt's own order.
 */
#include "app/TrajectoryPicture.h"

#include <QPainter>
#include <QPen>

#include "export/PngImage.h"

namespace mobirel {

namespace {

// Needs a 32-bit image, since each pixel is written as a QRgb. Positions are not checked here:
// TrajectoryDrawing gets the width and height to work with. A colour of 0x0080FF becomes qRgb(255,
// 128, 0).
void Draw(QImage& drawn, const std::vector<tracking::PicturePoint>& positions, PixelValue colour) {
  for (const tracking::DrawnPixel& p :
       tracking::TrajectoryDrawing(positions, drawn.width(), drawn.height(), colour))
    reinterpret_cast<QRgb*>(drawn.scanLine(p.at.y))[p.at.x] =
        qRgb(static_cast<int>(p.colour & 0xFFu), static_cast<int>((p.colour >> 8) & 0xFFu),
             static_cast<int>((p.colour >> 16) & 0xFFu));
}

}  // namespace

QImage WithTrajectory(const QImage& picture, const std::vector<tracking::PicturePoint>& positions,
                      PixelValue colour) {
  if (picture.isNull())
    return {};
  QImage drawn = picture.convertToFormat(QImage::Format_RGB32);
  Draw(drawn, positions, colour);
  return drawn;
}

QImage WithTrajectories(const QImage& picture,
                        const std::vector<std::vector<tracking::PicturePoint>>& positions,
                        const std::vector<PixelValue>& colours) {
  if (picture.isNull())
    return {};
  QImage drawn = picture.convertToFormat(QImage::Format_RGB32);
  // Stops at the shorter list, so a trajectory without a colour is not drawn.
  for (std::size_t k = 0; k < positions.size() && k < colours.size(); ++k)
    Draw(drawn, positions[k], colours[k]);
  return drawn;
}

void RingPositions(QImage& picture, const std::vector<ShownPosition>& positions) {
  if (picture.isNull() || positions.empty())
    return;
  QPainter painter(&picture);
  painter.setBrush(Qt::NoBrush);
  for (const ShownPosition& p : positions) {
    painter.setPen(
        QPen(QColor(static_cast<int>(p.colour & 0xFFu), static_cast<int>((p.colour >> 8) & 0xFFu),
                    static_cast<int>((p.colour >> 16) & 0xFFu)),
             1));
    painter.drawEllipse(p.at, kRingRadius, kRingRadius);
  }
}

QByteArray PngOf(const QImage& picture) {
  if (picture.isNull())
    return {};
  const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
  std::vector<PixelValue> pixels;
  // The cast makes the product a size_t, beyond the range of int.
  pixels.reserve(static_cast<std::size_t>(rgb.width()) * rgb.height());
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x)
      pixels.push_back(static_cast<PixelValue>(qRed(row[x])) |
                       (static_cast<PixelValue>(qGreen(row[x])) << 8) |
                       (static_cast<PixelValue>(qBlue(row[x])) << 16));
  }
  return exporting::EncodePng(rgb.width(), rgb.height(), pixels);
}

}  // namespace mobirel
