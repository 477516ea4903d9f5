#pragma once

#include <QPointF>
#include <QPointer>
#include <QString>

#include "core/ColourModel.h"
#include "picking/ColourPicker.h"

namespace mobirel {

class MainWindow;
class Screen;

namespace picking {
class ScaleDialog;
class ColourPickerWindow;
}  // namespace picking

// The colour picker, the start-point and scale presses and the scale dialog of the
// main window. The guard has already passed when PickPoint and scale are called.
// Both windows are made on first use, kept when hidden, and owned by the main window.
class PickingWiring {
 public:
  explicit PickingWiring(MainWindow& form);
  ~PickingWiring();
  PickingWiring(const PickingWiring&) = delete;
  PickingWiring& operator=(const PickingWiring&) = delete;

  void PickPoint();
  void Scale();
  // A press of any button on the frame; position in the main window's points.
  void OnFormPress(QPointF pointsPosition);
  // Live storage: the tracker reads it for every point it examines. Its address stays
  // the same for the wiring's whole life.
  const ReferenceColour& referenceColour() const;
  // The text of the scale dialog's distance box ("1" while there is no dialog), and the
  // last distance confirmed with "Ok" (1 when none was, or once the dialog was closed).
  QString distanceText() const;
  double confirmedDistance() const;
  // "1" while scale points are captured, "0" otherwise.
  bool scaleCapturing() const;

  // The screen the picker samples and the presses take the cursor from: the main
  // window's unless another is handed in here before the first command (tests hand in a
  // screen held in memory).
  void UseScreen(Screen& screen) { screen_ = &screen; }

  // The windows, null until first used; for tests and the main window's own needs.
  picking::ColourPickerWindow* colourPickerWindow() const;
  picking::ScaleDialog* scaleDialog() const;
  const picking::ColourPicker& picker() const { return picker_; }

 private:
  picking::ColourPickerWindow& EnsureColourPickerWindow();
  picking::ScaleDialog& EnsureScaleDialog();
  void ConfirmDistance();
  void EchelleClosed();
  Screen& ActiveScreen();

  MainWindow& form_;
  picking::ColourPicker picker_;
  QPointer<picking::ColourPickerWindow> colourPickerWindow_;
  QPointer<picking::ScaleDialog> scaleDialog_;
  double confirmedDistance_ = 1.0;
  Screen* screen_ = nullptr;
};

}  // namespace mobirel
