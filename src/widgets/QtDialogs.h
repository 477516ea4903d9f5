#pragma once

#include "core/Dialogs.h"

class QWidget;

namespace mobirel {

// Message boxes of the desktop: modal, captioned "Mobirel", one OK button.
class QtDialogs final : public Dialogs {
 public:
  explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
  void Message(const QString& text, MessageIcon icon) override;

 private:
  QWidget* parent_;
};

}  // namespace mobirel
