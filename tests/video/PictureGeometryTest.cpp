// The plain decisions about a video's pictures: how a display matrix turns them, the
// sizes that follow, the rows of a turned picture, and when picture times vary.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <vector>

#include "video/FrameTiming.h"
#include "video/PictureGeometry.h"
#include "video/UprightRows.h"

extern "C" {
#include <libavutil/display.h>
}

namespace mobirel::video {
namespace {

// One display matrix and the orientation it must give: a clockwise turn in degrees, brought to 0,
// 90, 180 or 270, and whether the picture is mirrored after that turn.
struct MatrixRow {
  const char* name;
  // The matrix's counter-clockwise angle, as av_display_rotation_get reads it and ffprobe
  // prints it (av_display_rotation_set takes the clockwise one), and whether
  // av_display_matrix_flip then flips it left-right.
  double counterClockwise;
  bool flipped;
  DisplayOrientation expected;
  friend void PrintTo(const MatrixRow& row, std::ostream* out) { *out << row.name; }
};

class DisplayMatrixTest : public ::testing::TestWithParam<MatrixRow> {};

TEST_P(DisplayMatrixTest, GivesTheClockwiseTurnAndTheMirror) {
  std::int32_t matrix[9];
  // The sign changes because the row holds the counter-clockwise angle: -90 is passed as 90, a
  // clockwise quarter turn.
  av_display_rotation_set(matrix, -GetParam().counterClockwise);
  // The flip has to follow the rotation, since setting the rotation writes the whole matrix and
  // would wipe out an earlier flip.
  if (GetParam().flipped)
    av_display_matrix_flip(matrix, 1, 0);
  EXPECT_EQ(OrientationFromDisplayMatrix(matrix), GetParam().expected);
}

// Angles are taken modulo a full turn and rounded to a quarter: -450 is 450 clockwise, which
// leaves 90, and -89.6 gives 90 too. Both signs of 180 mean the same turn.
INSTANTIATE_TEST_SUITE_P(
    Matrices, DisplayMatrixTest,
    ::testing::Values(MatrixRow{"identity", 0, false, {0, false}},
                      // A phone held upright: ffprobe says "rotation of -90.00 degrees".
                      MatrixRow{"portrait_phone", -90, false, {90, false}},
                      MatrixRow{"upside_down", 180, false, {180, false}},
                      MatrixRow{"upside_down_negative", -180, false, {180, false}},
                      MatrixRow{"counter_clockwise_quarter", 90, false, {270, false}},
                      MatrixRow{"full_turn_and_more", -450, false, {90, false}},
                      MatrixRow{"almost_a_quarter", -89.6, false, {90, false}},
                      MatrixRow{"mirrored", 0, true, {0, true}},
                      MatrixRow{"portrait_mirrored", -90, true, {90, true}},
                      MatrixRow{"upside_down_mirrored", 180, true, {180, true}}),
    [](const ::testing::TestParamInfo<MatrixRow>& row) { return std::string(row.param.name); });

// A stream without a matrix passes null. An all-zero matrix has no scale, so no angle can be
// computed from it; both must give the default orientation, no turn and no mirror.
TEST(DisplayMatrix, AbsentOrDegenerateTurnsNothing) {
  EXPECT_EQ(OrientationFromDisplayMatrix(nullptr), DisplayOrientation{});
  const std::int32_t zero[9] = {};
  EXPECT_EQ(OrientationFromDisplayMatrix(zero), DisplayOrientation{});
}

// Only 90 and 270 swap width and height; the mirror flag has no effect on the size.
TEST(UprightSize, SwapsTheSidesForAQuarterTurn) {
  const PixelSize stored{1920, 1080};
  EXPECT_EQ(UprightSize(stored, {0, false}), stored);
  EXPECT_EQ(UprightSize(stored, {90, false}), (PixelSize{1080, 1920}));
  EXPECT_EQ(UprightSize(stored, {180, true}), stored);
  EXPECT_EQ(UprightSize(stored, {270, true}), (PixelSize{1080, 1920}));
}

// A picture size, the box it is to be shown in, and the size it must get there.
struct FitRow {
  const char* name;
  PixelSize picture;
  PixelSize box;
  PixelSize expected;
  friend void PrintTo(const FitRow& row, std::ostream* out) { *out << row.name; }
};

class FittedSizeTest : public ::testing::TestWithParam<FitRow> {};

TEST_P(FittedSizeTest, KeepsTheAspectRatioInsideTheBox) {
  const FitRow& row = GetParam();
  const PixelSize fitted = FittedSize(row.picture, row.box);
  EXPECT_EQ(fitted, row.expected);
}

// The tighter side sets the scale and the other side is rounded. 1920 x 1080 in 1000 x 700 is
// limited by width: 1080 * 1000 / 1920 = 562.5, rounded up to 563. 1080 x 1920 is limited by
// height: 1080 * 700 / 1920 = 393.75, so 394. For 10000 x 3 the height would be 0.03 and is raised
// to 1. A box of 0 x 0 sets no limit, so the size comes back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Boxes, FittedSizeTest,
    ::testing::Values(FitRow{"fits_already", {640, 480}, {1000, 700}, {640, 480}},
                      FitRow{"exactly_the_box", {1000, 700}, {1000, 700}, {1000, 700}},
                      FitRow{"never_scaled_up", {320, 240}, {3840, 2160}, {320, 240}},
                      FitRow{"width_limits", {1920, 1080}, {1000, 700}, {1000, 563}},
                      FitRow{"height_limits", {1080, 1920}, {1000, 700}, {394, 700}},
                      FitRow{"too_wide_only", {2000, 100}, {1000, 700}, {1000, 50}},
                      FitRow{"too_high_only", {100, 2000}, {1000, 700}, {35, 700}},
                      FitRow{"four_k_in_a_laptop_window", {3840, 2160}, {1366, 650}, {1156, 650}},
                      FitRow{"rounds_to_nearest", {3, 2}, {2, 2}, {2, 1}},
                      FitRow{"at_least_one_pixel", {10000, 3}, {100, 100}, {100, 1}},
                      FitRow{"empty_box_fits_everything", {1920, 1080}, {0, 0}, {1920, 1080}}),
    [](const ::testing::TestParamInfo<FitRow>& row) { return std::string(row.param.name); });

// The 54 bytes are the 14-byte file header and the 40-byte bitmap header. A row of 1920 pixels
// takes 5760 bytes, already a multiple of 4, so it needs no padding.
TEST(BmpFileBytes, CountsHeadersAndPaddedRows) {
  EXPECT_EQ(BmpFileBytes({1920, 1080}), 54u + 5760u * 1080u);
  // 3 pixels take 9 bytes, padded to 12.
  EXPECT_EQ(BmpFileBytes({3, 2}), 54u + 12u * 2u);
  EXPECT_EQ(BmpFileBytes({16384, 16384}), 54u + 49152ull * 16384ull);
}

// Picture times in seconds, in showing order, with the step the container rounds them to; a tick
// of 0 means no allowance for such rounding.
struct RateRow {
  const char* name;
  std::vector<double> times;
  double tick;
  bool variable;
  friend void PrintTo(const RateRow& row, std::ostream* out) { *out << row.name; }
};

class VariableRateTest : public ::testing::TestWithParam<RateRow> {};

TEST_P(VariableRateTest, ComparesEachIntervalWithTheMedian) {
  EXPECT_EQ(IsVariableRate(GetParam().times, GetParam().tick), GetParam().variable);
}

// With a median of 0.04, a time of 0.0803 makes an interval of 0.0403, under one percent off,
// while 0.0808 makes 0.0408, two percent off. Millisecond times alternate between 33 and 34, about
// three percent apart, which passes only with the tick of 0.001; a dropped picture gives 66 and
// fails even then. Fewer than two intervals leave nothing to differ. Repeated times make the
// median 0, so the one real interval of 0.04 counts as a change.
INSTANTIATE_TEST_SUITE_P(
    Times, VariableRateTest,
    ::testing::Values(
        RateRow{"steady", {0, 0.04, 0.08, 0.12, 0.16}, 0, false},
        RateRow{"within_one_percent", {0, 0.04, 0.0803, 0.12, 0.16}, 0, false},
        RateRow{"one_dropped_picture", {0, 0.04, 0.08, 0.16, 0.20}, 0, true},
        RateRow{"two_percent_late", {0, 0.04, 0.0808, 0.12, 0.16}, 0, true},
        // Matroska's milliseconds for 30 pictures a second.
        RateRow{"webm_milliseconds", {0, 0.033, 0.067, 0.100, 0.133, 0.167}, 0.001, false},
        RateRow{"webm_milliseconds_without_tick", {0, 0.033, 0.067, 0.100, 0.133}, 0, true},
        RateRow{"webm_dropped_picture", {0, 0.033, 0.067, 0.133, 0.167}, 0.001, true},
        RateRow{"two_pictures", {0, 0.5}, 0, false}, RateRow{"no_pictures", {}, 0, false},
        RateRow{"same_time_twice", {0, 0, 0, 0.04}, 0, true}),
    [](const ::testing::TestParamInfo<RateRow>& row) { return std::string(row.param.name); });

// A stored picture of 3 x 2 pixels whose every byte says where it comes from: pixel
// (x, y) is {10 y + x, 100 + 10 y + x, 200 + 10 y + x}, rows top-down, 9 bytes each plus
// 3 of padding.
std::vector<std::uint8_t> StoredPicture() {
  // The padding keeps 0xEE, so a writer that copied whole stored rows would carry it into the
  // target, where the test would notice.
  std::vector<std::uint8_t> rows(12 * 2, 0xEE);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      for (int c = 0; c < 3; ++c)
        rows[std::size_t(12 * y + 3 * x + c)] = std::uint8_t(100 * c + 10 * y + x);
  return rows;
}

// An orientation and the picture it must produce from StoredPicture, as pixel codes that name the
// source: 12 is x = 2, y = 1.
struct TurnRow {
  const char* name;
  DisplayOrientation orientation;
  // The upright picture's pixels as stored (x, y) = 10 y + x, rows from the top.
  std::vector<std::vector<int>> upright;
  friend void PrintTo(const TurnRow& row, std::ostream* out) { *out << row.name; }
};

class UprightRowsTest : public ::testing::TestWithParam<TurnRow> {};

TEST_P(UprightRowsTest, TurnsAsAPlayerShowsThePicture) {
  const TurnRow& row = GetParam();
  const PixelSize upright = UprightSize({3, 2}, row.orientation);
  // The loops below index row.upright by the height, so a mismatch has to end the test here.
  ASSERT_EQ(upright.height, int(row.upright.size()));
  // Rows are padded to a multiple of 4 bytes: a width of 3 gives 9 and then 12, a turned width of
  // 2 gives 6 and then 8.
  const std::size_t stride = (std::size_t(upright.width) * 3 + 3) & ~std::size_t(3);
  // Filled with 0xEE so that a byte WriteUprightRows leaves unwritten shows up, in the pixels as
  // well as in the padding, which must be zero.
  std::vector<std::uint8_t> target(stride * std::size_t(upright.height), 0xEE);
  const std::vector<std::uint8_t> stored = StoredPicture();
  WriteUprightRows(stored.data(), 12, {3, 2}, row.orientation, target.data(), stride);
  for (int y = 0; y < upright.height; ++y) {
    // Bottom-up: the top row is the last one.
    const std::uint8_t* line = target.data() + stride * std::size_t(upright.height - 1 - y);
    // Each channel is checked on its own offset of 100, so swapped channels fail as well as
    // misplaced pixels: code 12 must read 12, 112, 212.
    for (int x = 0; x < upright.width; ++x)
      for (int c = 0; c < 3; ++c)
        EXPECT_EQ(line[3 * x + c], 100 * c + row.upright[std::size_t(y)][std::size_t(x)])
            << "upright pixel (" << x << ", " << y << ") channel " << c;
    for (std::size_t pad = std::size_t(upright.width) * 3; pad < stride; ++pad)
      EXPECT_EQ(line[pad], 0) << "padding of row " << y;
  }
}

// The stored picture:   0  1  2
//                      10 11 12
INSTANTIATE_TEST_SUITE_P(
    Turns, UprightRowsTest,
    ::testing::Values(
        TurnRow{"none", {0, false}, {{0, 1, 2}, {10, 11, 12}}},
        TurnRow{"clockwise_quarter", {90, false}, {{10, 0}, {11, 1}, {12, 2}}},
        TurnRow{"half", {180, false}, {{12, 11, 10}, {2, 1, 0}}},
        TurnRow{"counter_clockwise_quarter", {270, false}, {{2, 12}, {1, 11}, {0, 10}}},
        TurnRow{"mirror", {0, true}, {{2, 1, 0}, {12, 11, 10}}},
        TurnRow{"clockwise_quarter_then_mirror", {90, true}, {{0, 10}, {1, 11}, {2, 12}}},
        TurnRow{"half_then_mirror", {180, true}, {{10, 11, 12}, {0, 1, 2}}},
        TurnRow{"counter_clockwise_quarter_then_mirror", {270, true}, {{12, 2}, {11, 1}, {10, 0}}}),
    [](const ::testing::TestParamInfo<TurnRow>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace mobirel::video
