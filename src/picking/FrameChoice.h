#pragma once

#include <QString>

#include "core/Points.h"
#include "core/ReferenceFrame.h"

namespace mobirel::picking {

// What the next press on the frame sets of the frame of reference, if anything.
enum class FramePress {
  None,    // the press is free for another use
  Origin,  // "Placer l'origine"
  XAxis,   // "Incliner l'axe x"
};

// The frame of reference the user chose, in screen pixels as the positions are, and what
// the next press on the frame sets of it.
struct FrameChoice {
  ReferenceFrame frame;
  FramePress armed = FramePress::None;
  friend bool operator==(const FrameChoice&, const FrameChoice&) = default;
};

// Said when "Incliner l'axe x" is asked before an origin was placed: the axis is tilted
// about the origin, which the user must see on the frame to aim from it.
inline const QString kPlaceOriginFirstMessage =
    QStringLiteral("Veuillez d'abord placer l'origine du repère.");

// Whether the press at `at` (screen pixels) was taken by the frame of reference.
// - Origin: the origin moves to `at`, y points up from then on, and a tilted axis keeps its
//   direction (its point moves with the origin; the tilt is dropped when the moved point
//   would leave the 16-bit range).
// - XAxis: +x runs from the origin through `at`; a press on the origin itself gives no
//   direction and leaves the press armed.
// Not armed: nothing changes and the press is not taken. The arm is off after a press
// that set something.
[[nodiscard]] bool PressFrame(FrameChoice& choice, PixelPoint at);

// "Repère de l'écran": back to the screen's own frame, nothing armed.
void UseScreenFrame(FrameChoice& choice);

// Whether `frame` is the screen's own, whose axes are not drawn.
[[nodiscard]] bool IsScreenOwn(const ReferenceFrame& frame);

}  // namespace mobirel::picking
