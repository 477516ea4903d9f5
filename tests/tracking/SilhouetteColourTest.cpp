/*
 * Checks which pixels SilhouetteColour accepts for a marker: each row builds one from a reference
 * pixel's channel fractions and asks whether a second pixel is inside. Shades that keep the
 * channels roughly in proportion pass within limits, while another hue, a washed-out highlight or
 * an unreadable pixel is refused.
 */
#include "tracking/SilhouetteColour.h"

#include <gtest/gtest.h>

#include "tracking/TrackerFixture.h"

namespace mobirel::tracking {
namespace {

// Red goes in the lowest byte. Each channel must lie in 0..255, since a larger value would spill
// into the next one.
constexpr PixelValue Rgb(int r, int g, int b) {
  return static_cast<PixelValue>(r) | static_cast<PixelValue>(g) << 8 |
         static_cast<PixelValue>(b) << 16;
}

struct ShadeCase {
  const char* name;
  PixelValue reference;
  PixelValue pixel;
  bool inside;
};

TEST(SilhouetteColour, TakesTheMarkersHueUnderItsLightAndShadeAndNothingElse) {
  const PixelValue orange = Rgb(230, 80, 40);
  const PixelValue white = Rgb(240, 240, 235);
  // Brightness counts as well as hue: against the white reference, grey 128 is refused though just
  // as neutral, while 205 passes.
  const ShadeCase cases[] = {
      {"TheReferenceItself", orange, orange, true},
      {"ItsDarkSide", orange, Rgb(72, 26, 14), true},
      {"ItsLitSide", orange, Rgb(255, 95, 48), true},
      {"TooDarkToTell", orange, Rgb(40, 14, 7), false},
      {"AGreyWall", orange, Rgb(128, 128, 128), false},
      {"AGreenLawn", orange, Rgb(60, 140, 50), false},
      {"ARedCoat", orange, Rgb(200, 20, 45), false},
      {"TheHighlight", orange, Rgb(255, 220, 200), false},
      {"OffThePicture", orange, kUnreadablePixel, false},
      {"AWhiteBallsShade", white, Rgb(205, 205, 200), true},
      {"AGreyWallBesideAWhiteBall", white, Rgb(128, 128, 128), false},
      {"WhiteOffThePicture", white, kUnreadablePixel, false},
  };
  for (const ShadeCase& c : cases) {
    const SilhouetteColour shade(ReferenceOf(c.reference));
    EXPECT_TRUE(shade.Usable()) << c.name;
    EXPECT_EQ(shade.Contains(c.pixel), c.inside) << c.name;
  }
  EXPECT_FALSE(SilhouetteColour(ReferenceColour{}).Usable());
}

}  // namespace
}  // namespace mobirel::tracking
