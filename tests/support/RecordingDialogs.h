#pragma once

#include <QString>
#include <vector>

#include "core/Dialogs.h"

namespace mobirel {

// A Dialogs that shows nothing and remembers every message, for tests.
class RecordingDialogs final : public Dialogs {
 public:
  struct Shown {
    QString text;
    MessageIcon icon;
  };
  void Message(const QString& text, MessageIcon icon) override { shown.push_back({text, icon}); }
  std::vector<Shown> shown;
};

}  // namespace mobirel
