// The PNG files the batch tool and the workbook carry, read back by Qt's own reader.
#include "export/PngImage.h"

#include <gtest/gtest.h>

#include <QImage>

#include "export/SheetLayout.h"

namespace mobirel::exporting {
namespace {

// Encodes pixels with EncodePng and has Qt decode them again, so an error shared by writer and
// reader cannot hide. The pattern varies with column and row in all three channels, which exposes
// swapped channels or shifted rows. Further cases cover refused sizes and the scale
// TrajectoryPicture gives an encoded image.
TEST(PngImage, ReadsBackPixelForPixel) {
  const int width = 37;  // odd widths catch a wrong row length
  const int height = 11;
  std::vector<PixelValue> pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels.push_back(static_cast<PixelValue>(x * 7) | static_cast<PixelValue>(y * 23) << 8 |
                       static_cast<PixelValue>((x * y) & 0xFF) << 16);
  const QByteArray png = EncodePng(width, height, pixels);
  QImage read;
  ASSERT_TRUE(read.loadFromData(png, "PNG"));
  ASSERT_EQ(read.size(), QSize(width, height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Red sits in the lowest byte, then green, then blue, whereas qRgb takes them by name.
      const PixelValue v = pixels[static_cast<std::size_t>(y) * width + x];
      ASSERT_EQ(read.pixel(x, y),
                qRgb(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                     static_cast<int>((v >> 16) & 0xFF)))
          << x << "," << y;
    }
}

TEST(PngImage, RefusesSizesThePixelsDoNotFill) {
  EXPECT_TRUE(EncodePng(0, 5, {}).isEmpty());
  // Nine pixels are needed and eight given; the refusal is an empty array.
  EXPECT_TRUE(EncodePng(3, 3, std::vector<PixelValue>(8)).isEmpty());
}

TEST(TrajectoryPicture, LiesAtK35ShrunkToTheSheetsWidthButNeverEnlarged) {
  const auto picture = [](int width) {
    return TrajectoryPicture(EncodePng(width, 2, std::vector<PixelValue>(width * 2u)));
  };
  const std::optional<SheetPicture> wide = picture(1280);
  ASSERT_TRUE(wide.has_value());
  EXPECT_EQ(wide->anchor, QStringLiteral("K35"));
  // The shown width is limited to 640 pixels: 1280 · 0.5.
  EXPECT_DOUBLE_EQ(wide->scale, 0.5);
  ASSERT_TRUE(picture(320).has_value());
  EXPECT_DOUBLE_EQ(picture(320)->scale, 1.0);
  EXPECT_FALSE(TrajectoryPicture({}).has_value());
  EXPECT_FALSE(TrajectoryPicture("GIF89a not a png at all, just long enough").has_value());
}

}  // namespace
}  // namespace mobirel::exporting
