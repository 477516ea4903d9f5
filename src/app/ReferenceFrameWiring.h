#pragma once

#include <QPointF>

#include "app/ClassChoices.h"

class QAction;

namespace mobirel {

class Dialogs;
class FrameDisplay;

namespace picking {
struct PointCapture;
class MarkerPicks;
}  // namespace picking

// The "Repère" menu's commands.
struct FrameCommands {
  QAction* placeOrigin = nullptr;
  QAction* yUp = nullptr;  // checkable: "Axe y vers le haut"
  QAction* tiltXAxis = nullptr;
  QAction* screenFrame = nullptr;
  QAction* masses = nullptr;
};

// Runs the "Repère" menu: the frame of reference the results are given in, set by presses
// on the frame (picking::PressFrame) and drawn over it while it is not the screen's own,
// and each point's mass. The guard has already passed when PlaceOrigin and TiltXAxis are
// called; whoever calls them has left the correction mode.
class ReferenceFrameWiring {
 public:
  ReferenceFrameWiring(ClassChoices& choices, picking::PointCapture& capture,
                       picking::MarkerPicks& picks, FrameDisplay& display, Dialogs& dialogs,
                       const FrameCommands& commands);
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
  [[nodiscard]] bool Armed() const { return choices_.frame.armed != picking::FramePress::None; }
  // A press at `viewPixels` of the frame view: true when the frame of reference took it.
  bool OnPress(QPointF viewPixels);
  // Draws the axes over the frame as the frame of reference stands (none for the
  // screen's own) and checks "Axe y vers le haut" as y points.
  void ShowAxes();

 private:
  void Arm(picking::FramePress press);

  ClassChoices& choices_;
  picking::PointCapture& capture_;
  picking::MarkerPicks& picks_;
  FrameDisplay& display_;
  Dialogs& dialogs_;
  FrameCommands commands_;
};

}  // namespace mobirel
