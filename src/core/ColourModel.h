#pragma once

#include <cstdint>

#include "core/Screen.h"

namespace mobirel {

// The three channels of a pixel value, each its byte divided by 256: exact multiples of
// 1/256 from 0 to 255/256, never 1.
struct ChannelFractions {
  double red = 0.0;
  double green = 0.0;
  double blue = 0.0;
  friend bool operator==(const ChannelFractions&, const ChannelFractions&) = default;
};

// The colour the tracker follows: the fractions the colour picker showed last. Blue is
// held in single precision, as the picker writes it with 7 significant digits; that
// rounding never changes a match outcome.
struct ReferenceColour {
  double red = 0.0;
  double green = 0.0;
  float blue = 0.0f;
  friend bool operator==(const ReferenceColour&, const ReferenceColour&) = default;
};

inline constexpr double kColourTolerance = 0.15;

[[nodiscard]] inline ChannelFractions SplitChannels(PixelValue value) {
  return {static_cast<double>(value & 0xFFu) / 256.0,
          static_cast<double>((value >> 8) & 0xFFu) / 256.0,
          static_cast<double>((value >> 16) & 0xFFu) / 256.0};
}

// True when every channel lies strictly within 15 % of the reference's; channels are
// tested blue, red, green, stopping at the first that fails. For bytes k (reference) and
// j (pixel) this is 85k < 100j < 115k, except that a reference channel of 0, whose
// bounds are both 0, admits exactly 0: a saturated colour such as pure red (255, 0, 0)
// is followed like any other, as its neighbours k = 1 and 2 admit exactly j = k.
[[nodiscard]] inline bool MatchesReference(const ChannelFractions& pixel,
                                           const ReferenceColour& reference) {
  constexpr double kLow = 1.0 - kColourTolerance;
  constexpr double kHigh = 1.0 + kColourTolerance;
  const auto passes = [](double fraction, double ref) {
    if (ref == 0.0)
      return fraction == 0.0;
    return ref * kLow < fraction && fraction < ref * kHigh;
  };
  return passes(pixel.blue, static_cast<double>(reference.blue)) &&
         passes(pixel.red, reference.red) && passes(pixel.green, reference.green);
}

}  // namespace mobirel
