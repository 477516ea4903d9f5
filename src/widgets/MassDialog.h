#pragma once

#include <QDialog>
#include <QString>
#include <vector>

#include "core/Dialogs.h"

class QDialogButtonBox;
class QLineEdit;

namespace mobirel {

// "Masse des points": a line saying what is asked, one box per point, its name before it
// and "kg" after it, the boxes starting with the texts given; "OK" and "Annuler". What the texts
// mean is decided by whoever reads them.
class MassDialog final : public QDialog {
  Q_OBJECT

 public:
  MassDialog(const std::vector<MassQuestion>& points, QWidget* parent);

  // The boxes' texts, in the points' order.
  [[nodiscard]] std::vector<QString> Texts() const;
  [[nodiscard]] const std::vector<QLineEdit*>& Boxes() const { return boxes_; }
  [[nodiscard]] QDialogButtonBox* Buttons() const { return buttons_; }

 private:
  std::vector<QLineEdit*> boxes_;
  QDialogButtonBox* buttons_ = nullptr;
};

}  // namespace mobirel
