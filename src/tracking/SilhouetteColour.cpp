#include "tracking/SilhouetteColour.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace mobirel::tracking {

namespace {

std::int32_t Byte(double fraction) {
  return std::clamp(static_cast<std::int32_t>(std::lround(fraction * 256.0)), 0, 255);
}

}  // namespace

SilhouetteColour::SilhouetteColour(const ReferenceColour& reference)
    : red_(Byte(reference.red)),
      green_(Byte(reference.green)),
      blue_(Byte(static_cast<double>(reference.blue))),
      refSum_(red_ + green_ + blue_) {
  if (refSum_ == 0)
    return;
  // How far the reference's chromaticity lies from grey, summed over the channels, times 3S.
  const std::int32_t greyness =
      std::abs(3 * red_ - refSum_) + std::abs(3 * green_ - refSum_) + std::abs(3 * blue_ - refSum_);
  const bool coloured = greyness * 100 >= 3 * refSum_ * 25;
  // The shaded side of a lit ball falls to about a third of its lit side; its highlight
  // climbs towards white, whose hue is lost anyway.
  const double low = coloured ? 0.25 : 0.8;
  const double high = coloured ? 1.8 : 1.25;
  lowSum_ = std::max(24, static_cast<std::int32_t>(std::ceil(low * refSum_)));
  highSum_ = static_cast<std::int32_t>(std::floor(high * refSum_));
}

}  // namespace mobirel::tracking
