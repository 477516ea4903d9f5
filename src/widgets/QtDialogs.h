#pragma once

#include "core/Dialogs.h"

class QWidget;

namespace mobirel {

// Message boxes of the desktop: modal, captioned "Mobirel", one OK button. The choice
// between close points is a small menu that opens at the press, one entry per point with
// a swatch of its trajectory's colour: it stands where the user is looking, one click
// chooses, Échap or a click beside it chooses none. The masses are asked in one dialog
// (MassDialog); the save dialog is Qt's own, in the program's French.
class QtDialogs final : public Dialogs {
 public:
  explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
  void Message(const QString& text, MessageIcon icon) override;
  std::optional<int> ChoosePoint(const std::vector<PointOption>& options, CursorPoint at) override;
  std::optional<std::vector<QString>> AskMasses(const std::vector<MassQuestion>& points) override;
  std::optional<QString> AskSavePath(const SaveRequest& request) override;

 private:
  QWidget* parent_;
};

}  // namespace mobirel
