#pragma once

class QAction;

namespace mobirel {

// The main window's menu commands, which the long-running ones hold back while they run:
// the four commands of the bar and the "Points", "Repère" and "Exporter" menus as wholes.
struct WindowCommands {
  QAction* chooseVideo = nullptr;
  QAction* scale = nullptr;
  QAction* pickPoint = nullptr;
  QAction* analyse = nullptr;
  QAction* points = nullptr;
  QAction* frame = nullptr;
  QAction* exports = nullptr;
};

}  // namespace mobirel
