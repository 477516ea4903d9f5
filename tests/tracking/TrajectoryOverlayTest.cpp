// The trajectory laid over the frame: its colour and the pixels it covers.
#include "tracking/TrajectoryOverlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <set>
#include <utility>
#include <vector>
#include "tracking/FrameTracker.h"

namespace mobirel::tracking {
namespace {

struct ColourRow {
  // Becomes the suffix of the generated test's name, so it must be unique and made of letters,
  // digits or underscores.
  const char* name;
  PixelValue marker;
  PixelValue overlay;
};

class OverlayColours : public ::testing::TestWithParam<ColourRow> {};

// A complement stands out only if some channel is far from the middle: 0xC0 against 0x3F is 129
// apart, so 0x008080C0 keeps its complement. For 0x00A06060 the widest gap would be 65 (0xA0
// against 0x5F), so white is expected instead, 159 away from 0x60.
TEST_P(OverlayColours, StandOutFromTheMarker) {
  EXPECT_EQ(OverlayColour(GetParam().marker), GetParam().overlay);
}

// Values are 0x00BBGGRR.
INSTANTIATE_TEST_SUITE_P(
    Markers, OverlayColours,
    ::testing::Values(ColourRow{"OrangeGetsItsComplement", 0x002850E6u, 0x00D7AF19u},
                      ColourRow{"RedGetsCyan", 0x000000FFu, 0x00FFFF00u},
                      ColourRow{"BlackGetsWhite", 0x00000000u, 0x00FFFFFFu},
                      ColourRow{"OneSaturatedChannelIsEnough", 0x008080C0u, 0x007F7F3Fu},
                      ColourRow{"DarkGreyGetsWhite", 0x00707070u, 0x00FFFFFFu},
                      ColourRow{"LightGreyGetsBlack", 0x00909090u, 0x00000000u},
                      ColourRow{"DarkBlueishGreyGetsWhite", 0x00A06060u, 0x00FFFFFFu},
                      ColourRow{"LightGreenishGreyGetsBlack", 0x0080A080u, 0x00000000u}),
    [](const auto& row) { return std::string(row.param.name); });

// The largest difference of one channel between two colours.
int ChannelDistance(PixelValue a, PixelValue b) {
  int most = 0;
  // Each byte is masked and made a signed int before subtracting; an unsigned difference would
  // wrap when b's channel is the larger.
  for (int shift : {0, 8, 16})
    most = std::max(most, std::abs(int((a >> shift) & 0xFFu) - int((b >> shift) & 0xFFu)));
  return most;
}

TEST(PointColours, PointOneAsEverAndEachAddedPointInAColourOfItsOwn) {
  for (const PixelValue marker : {0x000000FFu, 0x002850E6u, 0x00FF0000u, 0x00808080u}) {
    EXPECT_EQ(PointOverlayColour(0, marker), OverlayColour(marker));
    // Comparing with marker 0 shows that an added point's colour does not depend on the marker,
    // unlike that of point 0.
    for (int point = 1; point < kMaxMarkers; ++point)
      EXPECT_EQ(PointOverlayColour(point, marker), PointOverlayColour(point, 0)) << point;
  }
  EXPECT_EQ(PointMarkColour(0), kMarkColour);
  // Apart from point 1's red marks, from cyan (a red marker's overlay), from one another.
  std::vector<PixelValue> seen{kMarkColour, OverlayColour(0x000000FFu)};
  // Each colour joins the list only after its own checks, so it meets every earlier colour but
  // never itself, and each pair is compared once.
  for (int point = 1; point < kMaxMarkers; ++point) {
    const PixelValue colour = PointMarkColour(point);
    EXPECT_EQ(PointOverlayColour(point, 0x000000FFu), colour) << point;
    for (const PixelValue other : seen)
      EXPECT_GE(ChannelDistance(colour, other), 128) << point;
    seen.push_back(colour);
  }
}

TEST(ReferencePixel, GivesBackTheBytesThePickerSampled) {
  const ChannelFractions f = SplitChannels(0x003C32C8u);
  EXPECT_EQ(ReferencePixel({f.red, f.green, static_cast<float>(f.blue)}), 0x003C32C8u);
  // Fractions outside 0..1 are clamped to 255 and 0 and do not run over into a neighbouring byte.
  EXPECT_EQ(ReferencePixel({1.5, -0.2, 0.0f}), 0x000000FFu);
}

TEST(PicturePositions, TakeTheFoundScreenPositionsToThePicturesCoordinates) {
  // Subtracts the picture's origin (100, 200). The last position falls left of and above the
  // picture and keeps its negative coordinates, as nothing is clipped at this step.
  const Trajectory trajectory = {{{110, 220}, 3}, {{115, 230}, 5}, {{90, 195}, 6}};
  EXPECT_EQ(PicturePositions(trajectory, 100, 200),
            (std::vector<PicturePoint>{{10, 20}, {15, 30}, {-10, -5}}));
  EXPECT_TRUE(PicturePositions(Trajectory{}, 0, 0).empty());
}

// Drops duplicates, so a set smaller than its source list reveals a pixel listed twice.
std::set<std::pair<int, int>> AsSet(const std::vector<PicturePoint>& pixels) {
  std::set<std::pair<int, int>> set;
  for (const PicturePoint& p : pixels)
    set.insert({p.x, p.y});
  return set;
}

TEST(TrajectoryPixels, DrawACrossAtEachPositionAndALineBetweenThem) {
  const std::vector<PicturePoint> pixels = TrajectoryPixels({{10, 10}, {20, 10}}, 40, 30);
  const std::set<std::pair<int, int>> covered = AsSet(pixels);
  EXPECT_EQ(covered.size(), pixels.size()) << "a pixel is listed twice";
  // The line from 10 to 20 on row 10, the crosses' horizontal arms making it 7..23.
  for (int x = 10 - kCrossArm; x <= 20 + kCrossArm; ++x)
    EXPECT_TRUE(covered.count({x, 10})) << x;
  // The vertical arms add 3 pixels above and 3 below each centre: 12 on top of the 17 in row 10,
  // 29 in all.
  for (int dy = -kCrossArm; dy <= kCrossArm; ++dy) {
    EXPECT_TRUE(covered.count({10, 10 + dy})) << dy;
    EXPECT_TRUE(covered.count({20, 10 + dy})) << dy;
  }
  // Nothing else: a thin line and small crosses, not a filled band.
  EXPECT_EQ(covered.size(), static_cast<std::size_t>(17 + 2 * 2 * kCrossArm));
  EXPECT_FALSE(covered.count({15, 11}));
  EXPECT_FALSE(covered.count({10 - kCrossArm - 1, 10}));
}

TEST(TrajectoryPixels, FollowADiagonalWithoutGaps) {
  const std::set<std::pair<int, int>> covered = AsSet(TrajectoryPixels({{0, 0}, {9, 3}}, 20, 20));
  // Every column from 0 to 9 is crossed by the line.
  for (int x = 0; x <= 9; ++x) {
    // The horizontal arms reach columns 0..3 and 6 onwards, so columns 4 and 5 depend on the line
    // alone. The limit of 3 on y keeps out the lower arm of the cross at (9, 3).
    const bool inColumn = std::any_of(covered.begin(), covered.end(),
                                      [x](const auto& p) { return p.first == x && p.second <= 3; });
    EXPECT_TRUE(inColumn) << x;
  }
}

TEST(TrajectoryPixels, LeaveOutWhatLiesOffThePicture) {
  const std::vector<PicturePoint> pixels = TrajectoryPixels({{-5, 1}, {1, 1}, {50, 50}}, 8, 4);
  for (const PicturePoint& p : pixels) {
    EXPECT_TRUE(p.x >= 0 && p.x < 8 && p.y >= 0 && p.y < 4) << p.x << "," << p.y;
  }
  // The cross at (1, 1) spans x from -2 to 4: its arm is cut at the edge and the part on the
  // picture stays.
  EXPECT_TRUE(AsSet(pixels).count({0, 1}));
  EXPECT_TRUE(TrajectoryPixels({{1, 1}}, 0, 0).empty());
}

TEST(DrawTrajectory, PaintsOnlyTheCoveredPixels) {
  std::vector<PixelValue> pixels(12 * 12, 0x00112233u);
  DrawTrajectory(pixels, 12, 12, {{5, 5}}, 0x00ABCDEFu);
  // Pixels are stored row by row, so (x, y) is at y * width + x.
  EXPECT_EQ(pixels[5 * 12 + 5], 0x00ABCDEFu);
  EXPECT_EQ(pixels[5 * 12 + 5 + kCrossArm], 0x00ABCDEFu);
  EXPECT_EQ(pixels[(5 + kCrossArm) * 12 + 5], 0x00ABCDEFu);
  // A diagonal neighbour of the centre, which a filled block would have painted.
  EXPECT_EQ(pixels[6 * 12 + 6], 0x00112233u);
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0x00ABCDEFu), 1 + 4 * kCrossArm);
}

