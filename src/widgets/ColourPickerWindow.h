#pragma once

#include <QWidget>

#include "picking/ColourPicker.h"

class QLabel;
class QTimer;

namespace mobirel {
class Screen;
}

namespace mobirel::picking {

// The colour picker window "Choix de point": a small tool window (no taskbar entry,
// close box only) whose background takes the sampled colour and whose labels show the
// three fractions. It only mirrors a ColourPicker; its timer drives the ticks.
class ColourPickerWindow final : public QWidget {
  Q_OBJECT

 public:
  ColourPickerWindow(ColourPicker& picker, Screen& screen, QWidget* parent);

  QLabel* RedCaption() const { return redCaption_; }
  QLabel* BlueCaption() const { return blueCaption_; }
  QLabel* GreenCaption() const { return greenCaption_; }
  QLabel* RedValue() const { return redValue_; }
  QLabel* GreenValue() const { return greenValue_; }
  QLabel* BlueValue() const { return blueValue_; }
  QTimer* TickTimer() const { return tickTimer_; }

  // Brings the window in line with the picker: texts, background, timer, visibility.
  // `toFront` raises a window that is to be shown and restarts its timer.
  void Sync(bool toFront = false);

 public slots:
  // One sample of the screen under the cursor, as the timer runs it.
  void Tick();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void ShowTexts();

  ColourPicker& picker_;
  Screen& screen_;
  QLabel* redCaption_;
  QLabel* blueCaption_;
  QLabel* greenCaption_;
  QLabel* redValue_;
  QLabel* greenValue_;
  QLabel* blueValue_;
  QTimer* tickTimer_;
};

}  // namespace mobirel::picking
