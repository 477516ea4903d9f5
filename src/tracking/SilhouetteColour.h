#pragma once

#include <cstdint>

#include "core/ColourModel.h"
#include "core/Screen.h"

namespace mobirel::tracking {

// The colours a marker of the reference colour takes under its own light and shade: a
// lit ball is brighter on one side than on the other, but its hue stays. A pixel belongs
// to the silhouette when its chromaticity (each channel's share of the channel sum) lies
// within 0.18 of the reference's (the differences summed over the three channels: phone
// video keeps its colour at a quarter of the resolution, so a ball's chromaticity is
// noisy), and its channel sum from 0.25 to 1.8 times the reference's. A reference with
// little colour (grey, white) tells no hue from its surroundings: only a channel sum from
// 0.8 to 1.25 times its own counts then. Unreadable pixels never belong.
//
// The rule is fixed once per frame from the reference the search started with; it only
// widens the set of matches around a find, it never decides where the marker is.
class SilhouetteColour {
 public:
  explicit SilhouetteColour(const ReferenceColour& reference);

  [[nodiscard]] bool Contains(PixelValue value) const {
    if (value == kUnreadablePixel)
      return false;
    const std::int32_t r = static_cast<std::int32_t>(value & 0xFFu);
    const std::int32_t g = static_cast<std::int32_t>((value >> 8) & 0xFFu);
    const std::int32_t b = static_cast<std::int32_t>((value >> 16) & 0xFFu);
    const std::int32_t sum = r + g + b;
    if (sum < lowSum_ || sum > highSum_)
      return false;
    // |r/sum - R/S| + ... <= tolerance, multiplied out by sum * S.
    const std::int64_t spread = Abs(std::int64_t{r} * refSum_ - std::int64_t{red_} * sum) +
                                Abs(std::int64_t{g} * refSum_ - std::int64_t{green_} * sum) +
                                Abs(std::int64_t{b} * refSum_ - std::int64_t{blue_} * sum);
    return spread * kToleranceDenominator <= std::int64_t{kToleranceNumerator} * sum * refSum_;
  }

  // False when the reference is black: no silhouette then, only the exact matches.
  [[nodiscard]] bool Usable() const { return refSum_ > 0; }

 private:
  static std::int64_t Abs(std::int64_t v) { return v < 0 ? -v : v; }
  static constexpr int kToleranceNumerator = 18;
  static constexpr int kToleranceDenominator = 100;

  std::int32_t red_ = 0;
  std::int32_t green_ = 0;
  std::int32_t blue_ = 0;
  std::int32_t refSum_ = 0;
  std::int32_t lowSum_ = 1;
  std::int32_t highSum_ = 0;
};

}  // namespace mobirel::tracking
