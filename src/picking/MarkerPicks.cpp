/*
 * Keeps the added markers through an arm-then-press cycle, and freezes point 1's colour at the
 * first arming.
 */
#include "picking/MarkerPicks.h"

#include <optional>

#include "core/Int16.h"

namespace mobirel::picking {

bool MarkerPicks::Arm(const ReferenceColour& live) {
  // The count includes point 1, so at most kMaxMarkers - 1 markers are added, which is the room
  // reserved; push_back in Press therefore does not reallocate.
  if (Count() >= kMaxMarkers)
    return false;
  // Once kept, point 1's copy stands: the picker's colour is an added point's by now.
  if (!firstKept_) {
    firstColour_ = live;
    firstKept_ = true;
  }
  armed_ = true;
  return true;
}

void MarkerPicks::FollowPicker() {
  firstKept_ = false;
  armed_ = false;
}

PressResult MarkerPicks::Press(Screen& screen, const ReferenceColour& live) {
  if (!armed_)
    return PressResult::Nothing;
  CursorPoint cursor;
  screen.ReadCursor(cursor);
  const std::optional<std::int16_t> x = ToInt16(cursor.x);
  const std::optional<std::int16_t> y = ToInt16(cursor.y);
  if (!x || !y)
    return PressResult::Refused;
  armed_ = false;
  added_.push_back({PixelPoint{*x, *y}, live});
  return PressResult::StartPoint;
}

void MarkerPicks::RemoveAdded() {
  // Clearing a vector keeps its capacity, so markers added later still fit without moving.
  added_.clear();
  armed_ = false;
}

}  // namespace mobirel::picking
