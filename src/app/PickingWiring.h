#pragma once

#include <QPointF>
#include <QPointer>
#include <QString>

#include "core/ColourModel.h"
#include "picking/ColourPicker.h"

class QWidget;

namespace mobirel {

class Dialogs;
class FrameDisplay;
class LineShape;
class Screen;

namespace picking {
class ScaleDialog;
class ColourPickerWindow;
struct PointCapture;
class MarkerPicks;
}  // namespace picking

// The colour picker, the start-point and scale presses and the scale dialog of the
// main window; the presses set the points of `capture`, and the added markers of `picks`.
// The guard has already passed when PickPoint, AddPoint and scale are called. Both windows
// are made on first use, kept when hidden, and owned by `window`; `scaleLine` is the line
// drawn between the scale points.
class PickingWiring {
 public:
  PickingWiring(picking::PointCapture& capture, picking::MarkerPicks& picks, QWidget& window,
                FrameDisplay& display, LineShape& scaleLine, Screen& screen, Dialogs& dialogs);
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

  // The screen the picker samples and the presses take the cursor from: the one given
  // at construction unless another is handed in here before the first command (tests
  // hand in a screen held in memory).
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

  picking::PointCapture& capture_;
  picking::MarkerPicks& picks_;
  QWidget& window_;
  FrameDisplay& display_;
  LineShape& scaleLine_;
  Dialogs& dialogs_;
  picking::ColourPicker picker_;
  QPointer<picking::ColourPickerWindow> colourPickerWindow_;
  QPointer<picking::ScaleDialog> scaleDialog_;
  double confirmedDistance_ = 1.0;
  Screen* screen_ = nullptr;
};

}  // namespace mobirel
