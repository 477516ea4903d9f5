#include "app/PickingWiring.h"

#include <QLineEdit>

#include "app/MainWindow.h"
#include "picking/DistanceConfirmation.h"
#include "picking/FormPress.h"
#include "widgets/ColourPickerWindow.h"
#include "widgets/LineShape.h"
#include "widgets/ScaleDialog.h"

namespace mobirel {
PickingWiring::PickingWiring(MainWindow& form) : form_(form) {}

// The windows are children of the main window and go with it.
PickingWiring::~PickingWiring() = default;

Screen& PickingWiring::ActiveScreen() {
  return screen_ != nullptr ? *screen_ : form_.screen();
}

picking::ColourPickerWindow& PickingWiring::EnsureColourPickerWindow() {
  if (!colourPickerWindow_)
    colourPickerWindow_ = new picking::ColourPickerWindow(picker_, ActiveScreen(), &form_);
  return *colourPickerWindow_;
}

picking::ScaleDialog& PickingWiring::EnsureScaleDialog() {
  if (!scaleDialog_) {
    scaleDialog_ = new picking::ScaleDialog(&form_);
    QObject::connect(scaleDialog_, &picking::ScaleDialog::okPressed, scaleDialog_,
                     [this] { ConfirmDistance(); });
    QObject::connect(scaleDialog_, &picking::ScaleDialog::closedByUser, scaleDialog_,
                     [this] { EchelleClosed(); });
  }
  return *scaleDialog_;
}

void PickingWiring::PickPoint() {
  form_.capture().armed = true;
  picker_.Open();
  EnsureColourPickerWindow().Sync(true);
  // Reloading the frame also wipes whatever was painted over it.
  form_.ShowCurrentFrame();
}

void PickingWiring::Scale() {
  picking::ScaleDialog& dialog = EnsureScaleDialog();
  dialog.ShowInFront();
  form_.ScaleLine()->SetVisible(true);
  dialog.SetCapturing(true);
}

void PickingWiring::OnFormPress(QPointF pointsPosition) {
  const bool capturing = scaleDialog_ && scaleDialog_->Capturing();
  const picking::ScaleTarget target =
      scaleDialog_ ? scaleDialog_->SelectedTarget() : picking::ScaleTarget::P1;
  switch (picking::CaptureFormPress(form_.capture(), ActiveScreen(), capturing, target)) {
    case picking::PressResult::ScalePoint: {
      LineShape& line = *form_.ScaleLine();
      if (target == picking::ScaleTarget::P1) {
        line.SetX1(pointsPosition.x());
        line.SetY1(pointsPosition.y());
      } else {
        line.SetX2(pointsPosition.x());
        line.SetY2(pointsPosition.y());
      }
      scaleDialog_->ShowInFront();
      break;
    }
    case picking::PressResult::StartPoint:
      // A picker closed before the press is made afresh and hidden at once.
      picker_.Stop();
      EnsureColourPickerWindow().Sync();
      break;
    case picking::PressResult::Nothing:
    case picking::PressResult::Refused:
      break;
  }
}

void PickingWiring::ConfirmDistance() {
  QLineEdit& box = *scaleDialog_->DistanceBox();
  const picking::DistanceConfirmation result = picking::ConfirmDistance(box.text());
  box.setText(result.text);
  if (!result.distance) {
    form_.dialogs().Message(picking::kDistanceError, MessageIcon::Critical);
    box.setText(picking::kDefaultDistanceText);
    return;
  }
  confirmedDistance_ = *result.distance;
  scaleDialog_->hide();
  scaleDialog_->SetCapturing(false);
  form_.ScaleLine()->SetVisible(false);
}

void PickingWiring::EchelleClosed() {
  form_.ScaleLine()->SetVisible(false);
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
