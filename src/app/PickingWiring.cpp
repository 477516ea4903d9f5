#include "app/PickingWiring.h"

#include <QLineEdit>

#include "app/Form1.h"
#include "picking/DistanceConfirmation.h"
#include "picking/Echelle.h"
#include "picking/FormPress.h"
#include "picking/SelecPoint.h"
#include "platform/LineShape.h"

namespace mobirel {
namespace {

const QString kCapturing = QStringLiteral("1");
const QString kNotCapturing = QStringLiteral("0");

}  // namespace

PickingWiring::PickingWiring(Form1& form) : form_(form) {}

// The windows are children of the main window and go with it.
PickingWiring::~PickingWiring() = default;

Screen& PickingWiring::ActiveScreen() {
  return screen_ != nullptr ? *screen_ : form_.screen();
}

picking::SelecPoint& PickingWiring::EnsureSelecPoint() {
  if (!selecPoint_)
    selecPoint_ = new picking::SelecPoint(picker_, ActiveScreen(), &form_);
  return *selecPoint_;
}

picking::Echelle& PickingWiring::EnsureEchelle() {
  if (!echelle_) {
    echelle_ = new picking::Echelle(&form_);
    QObject::connect(echelle_, &picking::Echelle::okPressed, echelle_,
                     [this] { ConfirmDistance(); });
    QObject::connect(echelle_, &picking::Echelle::closedByUser, echelle_,
                     [this] { EchelleClosed(); });
  }
  return *echelle_;
}

void PickingWiring::ChoixPoint() {
  form_.state().PickingPoint = true;
  picker_.Open();
  EnsureSelecPoint().Sync(true);
  // Reloading the frame also wipes whatever was painted over it.
  form_.ShowCurrentFrame();
}

void PickingWiring::scale() {
  picking::Echelle& dialog = EnsureEchelle();
  dialog.ShowInFront();
  form_.Line1()->SetVisible(true);
  dialog.SetScaleMode(kCapturing);
}

void PickingWiring::OnFormPress(QPointF pointsPosition) {
  const bool capturing = echelle_ && echelle_->Capturing();
  const picking::ScaleTarget target =
      echelle_ ? echelle_->SelectedTarget() : picking::ScaleTarget::P1;
  switch (picking::CaptureFormPress(form_.state(), ActiveScreen(), capturing, target)) {
    case picking::PressResult::ScalePoint: {
      LineShape& line = *form_.Line1();
      if (target == picking::ScaleTarget::P1) {
        line.SetX1(pointsPosition.x());
        line.SetY1(pointsPosition.y());
      } else {
        line.SetX2(pointsPosition.x());
        line.SetY2(pointsPosition.y());
      }
      echelle_->ShowInFront();
      break;
    }
    case picking::PressResult::StartPoint:
      // A picker closed before the press is made afresh and hidden at once.
      picker_.Stop();
      EnsureSelecPoint().Sync();
      break;
    case picking::PressResult::Nothing:
    case picking::PressResult::Refused:
      break;
  }
}

void PickingWiring::ConfirmDistance() {
  QLineEdit& box = *echelle_->Text1();
  const picking::DistanceConfirmation result = picking::ConfirmDistance(box.text());
  box.setText(result.text);
  if (!result.distance) {
    form_.dialogs().Message(picking::kDistanceError, MessageIcon::Critical);
    box.setText(picking::kDefaultDistanceText);
    return;
  }
  confirmedDistance_ = *result.distance;
  echelle_->hide();
  echelle_->SetScaleMode(kNotCapturing);
  form_.Line1()->SetVisible(false);
}

void PickingWiring::EchelleClosed() {
  form_.Line1()->SetVisible(false);
  echelle_->Reset();
  confirmedDistance_ = 1.0;
}

const ReferenceColour& PickingWiring::referenceColour() const {
  return picker_.Reference();
}

QString PickingWiring::distanceText() const {
  return echelle_ ? echelle_->Text1()->text() : picking::kDefaultDistanceText;
}

double PickingWiring::confirmedDistance() const {
  return confirmedDistance_;
}

picking::SelecPoint* PickingWiring::selecPoint() const {
  return selecPoint_;
}

picking::Echelle* PickingWiring::echelle() const {
  return echelle_;
}

QString PickingWiring::scaleMode() const {
  return echelle_ ? echelle_->ScaleMode() : kNotCapturing;
}

}  // namespace mobirel
