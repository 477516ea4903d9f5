/*
 * Plays user steps against a MarkerPicks, which holds point 1 and the markers added after it. Arm
 * prepares an addition and freezes point 1's colour if it was still following the picker; the next
 * Press then adds a marker at the cursor with the colour of that moment. FollowPicker and
 * RemoveAdded undo different halves of this. The tests compare the markers, the colour of point 1,
 * the arm and the count, and then fill the list to its limit.
 */
#include "picking/MarkerPicks.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/MemoryScreen.h"

namespace mobirel::picking {
namespace {

const ReferenceColour kRed{0.75, 0.1, 0.1f};
const ReferenceColour kGreen{0.1, 0.75, 0.1f};
const ReferenceColour kBlue{0.1, 0.1, 0.75f};

// One user step: a command, or a press with the cursor at (x, y) while the picker shows
// `live`.
enum class Step { Add, ChoixPoint, Press, Remove };
// Only a press uses the coordinates, and only Add and Press use the colour; the other steps carry
// one because the field has no default.
struct Action {
  Step step;
  ReferenceColour live;
  std::int32_t x = 0;
  std::int32_t y = 0;
};

struct PicksCase {
  const char* name;
  std::vector<Action> actions;
  std::vector<AddedMarker> added;
  // Point 1's colour with the picker showing kBlue at the end.
  ReferenceColour first;
  bool armed;
};

// Point 1's colour is copied at the first Arm only: arming with red and later with green leaves it
// red. Choix point lets go of that copy but keeps the added markers, while removing does the
// reverse.
TEST(MarkerPicks, AddedMarkersTakeThePressAndPointOneKeepsItsColour) {
  const std::vector<PicksCase> cases = {
      {"nothing added: point 1 follows the picker", {}, {}, kBlue, false},
      {"armed, not pressed: point 1 keeps the colour it had", {{Step::Add, kRed}}, {}, kRed, true},
      {"the press adds the picker's colour of that moment at the cursor",
       {{Step::Add, kRed}, {Step::Press, kGreen, 40, 50}},
       {{{40, 50}, kGreen}},
       kRed,
       false},
      {"a second addition keeps point 1's first copy",
       {{Step::Add, kRed},
        {Step::Press, kGreen, 40, 50},
        {Step::Add, kGreen},
        {Step::Press, kBlue, 60, 70}},
       {{{40, 50}, kGreen}, {{60, 70}, kBlue}},
       kRed,
       false},
      {"a press without the arm adds nothing", {{Step::Press, kGreen, 40, 50}}, {}, kBlue, false},
      {"Choix point makes point 1 follow the picker again and disarms",
       {{Step::Add, kRed},
        {Step::Press, kGreen, 40, 50},
        {Step::Add, kGreen},
        {Step::ChoixPoint, kGreen}},
       {{{40, 50}, kGreen}},
       kBlue,
       false},
      {"a cursor beyond 16 bits is refused and stays armed",
       {{Step::Add, kRed}, {Step::Press, kGreen, 40000, 50}},
       {},
       kRed,
       true},
      {"removing keeps point 1's copy",
       {{Step::Add, kRed}, {Step::Press, kGreen, 40, 50}, {Step::Remove, kGreen}},
       {},
       kRed,
       false},
  };
  for (const PicksCase& c : cases) {
    SCOPED_TRACE(c.name);
    MarkerPicks picks;
    MemoryScreen screen(10, 10);
    for (const Action& a : c.actions) {
      switch (a.step) {
        case Step::Add:
          EXPECT_TRUE(picks.Arm(a.live));
          break;
        case Step::ChoixPoint:
          picks.FollowPicker();
          break;
        case Step::Press:
          screen.SetCursor(a.x, a.y);
          (void)picks.Press(screen, a.live);
          break;
        case Step::Remove:
          picks.RemoveAdded();
          break;
      }
    }
    EXPECT_EQ(picks.Added(), c.added);
    // Passing blue, which no case arms with, tells the two states apart: blue comes back while
    // point 1 follows the picker, and the frozen colour otherwise.
    EXPECT_EQ(picks.FirstColour(kBlue), c.first);
    EXPECT_EQ(picks.Armed(), c.armed);
    // Point 1 is part of the count even when nothing has been added.
    EXPECT_EQ(picks.Count(), 1 + static_cast<int>(c.added.size()));
  }
}

TEST(MarkerPicks, AFifthMarkerIsRefusedAndTheOthersKeepTheirPlace) {
  MarkerPicks picks;
  MemoryScreen screen(10, 10);
  const AddedMarker* firstAdded = nullptr;
  // One round fewer than the limit, since point 1 already takes a place. The asserts stop the test
  // at the first failure, because the code below needs a filled list.
  for (int k = 0; k < kMaxMarkers - 1; ++k) {
    ASSERT_TRUE(picks.Arm(kRed));
    screen.SetCursor(k, k);
    ASSERT_EQ(picks.Press(screen, kGreen), PressResult::StartPoint);
    if (k == 0)
      firstAdded = &picks.Added().front();
  }
  // An analysis reads the added markers through their addresses.
  EXPECT_EQ(firstAdded, &picks.Added().front());
  EXPECT_EQ(picks.Count(), kMaxMarkers);
  // A full list refuses at Arm and not at Press, so the press below finds nothing armed and
  // returns Nothing.
  EXPECT_FALSE(picks.Arm(kBlue));
  EXPECT_FALSE(picks.Armed());
  screen.SetCursor(5, 5);
  EXPECT_EQ(picks.Press(screen, kBlue), PressResult::Nothing);
  EXPECT_EQ(picks.Count(), kMaxMarkers);
  EXPECT_EQ(picks.FirstColour(kBlue), kRed);
}

}  // namespace
}  // namespace mobirel::picking
