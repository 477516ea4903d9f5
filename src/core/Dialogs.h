#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "core/Points.h"
#include "core/Screen.h"

namespace mobirel {

enum class MessageIcon { None, Information, Critical, Warning };

// One marker a press on the frame may mean, as the choice offers it: its number (0 for
// point 1), its name ("Point 1") and the colour its trajectory is drawn in.
struct PointOption {
  int point = 0;
  QString name;
  PixelValue colour = 0;
  friend bool operator==(const PointOption&, const PointOption&) = default;
};

// Every message box the program shows goes through here, always modal, with one OK
// button and the program's title "Mobirel" as caption. Widget tests hand the windows a
// recording implementation so that nothing blocks and the texts can be checked.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual void Message(const QString& text, MessageIcon icon) = 0;
  // Asks which of `options` (two or more, the nearest first) a press at `at` (screen
  // pixels) meant; empty when the user chose none. A form that cannot ask takes the
  // nearest.
  [[nodiscard]] virtual std::optional<int> ChoosePoint(const std::vector<PointOption>& options,
                                                       CursorPoint at) {
    (void)at;
    if (options.empty())
      return std::nullopt;
    return options.front().point;
  }
};

// The caption of every message box.
inline const QString kProgramTitle = QStringLiteral("Mobirel");

}  // namespace mobirel
