#pragma once

#include <QPointF>
#include <QPointer>
#include <QString>

#include "core/ColourModel.h"

namespace mobirel {

class LineShape;
class Screen;
class WindowCore;

namespace picking {
class ColourPicker;
class ScaleDialog;
class ColourPickerWindow;
}  // namespace picking

// The colour picker, the start-point and scale presses and the scale dialog of the
// main window; the presses set the core's start and scale points, and its added markers.
// The picker's state and colour and the scale distance live in the core, where the
// analysis reads them. The guard has already passed when PickPoint, AddPoint and scale
// are called. Both windows are made on first use, kept when hidden, and owned by the
// main window; the frame view's line is drawn between the scale points.
class PickingWiring {
 public:
  explicit PickingWiring(WindowCore& core);
  ~PickingWiring();
  PickingWiring(const PickingWiring&) = delete;
  PickingWiring& operator=(const PickingWiring&) = delete;

  // "Choix point": point 1's colour and start; point 1 follows the picker's colour again.
  void PickPoint();
  // "Ajouter un point": the picker again, the next press setting a new marker's colour
  // and start; refused with kTooManyPointsMessage when kMaxMarkers are followed already.
  void AddPoint();
  void Scale();
  // A press of any button on the frame; position in the main window's points. False when
  // no capture was on, the press then being free for another use.
  bool OnFormPress(QPointF pointsPosition);
  // Live storage: the tracker reads it for every point it examines. Its address stays
  // the same for the wiring's whole life.
  const ReferenceColour& referenceColour() const;
  // The text of the scale dialog's distance box ("1" while there is no dialog), and the
  // last distance confirmed with "Ok" (1 when none was, or once the dialog was closed).
  QString distanceText() const;
  double confirmedDistance() const;
  // "1" while scale points are captured, "0" otherwise.
  bool scaleCapturing() const;

  // The screen the picker samples and the presses take the cursor from: the window's
  // unless another is handed in here before the first command (tests
  // hand in a screen held in memory).
  void UseScreen(Screen& screen) { screen_ = &screen; }

  // The windows, null until first used; for tests and the main window's own needs.
  picking::ColourPickerWindow* colourPickerWindow() const;
  picking::ScaleDialog* scaleDialog() const;
  const picking::ColourPicker& picker() const;

 private:
  picking::ColourPickerWindow& EnsureColourPickerWindow();
  picking::ScaleDialog& EnsureScaleDialog();
  void ConfirmDistance();
  void EchelleClosed();
  Screen& ActiveScreen();

  LineShape& ScaleLine();

  WindowCore& core_;
  QPointer<picking::ColourPickerWindow> colourPickerWindow_;
  Screen* screen_;
};

}  // namespace mobirel
