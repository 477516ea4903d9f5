#pragma once

#include <QString>
#include <QWidget>

#include "picking/FormPress.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace mobirel::picking {

// The scale dialog "Echelle": which scale point the next press sets (Option1 "P1",
// Option2 "P2"), the distance between them in metres (Text1) and "Ok" (Command1). It
// holds ScaleMode, "1" while scale points are captured and "0" otherwise. What "Ok" and
// the close box mean is decided by whoever listens to its signals.
class Echelle final : public QWidget {
  Q_OBJECT

 public:
  explicit Echelle(QWidget* parent);

  QRadioButton* Option1() const { return option1_; }
  QRadioButton* Option2() const { return option2_; }
  QLabel* Label1() const { return label1_; }
  QLineEdit* Text1() const { return text1_; }
  QPushButton* Command1() const { return command1_; }

  [[nodiscard]] const QString& ScaleMode() const { return scaleMode_; }
  void SetScaleMode(const QString& mode) { scaleMode_ = mode; }
  [[nodiscard]] bool Capturing() const { return scaleMode_ == QStringLiteral("1"); }
  [[nodiscard]] ScaleTarget SelectedTarget() const;

  // Back to the values of a dialog created afresh: P1 selected, distance "1", ScaleMode "0".
  void Reset();
  // Shows the dialog in front without waiting for it.
  void ShowInFront();

 signals:
  void okPressed();
  void closedByUser();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QRadioButton* option1_;
  QRadioButton* option2_;
  QLabel* label1_;
  QLineEdit* text1_;
  QPushButton* command1_;
  QString scaleMode_ = QStringLiteral("0");
};

}  // namespace mobirel::picking
