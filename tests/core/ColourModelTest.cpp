/*
 * The colour test is checked byte by byte: SplitChannels cuts a packed pixel into fractions of
 * 256, and MatchesReference compares them with a ReferenceColour, where every channel has to pass.
 * Small helpers build pixels and references from bytes and isolate one channel, so that the
 * floating-point outcome can be held against a rule in whole numbers. Where a channel can take
 * just 256 values, the tests go through them all instead of sampling.
 */
#include "core/ColourModel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace mobirel {
namespace {

// Red goes in the lowest byte: Rgb(1, 2, 3) is 0x030201. Each argument must lie in 0 to 255, or it
// spills into the next channel.
PixelValue Rgb(int red, int green, int blue) {
  return static_cast<PixelValue>(red | (green << 8) | (blue << 16));
}

// The divisor is 256, as in SplitChannels, so 255 becomes 0.99609375 and not 1. Blue is cast
// because it is held as a float, and braces refuse a narrowing double.
ReferenceColour Reference(int red, int green, int blue) {
  return {red / 256.0, green / 256.0, static_cast<float>(blue / 256.0)};
}

// A channel test against reference byte k alone: the other two channels pass surely.
bool ChannelPasses(int k, int j, int channel) {
  // 128 against 128 passes, as 10880 < 12800 < 14720, so the result depends on the chosen channel
  // alone.
  int ref[3] = {128, 128, 128};
  int pix[3] = {128, 128, 128};
  ref[channel] = k;
  pix[channel] = j;
  return MatchesReference(SplitChannels(Rgb(pix[0], pix[1], pix[2])),
                          Reference(ref[0], ref[1], ref[2]));
}

// The tolerance as integers: 85k < 100j < 115k, which admits nothing at k = 0.
bool StrictRule(int k, int j) {
  // Both bounds are strict and can be hit exactly: for k = 20 they are 1700 and 2300, so j = 17
  // and j = 23 fail. Whole numbers settle such ties without rounding.
  return 85 * k < 100 * j && 100 * j < 115 * k;
}

TEST(ColourModel, EveryChannelFollowsTheIntegerRuleForAllBytePairs) {
  for (int channel = 0; channel < 3; ++channel) {
    for (int k = 0; k < 256; ++k) {
      for (int j = 0; j < 256; ++j) {
        // For k = 0 the strict rule asks for 0 < 100j < 0, which nothing meets, so the zero
        // reference has its own rule: a zero pixel and no other.
        const bool rule = k == 0 ? j == 0 : StrictRule(k, j);
        ASSERT_EQ(ChannelPasses(k, j, channel), rule)
            << "channel " << channel << " reference " << k << " pixel " << j;
      }
    }
  }
}

// Of the 256 x 256 pairs of each channel, the zero reference admitting a zero pixel is
// the only outcome that differs from the strict tolerance.
TEST(ColourModel, OnlyTheZeroPairDiffersFromTheStrictTolerance) {
  for (int channel = 0; channel < 3; ++channel) {
    std::vector<std::pair<int, int>> changed;
    for (int k = 0; k < 256; ++k) {
      for (int j = 0; j < 256; ++j) {
        if (ChannelPasses(k, j, channel) != StrictRule(k, j))
          changed.emplace_back(k, j);
      }
    }
    EXPECT_EQ(changed, (std::vector<std::pair<int, int>>{{0, 0}})) << "channel " << channel;
  }
}

TEST(ColourModel, BlueAsShownWithSevenDigitsGivesTheExactOutcome) {
  // 255/256 as the picker shows it, read back as a float.
  const ReferenceColour shown{0.5, 0.5, 0.9960938f};
  // 0.9960938f lies one float step above this value, so the two references really differ and the
  // loop shows that no pixel byte tells them apart.
  const ReferenceColour exact{0.5, 0.5, static_cast<float>(0.99609375)};
  for (int j = 0; j < 256; ++j) {
    const ChannelFractions pixel = SplitChannels(Rgb(128, 128, j));
    EXPECT_EQ(MatchesReference(pixel, shown), MatchesReference(pixel, exact)) << j;
  }
  // Every other blue byte: its 7-digit text read back gives the outcome of byte / 256.
  for (int k = 1; k < 256; ++k) {
    char text[32];
    // Odd bytes from 27 up need eight significant digits, 27 / 256 being 0.10546875, so seven
    // digits lose something there.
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
  // In the first case 0xFF is red and 0x05 green. The last case has its top byte set, which must
  // not count. Fractions of 256 are exact in binary, so plain equality works.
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
  // For 7 the bounds are 595 and 805, which admits 6 to 8. For 5 they are 425 and 575, which
  // leaves 5 alone. For 255 the upper bound lies beyond any byte.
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

TEST(ColourModel, OffScreenWhiteMatchesOnlyReferencesOf222AndMore) {
  const ChannelFractions white = SplitChannels(kUnreadablePixel);
  for (int k = 0; k < 256; ++k) {
    // A channel of 255 needs 25500 < 115k: 221 gives 25415 and fails, 222 gives 25530 and passes.
    // The lower bound never refuses it.
    EXPECT_EQ(MatchesReference(white, Reference(k, k, k)), k >= 222) << k;
    EXPECT_EQ(MatchesReference(white, Reference(255, k, 255)), k >= 222) << k;
  }
}

struct ZeroChannelCase {
  const char* name;
  int reference[3];
  int pixel[3];
  bool matches;
};

TEST(ColourModel, AReferenceChannelOfZeroAdmitsExactlyZero) {
  // The last two cases show that a zero channel does not loosen its neighbours: a reference of 1
  // asks for 85 < 100j < 115, so only 1 passes.
  const ZeroChannelCase cases[] = {
      {"pure red on itself", {255, 0, 0}, {255, 0, 0}, true},
      {"pure red, a darker red", {255, 0, 0}, {230, 0, 0}, true},
      {"pure red, green 1", {255, 0, 0}, {255, 1, 0}, false},
      {"pure red, blue 1", {255, 0, 0}, {255, 0, 1}, false},
      {"black on itself", {0, 0, 0}, {0, 0, 0}, true},
      {"black, a near black", {0, 0, 0}, {1, 1, 1}, false},
      {"no blue, pixel with blue", {10, 200, 0}, {10, 200, 2}, false},
      {"no red, neighbours 1 admit 1", {0, 1, 1}, {0, 1, 1}, true},
      {"no red, neighbours 1 refuse 2", {0, 1, 1}, {0, 2, 1}, false},
  };
  for (const ZeroChannelCase& c : cases) {
    const ReferenceColour reference = Reference(c.reference[0], c.reference[1], c.reference[2]);
    EXPECT_EQ(MatchesReference(SplitChannels(Rgb(c.pixel[0], c.pixel[1], c.pixel[2])), reference),
              c.matches)
        << c.name;
  }
}

TEST(ColourModel, APixelEqualToANonZeroReferenceMatches) {
  for (int k = 1; k < 256; ++k) {
    // None of the three bytes is ever 0, so the zero rule stays out of play. Over the loop each
    // channel takes every value from 1 to 255, as 7 and 255 share no factor.
    const PixelValue pixel = Rgb(k, 256 - k, (k * 7) % 255 + 1);
    const ChannelFractions f = SplitChannels(pixel);
    const ReferenceColour reference{f.red, f.green, static_cast<float>(f.blue)};
    EXPECT_TRUE(MatchesReference(f, reference)) << k;
  }
}

}  // namespace
}  // namespace mobirel
