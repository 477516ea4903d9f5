/*
 * Checks how a press changes a FrameChoice, which pairs a reference frame with the kind of press
 * it is waiting for. An armed origin press places the origin, an armed axis press sets the
 * direction by a second point, and with nothing armed the press is left to others. The table gives
 * the whole choice before and after, so unwanted changes are caught as well. A last test returns
 * the choice to the screen's own frame.
 */
#include "picking/FrameChoice.h"

#include <gtest/gtest.h>

#include <optional>

namespace mobirel::picking {
namespace {

// The explicit casts are needed because braces do not allow narrowing a run-time int to 16 bits;
// the values given here must fit.
constexpr PixelPoint P(int x, int y) {
  return {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
}

struct FramePressCase {
  const char* name;
  FrameChoice before;
  PixelPoint press;
  // Tells whether the press was used up. It is not the same as having changed something: a press
  // on the origin itself is taken, yet the frame and the arm stay as they were.
  bool taken;
  FrameChoice after;
};

const ReferenceFrame kPlaced{P(100, 200), true, std::nullopt};
const ReferenceFrame kTilted{P(100, 200), true, P(187, 150)};

class FramePresses : public ::testing::TestWithParam<FramePressCase> {};

TEST_P(FramePresses, SetWhatWasArmedAndNothingElse) {
  const FramePressCase& c = GetParam();
  // Works on a copy, since the parameter is const and PressFrame changes its argument in place.
  FrameChoice choice = c.before;
  EXPECT_EQ(PressFrame(choice, c.press), c.taken);
  EXPECT_EQ(choice.frame, c.after.frame);
  EXPECT_EQ(choice.armed, c.after.armed);
}

// The axis point moves along with the origin, which keeps the tilt: from (100, 200) to (10, 20)
// the shift is (-90, -180), so (187, 150) becomes (97, -30). When the shifted point no longer fits
// in 16 bits, as with 32000 + 1000 = 33000, the tilt is dropped but the new origin stands. The row
// names become test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, FramePresses,
    ::testing::Values(FramePressCase{"NotArmedLeavesThePressFree",
                                     {kPlaced, FramePress::None},
                                     P(5, 5),
                                     false,
                                     {kPlaced, FramePress::None}},
                      FramePressCase{"TheFirstOriginPointsYUp",
                                     {{}, FramePress::Origin},
                                     P(100, 200),
                                     true,
                                     {kPlaced, FramePress::None}},
                      FramePressCase{"EveryOriginPressPointsYUp",
                                     {{P(1, 1), false, std::nullopt}, FramePress::Origin},
                                     P(100, 200),
                                     true,
                                     {kPlaced, FramePress::None}},
                      FramePressCase{"TheXAxisRunsThroughThePress",
                                     {kPlaced, FramePress::XAxis},
                                     P(187, 150),
                                     true,
                                     {kTilted, FramePress::None}},
                      FramePressCase{"APressOnTheOriginGivesNoDirectionAndStaysArmed",
                                     {kPlaced, FramePress::XAxis},
                                     P(100, 200),
                                     true,
                                     {kPlaced, FramePress::XAxis}},
                      FramePressCase{"AMovedOriginKeepsTheTilt",
                                     {kTilted, FramePress::Origin},
                                     P(10, 20),
                                     true,
                                     {{P(10, 20), true, P(97, -30)}, FramePress::None}},
                      FramePressCase{"ATiltThatWouldLeaveTheRangeIsDropped",
                                     {{P(0, 0), true, P(32000, 0)}, FramePress::Origin},
                                     P(1000, 0),
                                     true,
                                     {{P(1000, 0), true, std::nullopt}, FramePress::None}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ScreenFrame, ForgetsTheChoiceAndTheArm) {
  FrameChoice choice{kTilted, FramePress::XAxis};
  EXPECT_FALSE(IsScreenOwn(choice.frame));
  UseScreenFrame(choice);
  EXPECT_EQ(choice, FrameChoice{});
  EXPECT_TRUE(IsScreenOwn(choice.frame));
  // A missing origin alone does not make a frame the screen's own; the flag must have its default
  // value too.
  EXPECT_FALSE(IsScreenOwn(ReferenceFrame{std::nullopt, true, std::nullopt}));
}

}  // namespace
}  // namespace mobirel::picking