TEST(DrawTrajectory, DrawsTheCrossOfADoubtfulPositionInItsOwnColour) {
  std::vector<PixelValue> pixels(20 * 12, 0x00112233u);
  // The crosses cover columns 0..6 and 9..15 of row 5, which leaves columns 7 and 8 to the line;
  // the check at column 7 therefore sees the line itself.
  const Trajectory trajectory = {{{3, 5}, 0}, {{12, 5}, 1, true}};
  const std::vector<PicturePoint> positions = PicturePositions(trajectory, 0, 0);
  ASSERT_EQ(positions, (std::vector<PicturePoint>{{3, 5, false}, {12, 5, true}}));
  const PixelValue line = 0x00FF0000u;  // blue
  DrawTrajectory(pixels, 20, 12, positions, line);
  const PixelValue doubtful = DoubtfulColour(line);
  EXPECT_NE(doubtful, line);
  EXPECT_EQ(pixels[5 * 20 + 12], doubtful);
  EXPECT_EQ(pixels[(5 - kCrossArm) * 20 + 12], doubtful);
  EXPECT_EQ(pixels[5 * 20 + 3], line);
  EXPECT_EQ(pixels[5 * 20 + 7], line);
  // A full count of 13 means the doubtful cross is painted over the line, which also runs through
  // columns 9 to 12 of its left arm and centre.
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), doubtful), 1 + 4 * kCrossArm);
}

