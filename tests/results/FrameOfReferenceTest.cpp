// The class's frame of reference: metres along its axes, the height for energies, F1's words.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>

#include "results/FrameOfReference.h"

namespace mobirel::results {
namespace {

// Bytes are compared rather than values: at a scale of 0 the quotients are infinite or, for 0/0,
// NaN, which never equals itself, and == would also let -0.0 pass for 0.0.
TEST(ScreenFrameTest, GivesBitForBitThePixelsDividedByTheScale) {
  const FrameOfReference screen;
  // A default frame has to count as the screen frame, or the loop below would be checking another
  // conversion.
  ASSERT_TRUE(IsScreenFrame(screen));
  for (const double ppm : {1.0, 3.0, 7.3, 412.918273645, 1e-3, 0.0})
    for (const PicturePoint p : {PicturePoint{0, 0}, PicturePoint{1, 3}, PicturePoint{-17, 640},
                                 PicturePoint{32767, -32768}, PicturePoint{123.25, 7.125}}) {
      const FramePosition position = ToFrame(screen, p, ppm);
      // A plain division, since multiplying by 1/ppm can round differently in the last bit and
      // fail the comparison.
      const double x = p.x / ppm;
      const double y = p.y / ppm;
      EXPECT_EQ(std::memcmp(&position.x, &x, sizeof x), 0) << p.x << " at " << ppm;
      EXPECT_EQ(std::memcmp(&position.y, &y, sizeof y), 0) << p.y << " at " << ppm;
    }
}

// The point is in picture pixels with y growing downward, ppm is pixels per metre, and the
// expected position is in metres along the frame's axes.
struct FrameRow {
  const char* name;
  FrameOfReference frame;
  PicturePoint point;
  double ppm;
  FramePosition expected;
};

// The sine of 30° is exactly 0.5, so it is written as a literal beside this cosine.
const double kCos30 = std::cos(std::numbers::pi / 6);

// Points 20 px from the origin (100 ; 50) along the axes of a frame tilted by 30°: on +x
// the picture's point lies right and up (smaller y) of the origin.
const PicturePoint kOnTiltedX = {100 + 20 * kCos30, 50 - 20 * 0.5};
// The upward axis is +x turned a quarter counterclockwise as seen: 10 px left and about 17.3 px up
// of the origin.
const PicturePoint kOnTiltedUp = {100 - 20 * 0.5, 50 - 20 * kCos30};

class FrameTest : public testing::TestWithParam<FrameRow> {};

// Checks the height by two routes, so a change of sign or tilt in only one of them shows up here.
TEST_P(FrameTest, GivesTheComponentsAlongTheFramesAxes) {
  const FrameRow& row = GetParam();
  const FramePosition position = ToFrame(row.frame, row.point, row.ppm);
  EXPECT_NEAR(position.x, row.expected.x, 1e-12);
  EXPECT_NEAR(position.y, row.expected.y, 1e-12);
  // The height the energies use is the same, whether from the picture or from the frame.
  EXPECT_NEAR(HeightOfFramePosition(row.frame, position),
              HeightAboveOrigin(row.frame, row.point, row.ppm), 1e-12);
}

// With origin (100 ; 50), the point (130 ; 80) lies 30 px right and 30 px below, hence (3 ; 3) at
// 10 px per metre, and y becomes -3 once it points up. The tilt turns both axes: at 180° a point
// 30 px right and 30 px above reads (-3 ; -3).
INSTANTIATE_TEST_SUITE_P(
    Frames, FrameTest,
    testing::Values(
        FrameRow{"OriginYDown", {PicturePoint{100, 50}, false, 0.0}, {130, 80}, 10, {3, 3}},
        FrameRow{"OriginYUpFlipsY", {PicturePoint{100, 50}, true, 0.0}, {130, 80}, 10, {3, -3}},
        FrameRow{"YUpFromTheCorner", {std::nullopt, true, 0.0}, {30, 40}, 10, {3, -4}},
        FrameRow{"AtTheOriginIsZero", {PicturePoint{100, 50}, true, 0.0}, {100, 50}, 10, {0, 0}},
        FrameRow{"TiltedAlongX", {PicturePoint{100, 50}, true, 30.0}, kOnTiltedX, 10, {2, 0}},
        FrameRow{"TiltedAlongY", {PicturePoint{100, 50}, true, 30.0}, kOnTiltedUp, 10, {0, 2}},
        FrameRow{"TiltedYDown", {PicturePoint{100, 50}, false, 30.0}, kOnTiltedUp, 10, {0, -2}},
        FrameRow{"TiltedDownward",
                 {PicturePoint{100, 50}, true, -30.0},
                 {100 + 20 * kCos30, 50 + 20 * 0.5},
                 10,
                 {2, 0}},
        FrameRow{"LeftwardAxis", {PicturePoint{100, 50}, true, 180.0}, {130, 20}, 10, {-3, -3}}),
    [](const testing::TestParamInfo<FrameRow>& row) { return std::string(row.param.name); });

// Only the origin's y and the scale count: (200 - 150) / 10 = 5 m above and (200 - 260) / 10 = -6
// m below, for either y direction, every tilt listed and different x.
TEST(FrameHeightTest, IsAlongThePicturesUpwardVerticalWhateverTheAxes) {
  for (const bool yUp : {false, true})
    for (const double tilt : {0.0, 12.5, -70.0, 180.0}) {
      const FrameOfReference frame{PicturePoint{100, 200}, yUp, tilt};
      EXPECT_NEAR(HeightAboveOrigin(frame, {340, 150}, 10), 5.0, 1e-12) << yUp << " " << tilt;
      EXPECT_NEAR(HeightAboveOrigin(frame, {0, 260}, 10), -6.0, 1e-12) << yUp << " " << tilt;
    }
  // Without an origin, heights count from the picture's top edge.
  EXPECT_EQ(HeightAboveOrigin(FrameOfReference{}, {10, 30}, 10), -3.0);
}

// Degrees are counterclockwise as seen on the screen, and empty where the point gives no
// direction.
struct AxisRow {
  const char* name;
  PicturePoint onAxis;
  std::optional<double> degrees;
};

class AxisTest : public testing::TestWithParam<AxisRow> {};

// The presence of an angle is asserted first, so that both optionals hold a value when they are
// dereferenced.
TEST_P(AxisTest, TakesTheAngleFromAPointOnPlusX) {
  const std::optional<double> degrees = XAxisDegreesThrough({100, 100}, GetParam().onAxis);
  ASSERT_EQ(degrees.has_value(), GetParam().degrees.has_value());
  if (degrees) {
    EXPECT_NEAR(*degrees, *GetParam().degrees, 1e-12);
  }
}

// From (100 ; 100), the point (110 ; 90) is 10 px right and 10 px up, so 45°. Straight left must
// give 180, not -180, and the origin itself has no angle.
INSTANTIATE_TEST_SUITE_P(
    Points, AxisTest,
    testing::Values(AxisRow{"Right", {150, 100}, 0.0}, AxisRow{"UpTheScreen", {100, 40}, 90.0},
                    AxisRow{"DownTheScreen", {100, 160}, -90.0}, AxisRow{"Left", {40, 100}, 180.0},
                    AxisRow{"RisingDiagonal", {110, 90}, 45.0},
                    AxisRow{"TheOriginItself", {100, 100}, std::nullopt}),
    [](const testing::TestParamInfo<AxisRow>& row) { return std::string(row.param.name); });

struct NoteRow {
  const char* name;
  FrameOfReference frame;
  const char* text;
};

class FrameNoteTest : public testing::TestWithParam<NoteRow> {};

TEST_P(FrameNoteTest, SaysTheFrameInFrench) {
  EXPECT_EQ(FrameNoteText(GetParam().frame), QString::fromUtf8(GetParam().text));
}

// Numbers take a decimal comma and at most one decimal here: 12.5288 reads 12,5 and -30 stays
// whole. A tilt of 0 leaves out the axis clause, and a frame without an origin that is not the
// screen's is said from (0 ; 0).
INSTANTIATE_TEST_SUITE_P(
    Frames, FrameNoteTest,
    testing::Values(
        NoteRow{"ScreenSaysNothing", {}, ""},
        NoteRow{"OriginYUpTilted",
                {PicturePoint{120, 40}, true, 12.5288},
                "Repère : origine (120 ; 40) px, y vers le haut, axe x incliné de 12,5°"},
        NoteRow{"HalfPixelOriginYDown",
                {PicturePoint{120.5, 40}, false, 0.0},
                "Repère : origine (120,5 ; 40) px, y vers le bas"},
        NoteRow{
            "YUpAlone", {std::nullopt, true, 0.0}, "Repère : origine (0 ; 0) px, y vers le haut"},
        NoteRow{"TiltedDown",
                {PicturePoint{0, 480}, true, -30.0},
                "Repère : origine (0 ; 480) px, y vers le haut, axe x incliné de -30°"}),
    [](const testing::TestParamInfo<NoteRow>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace mobirel::results
