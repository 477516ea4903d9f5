#pragma once

class QAction;

namespace mobirel {

// The main window's four menu commands, which the long-running ones hold back while
// they run.
struct WindowCommands {
  QAction* chooseVideo = nullptr;
  QAction* scale = nullptr;
  QAction* pickPoint = nullptr;
  QAction* analyse = nullptr;
};

}  // namespace mobirel
