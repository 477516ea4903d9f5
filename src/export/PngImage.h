#pragma once

#include <QByteArray>
#include <vector>

#include "core/Screen.h"

namespace mobirel::exporting {

// A picture as a PNG file's bytes: 8-bit RGB, no alpha, from width x height values held
// row by row (0x00BBGGRR, the screen layer's form). Written with zlib alone, so that a
// program without a display library can make one. Empty when the size is not positive,
// the values do not fill it, or compression failed.
[[nodiscard]] QByteArray EncodePng(int width, int height, const std::vector<PixelValue>& pixels);

}  // namespace mobirel::exporting
