#pragma once

#include <QPointF>

#include "picking/FrameChoice.h"

namespace mobirel {

class WindowCore;

// Runs the "Repère" menu: the frame of reference the results are given in, set by presses
// on the frame (picking::PressFrame) and drawn over it while it is not the screen's own,
// and each point's mass. The guard has already passed when PlaceOrigin and TiltXAxis are
// called; whoever calls them has left the correction mode. The frame and the masses are
// the core's choices, which the results read.
class ReferenceFrameWiring {
 public:
  explicit ReferenceFrameWiring(WindowCore& core);
  ReferenceFrameWiring(const ReferenceFrameWiring&) = delete;
  ReferenceFrameWiring& operator=(const ReferenceFrameWiring&) = delete;

  // "Placer l'origine": the next press on the frame places the origin; the start and
  // the marker being added no longer wait for it.
  void PlaceOrigin();
  // "Incliner l'axe x": the next press gives +x's direction from the origin; without an
  // origin, says picking::kPlaceOriginFirstMessage and arms nothing.
  void TiltXAxis();
  // "Axe y vers le haut" checked or not.
  void SetYUp(bool up);
  // "Repère de l'écran": back to the screen's frame; no axes drawn.
  void UseScreenFrame();
  // "Masse des points…" for `points` points: asks their masses through the dialogs; a
  // text that is not a mass is said once (kMassError) and no mass changes.
  void AskMasses(int points);

  // Another command takes the next press: nothing is armed.
  void Disarm();
  [[nodiscard]] bool Armed() const;
  // A press at `viewPixels` of the frame view: true when the frame of reference took it.
  bool OnPress(QPointF viewPixels);
  // Draws the axes over the frame as the frame of reference stands (none for the
  // screen's own) and checks "Axe y vers le haut" as y points.
  void ShowAxes();

 private:
  void Arm(picking::FramePress press);

  WindowCore& core_;
};

}  // namespace mobirel
