#include "app/PickingWiring.h"

#include <QImage>
#include <QLineEdit>

#include "app/FrameDisplay.h"
#include "core/Dialogs.h"
#include "picking/DistanceConfirmation.h"
#include "picking/FormPress.h"
#include "picking/MarkerPicks.h"
#include "widgets/ColourPickerWindow.h"
#include "widgets/FrameView.h"
#include "widgets/LineShape.h"
#include "widgets/ScaleDialog.h"

namespace mobirel {
PickingWiring::PickingWiring(picking::PointCapture& capture, picking::MarkerPicks& picks,
                             QWidget& window, FrameDisplay& display, LineShape& scaleLine,
                             Screen& screen, Dialogs& dialogs)
    : capture_(capture),
      picks_(picks),
      window_(window),
      display_(display),
      scaleLine_(scaleLine),
      dialogs_(dialogs),
      screen_(&screen) {}

// The windows are children of the main window and go with it.
PickingWiring::~PickingWiring() = default;

Screen& PickingWiring::ActiveScreen() {
  return *screen_;
}

picking::ColourPickerWindow& PickingWiring::EnsureColourPickerWindow() {
  if (!colourPickerWindow_)
    colourPickerWindow_ = new picking::ColourPickerWindow(picker_, ActiveScreen(), &window_);
  return *colourPickerWindow_;
}

picking::ScaleDialog& PickingWiring::EnsureScaleDialog() {
  if (!scaleDialog_) {
    scaleDialog_ = new picking::ScaleDialog(&window_);
    QObject::connect(scaleDialog_, &picking::ScaleDialog::okPressed, scaleDialog_,
                     [this] { ConfirmDistance(); });
    QObject::connect(scaleDialog_, &picking::ScaleDialog::closedByUser, scaleDialog_,
                     [this] { EchelleClosed(); });
  }
  return *scaleDialog_;
}

void PickingWiring::PickPoint() {
  picks_.FollowPicker();
  capture_.armed = true;
  picker_.Open();
  EnsureColourPickerWindow().Sync(true);
  // Reloading the frame also wipes whatever was painted over it.
  display_.ShowCurrent();
}

void PickingWiring::AddPoint() {
  if (!picks_.Arm(picker_.Reference())) {
    dialogs_.Message(picking::kTooManyPointsMessage, MessageIcon::Warning);
    return;
  }
  // The press sets the new marker, not point 1.
  capture_.armed = false;
  picker_.Open();
  EnsureColourPickerWindow().Sync(true);
  display_.ShowCurrent();
}

void PickingWiring::Scale() {
  picking::ScaleDialog& dialog = EnsureScaleDialog();
  dialog.ShowInFront();
  scaleLine_.SetVisible(true);
  dialog.SetCapturing(true);
}

bool PickingWiring::OnFormPress(QPointF pointsPosition) {
  const bool capturing = scaleDialog_ && scaleDialog_->Capturing();
  const picking::ScaleTarget target =
      scaleDialog_ ? scaleDialog_->SelectedTarget() : picking::ScaleTarget::P1;
  picking::PressResult result =
      picking::CaptureFormPress(capture_, ActiveScreen(), capturing, target);
  // Scale and point 1 go first; a marker being added takes a press neither took.
  if (result == picking::PressResult::Nothing)
    result = picks_.Press(ActiveScreen(), picker_.Reference());
  switch (result) {
    case picking::PressResult::ScalePoint: {
      LineShape& line = scaleLine_;
      if (target == picking::ScaleTarget::P1) {
        line.SetX1(pointsPosition.x());
        line.SetY1(pointsPosition.y());
      } else {
        line.SetX2(pointsPosition.x());
        line.SetY2(pointsPosition.y());
      }
      scaleDialog_->ShowInFront();
      return true;
    }
    case picking::PressResult::StartPoint:
      // A picker closed before the press is made afresh and hidden at once.
      picker_.Stop();
      EnsureColourPickerWindow().Sync();
      return true;
    case picking::PressResult::Refused:
      return true;
    case picking::PressResult::Nothing:
      break;
  }
  return false;
}

void PickingWiring::ConfirmDistance() {
  QLineEdit& box = *scaleDialog_->DistanceBox();
  const picking::DistanceConfirmation result = picking::ConfirmDistance(box.text());
  box.setText(result.text);
  if (!result.distance) {
    dialogs_.Message(picking::kDistanceError, MessageIcon::Critical);
    box.setText(picking::kDefaultDistanceText);
    return;
  }
  // Points that give no scale are refused the same way; the distance read stays shown.
  if (!picking::ScalePointsUsable(capture_.scale)) {
    dialogs_.Message(picking::kScalePointsError, MessageIcon::Critical);
    return;
  }
  // Beside the picture nothing filmed can be measured; without a picture shown there is
  // nothing to hold the points to.
  const QImage& picture = display_.View().Picture();
  if (!picture.isNull() && !picking::ScalePointsOnPicture(capture_.scale, display_.ShownOrigin(),
                                                          {picture.width(), picture.height()})) {
    dialogs_.Message(picking::kScalePointsOffPictureError, MessageIcon::Critical);
    return;
  }
  confirmedDistance_ = *result.distance;
  scaleDialog_->hide();
  scaleDialog_->SetCapturing(false);
  scaleLine_.SetVisible(false);
}

void PickingWiring::EchelleClosed() {
  scaleLine_.SetVisible(false);
  scaleDialog_->Reset();
  confirmedDistance_ = 1.0;
}

const ReferenceColour& PickingWiring::referenceColour() const {
  return picker_.Reference();
}

QString PickingWiring::distanceText() const {
  return scaleDialog_ ? scaleDialog_->DistanceBox()->text() : picking::kDefaultDistanceText;
}

double PickingWiring::confirmedDistance() const {
  return confirmedDistance_;
}

picking::ColourPickerWindow* PickingWiring::colourPickerWindow() const {
  return colourPickerWindow_;
}

picking::ScaleDialog* PickingWiring::scaleDialog() const {
  return scaleDialog_;
}

bool PickingWiring::scaleCapturing() const {
  return scaleDialog_ && scaleDialog_->Capturing();
}

}  // namespace mobirel
