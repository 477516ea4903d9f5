// Which row of the stored picture, the one the sensor reads top to bottom, lies under a
// position of the shown picture: turned upright by the display rotation, maybe mirrored,
// and fitted to the window.
#include "core/ShownPicture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace mobirel {
namespace {

struct TurnRow {
  const char* name;
  int rotation;
  bool mirrored;
  // The upright picture of the stored 3 x 2 picture   0  1  2
  //                                                   10 11 12
  // top row first, as the video's upright turn writes it: each value's tens are its
  // stored row.
  std::vector<std::vector<int>> upright;
  friend void PrintTo(const TurnRow& row, std::ostream* out) { *out << row.name; }
};

class StoredRowTurnTest : public ::testing::TestWithParam<TurnRow> {};

TEST_P(StoredRowTurnTest, IsTheRowTheUprightPixelCameFrom) {
  const TurnRow& row = GetParam();
  const int height = int(row.upright.size());
  const int width = int(row.upright[0].size());
  const ShownPicture picture{{3, 2}, row.rotation, row.mirrored, {width, height}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      EXPECT_EQ(StoredRow(picture, x, y), row.upright[std::size_t(y)][std::size_t(x)] / 10)
          << "upright pixel (" << x << ", " << y << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Turns, StoredRowTurnTest,
    ::testing::Values(
        TurnRow{"none", 0, false, {{0, 1, 2}, {10, 11, 12}}},
        TurnRow{"clockwise_quarter", 90, false, {{10, 0}, {11, 1}, {12, 2}}},
        TurnRow{"half", 180, false, {{12, 11, 10}, {2, 1, 0}}},
        TurnRow{"counter_clockwise_quarter", 270, false, {{2, 12}, {1, 11}, {0, 10}}},
        TurnRow{"mirror", 0, true, {{2, 1, 0}, {12, 11, 10}}},
        TurnRow{"clockwise_quarter_then_mirror", 90, true, {{0, 10}, {1, 11}, {2, 12}}},
        TurnRow{"half_then_mirror", 180, true, {{10, 11, 12}, {0, 1, 2}}},
        TurnRow{"counter_clockwise_quarter_then_mirror", 270, true, {{12, 2}, {11, 1}, {10, 0}}}),
    [](const ::testing::TestParamInfo<TurnRow>& row) { return std::string(row.param.name); });

struct Probe {
  double x;
  double y;
  double row;
};

struct FitRow {
  const char* name;
  ShownPicture picture;
  std::vector<Probe> probes;
  friend void PrintTo(const FitRow& row, std::ostream* out) { *out << row.name; }
};

class StoredRowFitTest : public ::testing::TestWithParam<FitRow> {};

TEST_P(StoredRowFitTest, UndoesTheFitToTheWindow) {
  for (const Probe& probe : GetParam().probes)
    EXPECT_DOUBLE_EQ(StoredRow(GetParam().picture, probe.x, probe.y), probe.row)
        << "shown pixel (" << probe.x << ", " << probe.y << ")";
}

// Fitted to half the size, a shown pixel covers two stored rows: its centre lies between
// them. A vertical fall in a portrait video stays on one stored row.
INSTANTIATE_TEST_SUITE_P(
    Fits, StoredRowFitTest,
    ::testing::Values(
        FitRow{"landscape_as_stored",
               {{1920, 1080}, 0, false, {1920, 1080}},
               {{0, 0, 0}, {960, 540, 540}, {1919, 1079, 1079}}},
        FitRow{"landscape_halved",
               {{1920, 1080}, 0, false, {960, 540}},
               {{0, 0, 0.5}, {700, 270, 540.5}, {959, 539, 1078.5}}},
        FitRow{"portrait_phone_halved",
               {{1920, 1080}, 90, false, {540, 960}},
               {{0, 0, 1078.5}, {0, 959, 1078.5}, {270, 400, 538.5}, {539, 10, 0.5}}},
        FitRow{"portrait_phone_mirrored_halved",
               {{1920, 1080}, 90, true, {540, 960}},
               {{0, 500, 0.5}, {539, 500, 1078.5}}},
        FitRow{"upside_down_halved",
               {{1920, 1080}, 180, false, {960, 540}},
               {{100, 0, 1078.5}, {100, 539, 0.5}}},
        FitRow{"counter_clockwise_portrait_reduced_to_a_third",
               {{1920, 1080}, 270, false, {360, 640}},
               {{0, 0, 1}, {359, 600, 1078}}},
        FitRow{"no_picture_size", {{0, 0}, 90, false, {0, 0}}, {{5, 7, 7}}},
        FitRow{"not_a_quarter_turn", {{1920, 1080}, 45, false, {1080, 1920}}, {{5, 7, 7}}}),
    [](const ::testing::TestParamInfo<FitRow>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace mobirel