struct DoubtfulColourCase {
  const char* name;
  PixelValue marker;
};

TEST(DoubtfulColour, StandsApartFromTheMarkerAndTheTrajectory) {
  const DoubtfulColourCase cases[] = {
      {"Orange", 0x002850E6u}, {"Yellow", 0x0000FFFFu}, {"Magenta", 0x00FF00FFu},
      {"Cyan", 0x00FFFF00u},   {"White", 0x00FFFFFFu},  {"MidGrey", 0x00808080u},
  };
  for (const DoubtfulColourCase& c : cases) {
    const PixelValue line = OverlayColour(c.marker);
    // Only the line's colour is passed in, yet the result must also keep clear of the marker from
    // which that line was derived.
    const PixelValue doubtful = DoubtfulColour(line);
    const auto apart = [](PixelValue a, PixelValue b) {
      int most = 0;
      for (int shift = 0; shift <= 16; shift += 8)
        most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFFu) -
                                       static_cast<int>((b >> shift) & 0xFFu)));
      return most;
    };
    EXPECT_GE(apart(doubtful, line), 128) << c.name;
    // From mid grey no channel can be more than 128 away (0x80 against 0), so a bound of 100
    // leaves little room there.
    EXPECT_GE(apart(doubtful, c.marker), 100) << c.name;
  }
}

}  // namespace
}  // namespace mobirel::tracking
