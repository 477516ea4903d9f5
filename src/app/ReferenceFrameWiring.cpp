/*
 * Sets the frame of reference from presses on the shown frame and keeps it, with the masses, in
 * the shared choices. A command arms the kind of press wanted, OnPress hands the position to
 * picking::PressFrame, and ShowAxes then redraws the axes and brings the menu's check mark into
 * line. The cross cursor goes with the arm: Arm sets it, and it is removed once nothing is armed.
 */
#include "app/ReferenceFrameWiring.h"

#include <QAction>
#include <QLocale>
#include <QPoint>
#include <optional>

#include "app/FrameAxes.h"
#include "app/FrameDisplay.h"
#include "app/PointMasses.h"
#include "core/Dialogs.h"
#include "core/Int16.h"
#include "picking/FormPress.h"
#include "picking/MarkerPicks.h"
#include "widgets/FrameView.h"

namespace mobirel {

ReferenceFrameWiring::ReferenceFrameWiring(ClassChoices& choices, picking::PointCapture& capture,
                                           picking::MarkerPicks& picks, FrameDisplay& display,
                                           Dialogs& dialogs, const FrameCommands& commands)
    : choices_(choices),
      capture_(capture),
      picks_(picks),
      display_(display),
      dialogs_(dialogs),
      commands_(commands) {}

void ReferenceFrameWiring::Arm(picking::FramePress press) {
  // The press sets the frame, not the start point or a marker being added.
  capture_.armed = false;
  picks_.Disarm();
  choices_.frame.armed = press;
  display_.View().setCursor(Qt::CrossCursor);
}

void ReferenceFrameWiring::Disarm() {
  // Without this test the cursor would be reset even when another mode, such as the hand
  // correction, had set it.
  if (!Armed())
    return;
  choices_.frame.armed = picking::FramePress::None;
  display_.View().unsetCursor();
}

void ReferenceFrameWiring::PlaceOrigin() {
  Arm(picking::FramePress::Origin);
}

void ReferenceFrameWiring::TiltXAxis() {
  if (!choices_.frame.frame.origin) {
    // This also cancels an origin press still waiting, so the origin has to be asked for again
    // after the message.
    Disarm();
    dialogs_.Message(picking::kPlaceOriginFirstMessage, MessageIcon::None);
    return;
  }
  Arm(picking::FramePress::XAxis);
}

void ReferenceFrameWiring::SetYUp(bool up) {
  choices_.frame.frame.yUp = up;
  ShowAxes();
}

void ReferenceFrameWiring::UseScreenFrame() {
  Disarm();
  picking::UseScreenFrame(choices_.frame);
  ShowAxes();
}

void ReferenceFrameWiring::AskMasses(int points) {
  // The same locale writes the masses and reads them back, so a decimal comma shown in the dialog
  // is understood on return.
  const QLocale locale;
  const std::optional<std::vector<QString>> typed =
      dialogs_.AskMasses(MassQuestions(choices_.masses, points, locale));
  if (!typed)
    return;
  const TypedMasses read = ReadTypedMasses(*typed, locale);
  if (read.wrong) {
    dialogs_.Message(kMassError.arg(PointName(*read.wrong)), MessageIcon::Critical);
    return;
  }
  choices_.masses = read.masses;
}

bool ReferenceFrameWiring::OnPress(QPointF viewPixels) {
  if (!Armed())
    return false;
  const QPoint global = display_.View().mapToGlobal(viewPixels.toPoint());
  const std::optional<std::int16_t> x = ToInt16(global.x());
  const std::optional<std::int16_t> y = ToInt16(global.y());
  // A press beyond the positions' range sets nothing; the arm stays.
  if (!x || !y)
    return true;
  (void)picking::PressFrame(choices_.frame, PixelPoint{*x, *y});
  // PressFrame may clear the arm itself, without going through Disarm, so the cursor is put back
  // here.
  if (!Armed())
    display_.View().unsetCursor();
  ShowAxes();
  return true;
}

void ReferenceFrameWiring::ShowAxes() {
  FrameView& view = display_.View();
  view.SetAxes(
      AxesOf(choices_.frame.frame, view.mapToGlobal(QPoint(0, 0)), kAxisLength, view.size()));
  // A SetYUp run by this setChecked finds the two values equal when it gets back here, and the
  // calls stop.
  if (commands_.yUp != nullptr && commands_.yUp->isChecked() != choices_.frame.frame.yUp)
    commands_.yUp->setChecked(choices_.frame.frame.yUp);
}

}  // namespace mobirel
