/*
 * Turns the menu's commands into an armed kind of press, and the next press on the frame into a
 * change of the frame of reference held by the core. Arming takes the press away from the picks
 * and shows a cross cursor. OnPress converts the position to screen coordinates and passes it to
 * picking::PressFrame. Whatever changes the frame ends in ShowAxes, which brings the drawing and
 * the menu's check mark back in line with the stored state.
 */
#include "app/ReferenceFrameWiring.h"

#include <QAction>
#include <QLocale>
#include <QPoint>
#include <optional>

#include "app/FrameAxes.h"
#include "app/FrameDisplay.h"
#include "app/PointMasses.h"
#include "app/WindowCore.h"
#include "core/Dialogs.h"
#include "core/Int16.h"
#include "picking/FormPress.h"
#include "picking/MarkerPicks.h"
#include "widgets/FrameView.h"

namespace mobirel {

ReferenceFrameWiring::ReferenceFrameWiring(WindowCore& core) : core_(core) {}

bool ReferenceFrameWiring::Armed() const {
  return core_.choices.frame.armed != picking::FramePress::None;
}

void ReferenceFrameWiring::Arm(picking::FramePress press) {
  // The press sets the frame, not the start point or a marker being added.
  core_.capture.armed = false;
  core_.picks.Disarm();
  core_.choices.frame.armed = press;
  core_.display.View().setCursor(Qt::CrossCursor);
}

// The cursor is shared with the correction mode, so it is reset only when a press was armed here;
// otherwise this would remove that mode's cross.
void ReferenceFrameWiring::Disarm() {
  if (!Armed())
    return;
  core_.choices.frame.armed = picking::FramePress::None;
  core_.display.View().unsetCursor();
}

void ReferenceFrameWiring::PlaceOrigin() {
  Arm(picking::FramePress::Origin);
}

void ReferenceFrameWiring::TiltXAxis() {
  if (!core_.choices.frame.frame.origin) {
    // Cancels an origin press still waiting, so that the refused command leaves nothing armed.
    Disarm();
    core_.dialogs.Message(picking::kPlaceOriginFirstMessage, MessageIcon::None);
    return;
  }
  Arm(picking::FramePress::XAxis);
}

void ReferenceFrameWiring::SetYUp(bool up) {
  core_.choices.frame.frame.yUp = up;
  ShowAxes();
}

void ReferenceFrameWiring::UseScreenFrame() {
  Disarm();
  picking::UseScreenFrame(core_.choices.frame);
  ShowAxes();
}

void ReferenceFrameWiring::AskMasses(int points) {
  // One locale serves both to write the masses and to read them back, so a decimal separator shown
  // to the user is understood on return.
  const QLocale locale;
  const std::optional<std::vector<QString>> typed =
      core_.dialogs.AskMasses(MassQuestions(core_.choices.masses, points, locale));
  if (!typed)
    return;
  const TypedMasses read = ReadTypedMasses(*typed, locale);
  if (read.wrong) {
    core_.dialogs.Message(kMassError.arg(PointName(*read.wrong)), MessageIcon::Critical);
    return;
  }
  // The list is replaced whole: a text blanked by the user removes that point's mass.
  core_.choices.masses = read.masses;
}

bool ReferenceFrameWiring::OnPress(QPointF viewPixels) {
  if (!Armed())
    return false;
  // Positions are kept in screen coordinates as 16-bit numbers, so a global x of 40000, above
  // 32767, has no value.
  const QPoint global = core_.display.View().mapToGlobal(viewPixels.toPoint());
  const std::optional<std::int16_t> x = ToInt16(global.x());
  const std::optional<std::int16_t> y = ToInt16(global.y());
  // A press beyond the positions' range sets nothing; the arm stays.
  if (!x || !y)
    return true;
  (void)picking::PressFrame(core_.choices.frame, PixelPoint{*x, *y});
  // The state is read again because the press may have used up the arm; while one is still
  // waiting, the cross stays.
  if (!Armed())
    core_.display.View().unsetCursor();
  ShowAxes();
  return true;
}

void ReferenceFrameWiring::ShowAxes() {
  FrameView& view = core_.display.View();
  // The view's top-left corner on the screen relates screen positions to the view: with the corner
  // at (100, 50), an origin at (340, 250) lies at (240, 200) in the view.
  view.SetAxes(
      AxesOf(core_.choices.frame.frame, view.mapToGlobal(QPoint(0, 0)), kAxisLength, view.size()));
  // Setting the mark only when it differs ends any loop in which the action's toggled signal leads
  // back to SetYUp.
  if (core_.commands.frameMenu.yUp != nullptr &&
      core_.commands.frameMenu.yUp->isChecked() != core_.choices.frame.frame.yUp)
    core_.commands.frameMenu.yUp->setChecked(core_.choices.frame.frame.yUp);
}

}  // namespace mobirel
