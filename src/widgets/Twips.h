#pragma once

#include <QRect>
#include <QSize>

namespace mobirel {

// Window layouts are drawn in twips; the screen shows 15 twips per pixel.
inline constexpr int kTwipsPerPixel = 15;

[[nodiscard]] constexpr int TwipsToPixels(int twips) {
  return twips / kTwipsPerPixel;
}

[[nodiscard]] constexpr QSize TwipsSize(int width, int height) {
  return {TwipsToPixels(width), TwipsToPixels(height)};
}

[[nodiscard]] constexpr QRect TwipsRect(int left, int top, int width, int height) {
  return {TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height)};
}

}  // namespace mobirel
