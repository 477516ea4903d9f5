#include "app/PickingWiring.h"

#include "app/Form1.h"

namespace mobirel {

PickingWiring::PickingWiring(Form1& form) : form_(form) {}
PickingWiring::~PickingWiring() = default;
void PickingWiring::ChoixPoint() {}
void PickingWiring::scale() {}
void PickingWiring::OnFormPress(QPointF) {}
const ReferenceColour& PickingWiring::referenceColour() const {
  return reference_;
}
QString PickingWiring::distanceText() const {
  return QStringLiteral("1");
}
double PickingWiring::confirmedDistance() const {
  return 1.0;
}

}  // namespace mobirel
