/*
 * Numbers are stored into 16 bits by ToInt16, which gives nothing when the value does not fit, and
 * by StoreInt16, which reports that as false.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/Int16.h"

namespace mobirel {
namespace {

struct RoundCase {
  double value;
  std::optional<std::int16_t> expected;
};

TEST(Int16, RoundsHalvesToEvenThenRangeTests) {
  // Rounding comes before the range test, so the two ends differ: 32767.5 goes to the even 32768
  // and is refused, while -32768.5 goes to the even -32768 and fits.
  const RoundCase cases[] = {
      {10.5, 10},
      {11.5, 12},
      {-10.5, -10},
      {-11.5, -12},
      {0.5, 0},
      {1.5, 2},
      {2.4999, 2},
      {2.5001, 3},
      {32767.0, 32767},
      {32767.4, 32767},
      {32767.5, std::nullopt},
      {-32768.0, -32768},
      {-32768.5, -32768},
      {-32768.6, std::nullopt},
      {1e300, std::nullopt},
      {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
  };
  for (const RoundCase& c : cases) {
    EXPECT_EQ(ToInt16(c.value), c.expected) << c.value;
  }
}

TEST(Int16, IntegerStoresAreRangeTestedNotTruncated) {
  EXPECT_EQ(ToInt16(std::int32_t{32767}), std::optional<std::int16_t>(32767));
  EXPECT_EQ(ToInt16(std::int32_t{32768}), std::nullopt);
  EXPECT_EQ(ToInt16(std::int64_t{-32769}), std::nullopt);
  // Keeping only the low 16 bits would give 5 here.
  EXPECT_EQ(ToInt16(std::int32_t{65536 + 5}), std::nullopt);
}

TEST(Int16, RefusedStoreLeavesFieldUnchanged) {
  std::int16_t field = 7;
  EXPECT_FALSE(StoreInt16(field, std::int32_t{40000}));
  EXPECT_EQ(field, 7);
  EXPECT_TRUE(StoreInt16(field, 12.5));
  EXPECT_EQ(field, 12);
}

}  // namespace
}  // namespace mobirel
