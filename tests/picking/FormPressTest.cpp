/*
 * Sends presses through CaptureFormPress and checks which point of a PointCapture each one moves.
 * A press goes to the selected scale point while the scale is capturing, otherwise to the start
 * point if the capture is armed, otherwise nowhere. The position comes from the screen's cursor,
 * not from an argument, so the tests set the cursor before each call. Points hold 16-bit
 * coordinates, and a cursor that does not fit is refused without changing anything.
 */
#include "picking/FormPress.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/MemoryScreen.h"

namespace mobirel::picking {
namespace {

struct Press {
  std::int32_t x;
  std::int32_t y;
  bool scaleCapturing;
  ScaleTarget target = ScaleTarget::P1;
};

// The points and the arm are compared after the whole sequence, but only the result of the last
// press is. In the case with two presses after arming, the first one takes (10, 20) and disarms,
// so the second returns Nothing and the start point stays.
struct PressCase {
  const char* name;
  bool pickingArmed;
  std::vector<Press> presses;
  PressResult lastResult;
  PixelPoint p1;
  PixelPoint p2;
  PixelPoint track;
  bool pickingAfter;
};

// Three distinct starting values, so that a press written to the wrong point, or a point that
// should have stayed, shows up in the comparison.
constexpr PixelPoint kP1Before{1, 1};
constexpr PixelPoint kP2Before{2, 2};
constexpr PixelPoint kTrackBefore{3, 3};

// A scale press also clears the arm, although it leaves the start point alone. A refused press
// clears nothing: 40000 is above 32767 and -32769 is below -32768, while both limits themselves
// are accepted.
TEST(CaptureFormPress, ScaleCaptureFirstThenStartPoint) {
  const std::vector<PressCase> cases = {
      {"second press on P1 wins",
       false,
       {{10, 20, true}, {30, 40, true}},
       PressResult::ScalePoint,
       {30, 40},
       kP2Before,
       kTrackBefore,
       false},
      {"P2 selected",
       false,
       {{10, 20, true, ScaleTarget::P2}},
       PressResult::ScalePoint,
       kP1Before,
       {10, 20},
       kTrackBefore,
       false},
      {"scale capture beats an armed picker",
       true,
       {{10, 20, true}},
       PressResult::ScalePoint,
       {10, 20},
       kP2Before,
       kTrackBefore,
       false},
      {"armed picker takes the start point",
       true,
       {{-5, 700, false}},
       PressResult::StartPoint,
       kP1Before,
       kP2Before,
       {-5, 700},
       false},
      {"only the first press after arming sets the start point",
       true,
       {{10, 20, false}, {30, 40, false}},
       PressResult::Nothing,
       kP1Before,
       kP2Before,
       {10, 20},
       false},
      {"nothing armed",
       false,
       {{10, 20, false}},
       PressResult::Nothing,
       kP1Before,
       kP2Before,
       kTrackBefore,
       false},
      {"start point beyond 16 bits",
       true,
       {{40000, 20, false}},
       PressResult::Refused,
       kP1Before,
       kP2Before,
       kTrackBefore,
       true},
      {"scale point beyond 16 bits",
       true,
       {{10, -32769, true}},
       PressResult::Refused,
       kP1Before,
       kP2Before,
       kTrackBefore,
       true},
      {"16-bit limits fit",
       true,
       {{-32768, 32767, false}},
       PressResult::StartPoint,
       kP1Before,
       kP2Before,
       {-32768, 32767},
       false},
  };
  for (const PressCase& c : cases) {
    PointCapture capture;
    capture.scale = {kP1Before, kP2Before};
    capture.start = kTrackBefore;
    capture.armed = c.pickingArmed;
    MemoryScreen screen;
    PressResult result = PressResult::Nothing;
    for (const Press& press : c.presses) {
      screen.SetCursor(press.x, press.y);
      result = CaptureFormPress(capture, screen, press.scaleCapturing, press.target);
    }
    EXPECT_EQ(result, c.lastResult) << c.name;
    EXPECT_EQ(capture.scale.p1, c.p1) << c.name;
    EXPECT_EQ(capture.scale.p2, c.p2) << c.name;
    EXPECT_EQ(capture.start, c.track) << c.name;
    EXPECT_EQ(capture.armed, c.pickingAfter) << c.name;
  }
}

TEST(CaptureFormPress, RefusedPressLeavesTheCaptureAsItWasAndTheNextOneTakes) {
  PointCapture capture;
  capture.armed = true;
  capture.start = {7, 8};
  MemoryScreen screen;
  // One coordinate out of range is enough to refuse the pair. Cut to 16 bits, 70000 would become
  // 70000 - 65536 = 4464, a plausible but wrong point.
  screen.SetCursor(5, 70000);
  EXPECT_EQ(CaptureFormPress(capture, screen, false, ScaleTarget::P1), PressResult::Refused);
  EXPECT_TRUE(capture.armed);
  EXPECT_EQ(capture.start, (PixelPoint{7, 8}));
  // The arm survived the refusal, so this press needs no new arming.
  screen.SetCursor(5, 7);
  EXPECT_EQ(CaptureFormPress(capture, screen, false, ScaleTarget::P1), PressResult::StartPoint);
  EXPECT_FALSE(capture.armed);
  EXPECT_EQ(capture.start, (PixelPoint{5, 7}));
}

}  // namespace
}  // namespace mobirel::picking
