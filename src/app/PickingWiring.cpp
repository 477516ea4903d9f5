/*
 * Turns the picking commands into armed state in the core, and the presses that follow into a
 * start point, a new marker or a scale point. PickPoint, AddPoint and Scale each prepare one kind
 * of press and bring up the window that goes with it. The press arrives later through OnFormPress,
 * whose result tells the caller whether it was taken. The scale has a second stage: the dialog's
 * signals lead to ConfirmDistance, which checks the distance and the points before storing
 * anything, or to EchelleClosed, which drops the distance.
 */
#include "app/PickingWiring.h"

#include <QImage>
#include <QLineEdit>

#include "app/FrameDisplay.h"
#include "app/WindowCore.h"
#include "core/Dialogs.h"
#include "picking/DistanceConfirmation.h"
#include "picking/FormPress.h"
#include "picking/MarkerPicks.h"
#include "widgets/ColourPickerWindow.h"
#include "widgets/FrameView.h"
#include "widgets/LineShape.h"
#include "widgets/ScaleDialog.h"

namespace mobirel {

// Starts on the core's own screen. Just the address is kept, so a screen given to UseScreen has to
// outlive the wiring's use of it.
PickingWiring::PickingWiring(WindowCore& core) : core_(core), screen_(&core.screen) {}

// The windows are children of the main window and go with it.
PickingWiring::~PickingWiring() = default;

Screen& PickingWiring::ActiveScreen() {
  return *screen_;
}

LineShape& PickingWiring::ScaleLine() {
  return core_.display.View().Line();
}

// The QPointer reads null again once Qt has deleted the window, and the next call then makes
// another. The screen is handed over at creation, which is why UseScreen has to come before the
// first command.
picking::ColourPickerWindow& PickingWiring::EnsureColourPickerWindow() {
  if (!colourPickerWindow_)
    colourPickerWindow_ =
        new picking::ColourPickerWindow(core_.picker, ActiveScreen(), &core_.window);
  return *colourPickerWindow_;
}

picking::ScaleDialog& PickingWiring::EnsureScaleDialog() {
  QPointer<picking::ScaleDialog>& dialog = core_.scale.dialog;
  if (!dialog) {
    dialog = new picking::ScaleDialog(&core_.window);
    // The dialog is also the context object, so both connections end with it. The lambdas capture
    // this wiring, which must therefore be alive whenever the dialog can emit.
    QObject::connect(dialog, &picking::ScaleDialog::okPressed, dialog,
                     [this] { ConfirmDistance(); });
    QObject::connect(dialog, &picking::ScaleDialog::closedByUser, dialog,
                     [this] { EchelleClosed(); });
  }
  return *dialog;
}

void PickingWiring::PickPoint() {
  core_.picks.FollowPicker();
  core_.capture.armed = true;
  core_.picker.Open();
  EnsureColourPickerWindow().Sync(true);
  // Reloading the frame also wipes whatever was painted over it.
  core_.display.ShowCurrent();
}

// Arm is asked first, so a refusal leaves the picker, the armed start point and the shown frame as
// they were.
void PickingWiring::AddPoint() {
  if (!core_.picks.Arm(core_.picker.Reference())) {
    core_.dialogs.Message(picking::kTooManyPointsMessage, MessageIcon::Warning);
    return;
  }
  // The press sets the new marker, not point 1.
  core_.capture.armed = false;
  // The picker's state changes before Sync, as it does in PickPoint and after a press, so that the
  // window is brought in line with the new state.
  core_.picker.Open();
  EnsureColourPickerWindow().Sync(true);
  core_.display.ShowCurrent();
}

// Capturing stays on from one press to the next, so either end can be set again until
// ConfirmDistance accepts the distance.
void PickingWiring::Scale() {
  picking::ScaleDialog& dialog = EnsureScaleDialog();
  dialog.ShowInFront();
  ScaleLine().SetVisible(true);
  dialog.SetCapturing(true);
}

bool PickingWiring::OnFormPress(QPointF pointsPosition) {
  // Without a dialog no scale point is being captured, and P1 merely fills the argument.
  const bool capturing = core_.scale.dialog && core_.scale.dialog->Capturing();
  const picking::ScaleTarget target =
      core_.scale.dialog ? core_.scale.dialog->SelectedTarget() : picking::ScaleTarget::P1;
  picking::PressResult result =
      picking::CaptureFormPress(core_.capture, ActiveScreen(), capturing, target);
  // Scale and point 1 go first; a marker being added takes a press neither took.
  if (result == picking::PressResult::Nothing)
    result = core_.picks.Press(ActiveScreen(), core_.picker.Reference());
  switch (result) {
    // The scale point itself is taken from the cursor on ActiveScreen(), whereas the line's end is
    // placed at pointsPosition, in the main window's points. Both use the target read before the
    // press was handled, so they concern the same end.
    case picking::PressResult::ScalePoint: {
      LineShape& line = ScaleLine();
      if (target == picking::ScaleTarget::P1) {
        line.SetX1(pointsPosition.x());
        line.SetY1(pointsPosition.y());
      } else {
        line.SetX2(pointsPosition.x());
        line.SetY2(pointsPosition.y());
      }
      core_.scale.dialog->ShowInFront();
      return true;
    }
    case picking::PressResult::StartPoint:
      // A picker closed before the press is made afresh and hidden at once.
      core_.picker.Stop();
      EnsureColourPickerWindow().Sync();
      return true;
    // A refused press still counts as taken; returning false would let the caller use it for
    // something else.
    case picking::PressResult::Refused:
      return true;
    case picking::PressResult::Nothing:
      break;
  }
  return false;
}

// Every refusal returns before the confirmed distance is written, so the previous one stays in
// force, with the dialog open and still capturing. If 2 was confirmed and an unreadable text is
// typed next, the box goes back to the default text while the confirmed distance is still 2.
void PickingWiring::ConfirmDistance() {
  QLineEdit& box = *core_.scale.dialog->DistanceBox();
  const picking::DistanceConfirmation result = picking::ConfirmDistance(box.text());
  box.setText(result.text);
  if (!result.distance) {
    core_.dialogs.Message(picking::kDistanceError, MessageIcon::Critical);
    box.setText(picking::kDefaultDistanceText);
    return;
  }
  // Points that give no scale are refused the same way; the distance read stays shown.
  if (!picking::ScalePointsUsable(core_.capture.scale)) {
    core_.dialogs.Message(picking::kScalePointsError, MessageIcon::Critical);
    return;
  }
  // Beside the picture nothing filmed can be measured; without a picture shown there is
  // nothing to hold the points to.
  const QImage& picture = core_.display.View().Picture();
  if (!picture.isNull() &&
      !picking::ScalePointsOnPicture(core_.capture.scale, core_.display.ShownOrigin(),
                                     {picture.width(), picture.height()})) {
    core_.dialogs.Message(picking::kScalePointsOffPictureError, MessageIcon::Critical);
    return;
  }
  // Hiding keeps the dialog and its box, so distanceText can still read the text afterwards.
  core_.scale.confirmed = *result.distance;
  core_.scale.dialog->hide();
  core_.scale.dialog->SetCapturing(false);
  ScaleLine().SetVisible(false);
}

// Closing also drops a distance accepted earlier: after 2.5 was confirmed, reopening the dialog
// and closing it puts the confirmed distance back to 1.
void PickingWiring::EchelleClosed() {
  ScaleLine().SetVisible(false);
  core_.scale.dialog->Reset();
  core_.scale.confirmed = 1.0;
}

const ReferenceColour& PickingWiring::referenceColour() const {
  return core_.picker.Reference();
}

QString PickingWiring::distanceText() const {
  return core_.scale.distanceText();
}

double PickingWiring::confirmedDistance() const {
  return core_.scale.confirmed;
}

picking::ColourPickerWindow* PickingWiring::colourPickerWindow() const {
  return colourPickerWindow_;
}

picking::ScaleDialog* PickingWiring::scaleDialog() const {
  return core_.scale.dialog;
}

const picking::ColourPicker& PickingWiring::picker() const {
  return core_.picker;
}

bool PickingWiring::scaleCapturing() const {
  return core_.scale.dialog && core_.scale.dialog->Capturing();
}

}  // namespace mobirel
