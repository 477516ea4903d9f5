/*
 * Drives a ColourPicker by hand against an in-memory screen and compares what it shows with worked
 * values. Opening and then ticking makes it read the pixel under the cursor, split it into three
 * channels of n/256, and keep them as numbers, as locale text and as a background. The first tests
 * check that reading for ordinary, extreme and off-screen points. The last one replays sequences
 * of open, stop, close and tick to show which of them keep a sample and which discard it.
 */
#include "picking/ColourPicker.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <vector>

#include "core/MemoryScreen.h"

namespace mobirel::picking {
namespace {

// A screen showing one pixel value at (5, 5), with the cursor on it.
MemoryScreen ScreenShowing(PixelValue value) {
  // The rest of the screen is 0, so a read at a wrong place would give zero fractions instead of
  // those of a non-zero value.
  MemoryScreen screen(10, 10, 0);
  screen.Put(5, 5, value);
  screen.SetCursor(5, 5);
  return screen;
}

// The lowest byte is the first channel: 0x00208040 gives 0x40 = 64, 64/256 = 0.25, then 0x80 gives
// 0.5 and 0x20 gives 0.125. The third channel is a float written with seven digits, so 255/256
// appears as 0.9960938. That literal as a float lies one step above 0.99609375, so the expected
// reference agrees with the shown text and not with the exact fraction.
struct TickCase {
  PixelValue pixel;
  const char* locale;
  PickerTexts texts;
  ReferenceColour reference;
};

TEST(ColourPickerTick, ShowsTheFractionsUnderTheCursorInTheLocale) {
  const std::vector<TickCase> cases = {
      {0x00208040u, "fr_FR", {"0,25", "0,5", "0,125"}, {0.25, 0.5, 0.125f}},
      {0x00208040u, "en_US", {"0.25", "0.5", "0.125"}, {0.25, 0.5, 0.125f}},
      {0x00000000u, "fr_FR", {"0", "0", "0"}, {0.0, 0.0, 0.0f}},
      {0x00FFFFFFu,
       "fr_FR",
       {"0,99609375", "0,99609375", "0,9960938"},
       {0.99609375, 0.99609375, 0.9960938f}},
      {0x000005FFu, "en_US", {"0.99609375", "0.01953125", "0"}, {0.99609375, 0.01953125, 0.0f}},
  };
  for (const TickCase& c : cases) {
    MemoryScreen screen = ScreenShowing(c.pixel);
    ColourPicker picker;
    picker.Open();
    picker.Tick(screen, QLocale(QString::fromLatin1(c.locale)));
    EXPECT_EQ(picker.Texts(), c.texts) << std::hex << c.pixel << " " << c.locale;
    EXPECT_EQ(picker.Reference(), c.reference) << std::hex << c.pixel << " " << c.locale;
    EXPECT_EQ(picker.Background(), c.pixel);
    // A tick must release the screen context it took, or a repeating timer would pile them up.
    EXPECT_EQ(screen.OpenContexts(), 0);
  }
}

// The cursor lies outside the 10 by 10 screen on both axes, and the expected values equal those of
// pixel 0x00FFFFFF, not the 0 that fills the screen.
TEST(ColourPickerTick, PointOffTheScreenReadsAllChannelsAt255) {
  MemoryScreen screen = ScreenShowing(0);
  screen.SetCursor(-40, 3000);
  ColourPicker picker;
  picker.Open();
  picker.Tick(screen, QLocale(QLocale::French, QLocale::France));
  EXPECT_EQ(picker.Texts(), (PickerTexts{"0,99609375", "0,99609375", "0,9960938"}));
  EXPECT_EQ(picker.Reference(), (ReferenceColour{0.99609375, 0.99609375, 0.9960938f}));
}

// Ticks that arrive while the picker does not sample must not move the reference.
TEST(ColourPickerTick, OnlySamplesWhileSampling) {
  MemoryScreen screen = ScreenShowing(0x00208040u);
  ColourPicker picker;
  // No Open has come before this tick, so the state is still the initial one.
  picker.Tick(screen);
  EXPECT_EQ(picker.Reference(), ReferenceColour{});
  picker.Open();
  picker.Stop();
  picker.Tick(screen);
  EXPECT_EQ(picker.Reference(), ReferenceColour{});
  EXPECT_EQ(screen.OpenContexts(), 0);
}

enum class Event { Open, Stop, Close, Tick };

struct TransitionCase {
  const char* name;
  std::vector<Event> events;
  PickerState state;
  bool keepsSample;  // the values of the sampled pixel are still shown
};

TEST(ColourPickerStates, FollowTheirTransitions) {
  const std::vector<TransitionCase> cases = {
      {"first open samples", {Event::Open}, PickerState::Sampling, false},
      {"start press hides and keeps",
       {Event::Open, Event::Tick, Event::Stop},
       PickerState::Hidden,
       true},
      {"reopen shows kept values",
       {Event::Open, Event::Tick, Event::Stop, Event::Open},
       PickerState::Sampling,
       true},
      {"close discards", {Event::Open, Event::Tick, Event::Close}, PickerState::Absent, false},
      {"close while hidden discards",
       {Event::Open, Event::Tick, Event::Stop, Event::Close},
       PickerState::Absent,
       false},
      {"press on an absent picker hides it fresh", {Event::Stop}, PickerState::Hidden, false},
      {"reopen after close starts fresh",
       {Event::Open, Event::Tick, Event::Close, Event::Open},
       PickerState::Sampling,
       false},
  };
  for (const TransitionCase& c : cases) {
    // Each case gets its own picker, so no sample leaks from one sequence into the next.
    MemoryScreen screen = ScreenShowing(0x00208040u);
    ColourPicker picker;
    for (const Event event : c.events) {
      switch (event) {
        case Event::Open:
          picker.Open();
          break;
        case Event::Stop:
          picker.Stop();
          break;
        case Event::Close:
          picker.Close();
          break;
        case Event::Tick:
          picker.Tick(screen, QLocale::c());
          break;
      }
    }
    EXPECT_EQ(picker.State(), c.state) << c.name;
    // The interval follows the state alone: a picker that is hidden or absent reports 0, which
    // means no timer.
    EXPECT_EQ(picker.TimerInterval(), c.state == PickerState::Sampling ? kPickerInterval : 0)
        << c.name;
    const ReferenceColour sampled{0.25, 0.5, 0.125f};
    EXPECT_EQ(picker.Reference(), c.keepsSample ? sampled : ReferenceColour{}) << c.name;
    const PickerTexts sampledTexts{"0.25", "0.5", "0.125"};
    EXPECT_EQ(picker.Texts(), c.keepsSample ? sampledTexts : PickerTexts{}) << c.name;
    EXPECT_EQ(picker.Background().has_value(), c.keepsSample) << c.name;
  }
}

}  // namespace
}  // namespace mobirel::picking
