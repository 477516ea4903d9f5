#pragma once

class QAction;

namespace mobirel {

// The main window's menu commands, which the long-running ones hold back while they run:
// the four commands of the bar and the "Points" menu as a whole.
struct WindowCommands {
  QAction* chooseVideo = nullptr;
  QAction* scale = nullptr;
  QAction* pickPoint = nullptr;
  QAction* analyse = nullptr;
  QAction* points = nullptr;
};

}  // namespace mobirel
