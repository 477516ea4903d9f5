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
class SelecPoint final : public QWidget {
  Q_OBJECT

 public:
  SelecPoint(ColourPicker& picker, Screen& screen, QWidget* parent);

  QLabel* Label1() const { return label1_; }
  QLabel* Label2() const { return label2_; }
  QLabel* Label3() const { return label3_; }
  QLabel* Label4() const { return label4_; }
  QLabel* Label5() const { return label5_; }
  QLabel* Label6() const { return label6_; }
  QTimer* Timer1() const { return timer1_; }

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
  QLabel* label1_;
  QLabel* label2_;
  QLabel* label3_;
  QLabel* label4_;
  QLabel* label5_;
  QLabel* label6_;
  QTimer* timer1_;
};

}  // namespace mobirel::picking
