#pragma once

#include <QString>

namespace mobirel {

enum class MessageIcon { None, Information, Critical, Warning };

// Every message box the program shows goes through here, always modal, with one OK
// button and the program's title "Mobirel" as caption. Widget tests hand the windows a
// recording implementation so that nothing blocks and the texts can be checked.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual void Message(const QString& text, MessageIcon icon) = 0;
};

// The caption of every message box.
inline const QString kProgramTitle = QStringLiteral("Mobirel");

}  // namespace mobirel
