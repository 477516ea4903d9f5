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

// One point whose mass is asked: its name ("Point 1") and the text its box starts with
// (the mass it has, as the user's locale writes it; empty when it has none).
struct MassQuestion {
  QString name;
  QString text;
  friend bool operator==(const MassQuestion&, const MassQuestion&) = default;
};

// What a save dialog opens with: its caption, the folder it shows, the file name it
// proposes, the one filter it offers ("Fichier Regressi (*.rw3)") and the extension a
// name typed without one gets ("rw3").
struct SaveRequest {
  QString caption;
  QString folder;
  QString fileName;
  QString filter;
  QString suffix;
  friend bool operator==(const SaveRequest&, const SaveRequest&) = default;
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
  // Asks each of `points` its mass in kilograms, all in one dialog: the texts as the user
  // left them, one per point in order; empty when the user cancelled. A form that cannot
  // ask changes nothing.
  [[nodiscard]] virtual std::optional<std::vector<QString>> AskMasses(
      const std::vector<MassQuestion>& points) {
    (void)points;
    return std::nullopt;
  }
  // Asks where to save a file: the path chosen, empty when the user cancelled. A form that
  // cannot ask saves nothing.
  [[nodiscard]] virtual std::optional<QString> AskSavePath(const SaveRequest& request) {
    (void)request;
    return std::nullopt;
  }
};

// The caption of every message box.
inline const QString kProgramTitle = QStringLiteral("Mobirel");

}  // namespace mobirel
