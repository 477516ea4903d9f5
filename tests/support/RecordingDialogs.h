#pragma once

#include <QString>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "core/Dialogs.h"

namespace mobirel {

// A Dialogs that shows nothing and remembers every message, every choice of point, every
// question of masses and every save dialog it was asked for, for tests. Each choice takes
// the next of `answers` (the nearest option when none is left); each question of masses
// the next of `massAnswers`, each save dialog the next of `saveAnswers` (cancelled when
// none is left).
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
  std::optional<std::vector<QString>> AskMasses(const std::vector<MassQuestion>& points) override {
    massesAsked.push_back(points);
    return Next(massAnswers);
  }
  std::optional<QString> AskSavePath(const SaveRequest& request) override {
    savesAsked.push_back(request);
    return Next(saveAnswers);
  }
  std::vector<Shown> shown;
  std::vector<Asked> asked;
  std::deque<std::optional<int>> answers;
  std::vector<std::vector<MassQuestion>> massesAsked;
  std::deque<std::optional<std::vector<QString>>> massAnswers;
  std::vector<SaveRequest> savesAsked;
  std::deque<std::optional<QString>> saveAnswers;

 private:
  template <typename T>
  static std::optional<T> Next(std::deque<std::optional<T>>& queue) {
    if (queue.empty())
      return std::nullopt;
    const bool given = queue.front().has_value();
    T answer = given ? std::move(*queue.front()) : T{};
    queue.pop_front();
    if (!given)
      return std::nullopt;
    return answer;
  }
};

}  // namespace mobirel
