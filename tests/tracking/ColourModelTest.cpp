/*
 * Checks the colour match byte by byte against a rule in whole numbers: pixel byte j passes
 * reference byte k when 85k < 100j < 115k, both limits strict. Rgb and Reference turn bytes into
 * the packed pixel and the fractions of 256 that the matcher compares, and ChannelPasses varies
 * one channel at a time with them. Further tests pin the order of the channels and the edges of
 * the rule: a reference read back from text, zero, white and equality.
 */
#include "tracking/ColourModel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace mobirel {
namespace {

// Red goes into the lowest byte, so Rgb(1, 2, 3) is 0x030201. Arguments must lie in 0 to 255, or
// they spill into the next channel.
PixelValue Rgb(int red, int green, int blue) {
  return static_cast<PixelValue>(red | (green << 8) | (blue << 16));
}

// Blue alone is held as a float; a byte over 256 needs at most eight significant bits, so the cast
// loses nothing.
ReferenceColour Reference(int red, int green, int blue) {
  return {red / 256.0, green / 256.0, static_cast<float>(blue / 256.0)};
}

// A channel test against reference byte k alone: the other two channels pass surely.
bool ChannelPasses(int k, int j, int channel) {
  // 128 against 128 passes, as 10880 < 12800 < 14720.
  int ref[3] = {128, 128, 128};
  int pix[3] = {128, 128, 128};
  ref[channel] = k;
  pix[channel] = j;
  return MatchesReference(SplitChannels(Rgb(pix[0], pix[1], pix[2])),
                          Reference(ref[0], ref[1], ref[2]));
}

TEST(ColourModel, EveryChannelFollowsTheIntegerRuleForAllBytePairs) {
  for (int channel = 0; channel < 3; ++channel) {
    for (int k = 0; k < 256; ++k) {
      for (int j = 0; j < 256; ++j) {
        const bool rule = 85 * k < 100 * j && 100 * j < 115 * k;
        ASSERT_EQ(ChannelPasses(k, j, channel), rule)
            << "channel " << channel << " reference " << k << " pixel " << j;
      }
    }
  }
}

TEST(ColourModel, BlueAsShownWithSevenDigitsGivesTheExactOutcome) {
  // 255/256 as the picker shows it, read back as a float.
  const ReferenceColour shown{0.5, 0.5, 0.9960938f};
  // The shown text is 0.00000005 above 255/256, a difference that must not carry any pixel byte
  // across a limit.
  const ReferenceColour exact{0.5, 0.5, static_cast<float>(0.99609375)};
  for (int j = 0; j < 256; ++j) {
    const ChannelFractions pixel = SplitChannels(Rgb(128, 128, j));
    EXPECT_EQ(MatchesReference(pixel, shown), MatchesReference(pixel, exact)) << j;
  }
  // Every other blue byte: its 7-digit text read back gives the outcome of byte / 256.
  for (int k = 1; k < 256; ++k) {
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", k / 256.0);
    const ReferenceColour rounded{0.5, 0.5, std::strtof(text, nullptr)};
    const ReferenceColour precise{0.5, 0.5, static_cast<float>(k / 256.0)};
    for (int j = 0; j < 256; ++j) {
      const ChannelFractions pixel = SplitChannels(Rgb(128, 128, j));
      ASSERT_EQ(MatchesReference(pixel, rounded), MatchesReference(pixel, precise))
          << "reference " << text << " pixel " << j;
    }
  }
}

struct SplitCase {
  PixelValue value;
  ChannelFractions fractions;
};

TEST(ColourModel, SplitsTheLowThreeBytesRedFirst) {
  // The last value also has its top byte set, which must not reach any fraction.
  const SplitCase cases[] = {
      {0x000005FFu, {0.99609375, 0.01953125, 0.0}},
      {0x00010203u, {0.01171875, 0.0078125, 0.00390625}},
      {0xFFFFFFFFu, {0.99609375, 0.99609375, 0.99609375}},
  };
  for (const SplitCase& c : cases)
    EXPECT_EQ(SplitChannels(c.value), c.fractions) << std::hex << c.value;
}

struct ChannelRange {
  int reference;
  int lowestPassing;
  int highestPassing;
};

TEST(ColourModel, ToleranceAdmitsTheBytesAroundTheReference) {
  // For reference 20 the limits are 1700 and 2300, so 17 and 23 fall exactly on them and fail. For
  // 255 the upper limit lies beyond the largest byte.
  const ChannelRange cases[] = {
      {20, 18, 22},
      {255, 217, 255},
      {5, 5, 5},
      {7, 6, 8},
  };
  for (const ChannelRange& c : cases) {
    for (int j = 0; j < 256; ++j) {
      const bool expected = j >= c.lowestPassing && j <= c.highestPassing;
      EXPECT_EQ(ChannelPasses(c.reference, j, 0), expected)
          << "reference " << c.reference << " pixel " << j;
    }
  }
}

// White is 255 in each channel, so the upper limit decides: 25500 < 115k first holds at k = 222
// (25530), not at 221 (25415).
TEST(ColourModel, OffScreenWhiteMatchesOnlyReferencesOf222AndMore) {
  const ChannelFractions white = SplitChannels(kUnreadablePixel);
  for (int k = 0; k < 256; ++k) {
    EXPECT_EQ(MatchesReference(white, Reference(k, k, k)), k >= 222) << k;
    EXPECT_EQ(MatchesReference(white, Reference(255, k, 255)), k >= 222) << k;
  }
}

// With k = 0 the rule asks for 0 < 100j < 0, so even an equal pixel fails, and one such channel is
// enough.
TEST(ColourModel, AReferenceChannelOfZeroMatchesNothing) {
  const int references[][3] = {{255, 0, 0}, {0, 0, 0}, {10, 200, 0}, {0, 1, 1}};
  for (const auto& ref : references) {
    const ReferenceColour reference = Reference(ref[0], ref[1], ref[2]);
    EXPECT_FALSE(MatchesReference(SplitChannels(Rgb(ref[0], ref[1], ref[2])), reference));
    for (int j = 0; j < 256; ++j)
      EXPECT_FALSE(MatchesReference(SplitChannels(Rgb(j, j, j)), reference));
  }
}

TEST(ColourModel, APixelEqualToANonZeroReferenceMatches) {
  for (int k = 1; k < 256; ++k) {
    // The formulas keep each channel within 1 to 255, since a zero would never match.
    const PixelValue pixel = Rgb(k, 256 - k, (k * 7) % 255 + 1);
    const ChannelFractions f = SplitChannels(pixel);
    const ReferenceColour reference{f.red, f.green, static_cast<float>(f.blue)};
    EXPECT_TRUE(MatchesReference(f, reference)) << k;
  }
}

}  // namespace
}  // namespace mobirel
