#pragma once

#include <QString>
#include <deque>
#include <optional>
#include <vector>

#include "core/Dialogs.h"

namespace mobirel {

// A Dialogs that shows nothing and remembers every message and every choice of point it
// was asked for, for tests. Each choice takes the next of `answers` (the nearest option
// when none is left).
class RecordingDialogs final : public Dialogs {
 public:
  struct Shown {
    QString text;
    MessageIcon icon;
  };
  struct Asked {
    std::vector<PointOption> options;
    CursorPoint at;
  };
  void Message(const QString& text, MessageIcon icon) override { shown.push_back({text, icon}); }
  std::optional<int> ChoosePoint(const std::vector<PointOption>& options, CursorPoint at) override {
    asked.push_back({options, at});
    if (answers.empty())
      return options.empty() ? std::nullopt : std::optional<int>(options.front().point);
    const std::optional<int> answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::vector<Shown> shown;
  std::vector<Asked> asked;
  std::deque<std::optional<int>> answers;
};

}  // namespace mobirel
