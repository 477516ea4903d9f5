#pragma once

#include <QString>
#include <QWidget>

#include "picking/FormPress.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace mobirel::picking {

// The scale dialog "Echelle": which scale point the next press sets ("P1" or "P2"), the
// distance between them in metres (the distance box) and "Ok". It knows whether scale
// points are being captured. What "Ok" and the close box mean is decided by whoever
// listens to its signals.
class ScaleDialog final : public QWidget {
  Q_OBJECT

 public:
  explicit ScaleDialog(QWidget* parent);

  QRadioButton* P1Option() const { return p1Option_; }
  QRadioButton* P2Option() const { return p2Option_; }
  QLabel* DistanceCaption() const { return distanceCaption_; }
  QLineEdit* DistanceBox() const { return distanceBox_; }
  QPushButton* OkButton() const { return okButton_; }

  [[nodiscard]] bool Capturing() const { return capturing_; }
  void SetCapturing(bool capturing) { capturing_ = capturing; }
  [[nodiscard]] ScaleTarget SelectedTarget() const;

  // Back to the values of a dialog created afresh: P1 selected, distance "1", not capturing.
  void Reset();
  // Shows the dialog in front without waiting for it.
  void ShowInFront();

 signals:
  void okPressed();
  void closedByUser();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QRadioButton* p1Option_;
  QRadioButton* p2Option_;
  QLabel* distanceCaption_;
  QLineEdit* distanceBox_;
  QPushButton* okButton_;
  bool capturing_ = false;
};

}  // namespace mobirel::picking
