#pragma once

#include <QPointF>
#include <QString>

#include "tracking/ColourModel.h"

namespace mobirel {

class Form1;

// The colour picker, the start-point and scale presses and the scale dialog of the
// main window. The guard has already passed when ChoixPoint and scale are called.
class PickingWiring {
 public:
  explicit PickingWiring(Form1& form);
  ~PickingWiring();
  void ChoixPoint();
  void scale();
  // A press of any button on the frame; position in the main window's points.
  void OnFormPress(QPointF pointsPosition);
  // Live storage: the tracker reads it for every point it examines.
  const ReferenceColour& referenceColour() const;
  // The text of the scale dialog's distance box, and the last distance confirmed with
  // "Ok" (1 when none was).
  QString distanceText() const;
  double confirmedDistance() const;

 private:
  Form1& form_;
  ReferenceColour reference_;
};

}  // namespace mobirel
