#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "core/PackedScreen.h"

namespace mobirel {
namespace {

// A 3 x 2 picture as a bitmap stores it: bottom row first, rows padded to 12 bytes, each
// pixel's bytes blue, green, red.
std::vector<std::uint8_t> BottomUpRows() {
  return {// bottom row (y = 1): (x, 1) has red 10 + x, green 20, blue 30
          30, 20, 10, 30, 20, 11, 30, 20, 12, 0, 0, 0,
          // top row (y = 0): (x, 0) has red 1 + x, green 2, blue 3
          3, 2, 1, 3, 2, 2, 3, 2, 3, 0, 0, 0};
}

TEST(PackedScreen, ReadsTheRowsTopDownAsPixelValuesAndUnreadableAround) {
  const std::vector<std::uint8_t> rows = BottomUpRows();
  PackedScreen screen;
  ASSERT_TRUE(screen.ShowRows(3, 2, rows, 12));
  const ScreenContext dc = screen.OpenContext();
  EXPECT_EQ(screen.ReadPixel(dc, 0, 0), 0x00030201u);
  EXPECT_EQ(screen.ReadPixel(dc, 2, 0), 0x00030203u);
  EXPECT_EQ(screen.ReadPixel(dc, 1, 1), 0x001E140Bu);
  EXPECT_EQ(screen.ReadPixel(dc, 3, 0), kUnreadablePixel);
  EXPECT_EQ(screen.ReadPixel(dc, 0, 2), kUnreadablePixel);
  EXPECT_EQ(screen.ReadPixel(dc, -1, 0), kUnreadablePixel);
  screen.CloseContext(dc);
  EXPECT_EQ(screen.OpenContexts(), 0);
}

// Marks show over the picture, never touch the caller's rows, come along in the snapshot
// and go with the next picture.
TEST(PackedScreen, KeepsWrittenPixelsBesideThePictureUntilTheNextOne) {
  const std::vector<std::uint8_t> rows = BottomUpRows();
  PackedScreen screen;
  ASSERT_TRUE(screen.ShowRows(3, 2, rows, 12));
  screen.SetCursor(2, 1);
  const ScreenContext dc = screen.OpenContext();
  screen.PaintPixel(dc, 1, 0, 0x000005FFu);
  screen.PaintPixel(dc, 7, 7, 0x000005FFu);  // off the picture: no effect
  EXPECT_EQ(screen.ReadPixel(dc, 1, 0), 0x000005FFu);
  EXPECT_EQ(rows, BottomUpRows());

  MemoryScreen snapshot = screen.Snapshot();
  EXPECT_EQ(snapshot.Width(), 3);
  EXPECT_EQ(snapshot.Height(), 2);
  EXPECT_EQ(snapshot.Pixels(), (std::vector<PixelValue>{0x00030201u, 0x000005FFu, 0x00030203u,
                                                        0x001E140Au, 0x001E140Bu, 0x001E140Cu}));
  CursorPoint cursor;
  snapshot.ReadCursor(cursor);
  EXPECT_EQ(cursor, (CursorPoint{2, 1}));

  ASSERT_TRUE(screen.ShowRows(3, 2, rows, 12));
  EXPECT_EQ(screen.ReadPixel(dc, 1, 0), 0x00030202u);
  screen.Clear();
  EXPECT_EQ(screen.ReadPixel(dc, 0, 0), kUnreadablePixel);
  screen.CloseContext(dc);
}

// Rows filled on request: each band once, the first time one of its pixels is read, and
// every band for a snapshot; a band that cannot be filled is told.
TEST(PackedScreen, AsksForEachBandOnceWhenItIsFirstRead) {
  std::vector<std::uint8_t> rows(12 * 5, 0);  // 3 x 5, bottom row first, all black
  std::vector<std::pair<int, int>> asked;
  bool refuse = false;
  const auto filler = [&](std::int32_t top, std::int32_t bottom) {
    asked.emplace_back(top, bottom);
    for (std::int32_t y = top; y < bottom; ++y)  // row y from the top holds red = y + 1
      for (std::size_t x = 0; x < 3; ++x)
        rows[std::size_t(4 - y) * 12 + 3 * x + 2] = std::uint8_t(y + 1);
    return !refuse;
  };
  PackedScreen screen;
  ASSERT_TRUE(screen.ShowRows(3, 5, rows, 12, filler, 2));
  const ScreenContext dc = screen.OpenContext();
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(screen.ReadPixel(dc, 1, 3), 4u);
  EXPECT_EQ(screen.ReadPixel(dc, 2, 2), 3u);
  EXPECT_EQ(screen.ReadPixel(dc, 0, 9), kUnreadablePixel);
  EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{2, 4}}));
  const MemoryScreen snapshot = screen.Snapshot();
  EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{2, 4}, {0, 2}, {4, 5}}));
  EXPECT_EQ(snapshot.Pixels().back(), 5u);
  EXPECT_FALSE(screen.FillFailed());

  refuse = true;
  ASSERT_TRUE(screen.ShowRows(3, 5, rows, 12, filler, 2));
  (void)screen.ReadPixel(dc, 0, 0);
  EXPECT_TRUE(screen.FillFailed());
  screen.CloseContext(dc);
}

struct Refused {
  const char* name;
  std::int32_t width;
  std::int32_t height;
  std::size_t bytes;
  std::size_t stride;
};

class PackedScreenRefuses : public ::testing::TestWithParam<Refused> {};

TEST_P(PackedScreenRefuses, RowsThatDoNotHoldThePictureAndKeepsTheOneShown) {
  const Refused& row = GetParam();
  const std::vector<std::uint8_t> rows = BottomUpRows();
  PackedScreen screen;
  ASSERT_TRUE(screen.ShowRows(3, 2, rows, 12));
  const std::vector<std::uint8_t> other(row.bytes, 0xFF);
  EXPECT_FALSE(screen.ShowRows(row.width, row.height, other, row.stride));
  const ScreenContext dc = screen.OpenContext();
  EXPECT_EQ(screen.ReadPixel(dc, 0, 0), 0x00030201u);
  screen.CloseContext(dc);
}

INSTANTIATE_TEST_SUITE_P(Rows, PackedScreenRefuses,
                         ::testing::Values(Refused{"no_width", 0, 2, 24, 12},
                                           Refused{"negative_height", 3, -2, 24, 12},
                                           Refused{"stride_shorter_than_a_row", 3, 2, 24, 8},
                                           Refused{"last_row_cut_short", 3, 2, 20, 12},
                                           Refused{"a_row_missing", 3, 2, 12, 12}),
                         [](const auto& refused) { return std::string(refused.param.name); });

}  // namespace
}  // namespace mobirel
