#pragma once

#include <vector>

class QAction;

namespace mobirel {

// The "Points" menu's commands, in order.
struct PointsCommands {
  QAction* addPoint = nullptr;
  QAction* removePoints = nullptr;
  QAction* correctPoint = nullptr;  // checkable: the correction mode
  QAction* undoCorrection = nullptr;
  QAction* rewriteWorkbook = nullptr;
};

// The "Repère" menu's commands, in order.
struct FrameCommands {
  QAction* placeOrigin = nullptr;
  QAction* yUp = nullptr;  // checkable: "Axe y vers le haut"
  QAction* tiltXAxis = nullptr;
  QAction* screenFrame = nullptr;
  QAction* masses = nullptr;
};

// Every command of the main window, made once with its menus: the four commands of the
// bar; the "Points", "Repère" and "Exporter" menus as wholes (the bar's entries that open
// them, whose menu() is the menu itself), which the long-running commands hold back while
// they run; and each menu's own commands.
struct WindowCommands {
  QAction* chooseVideo = nullptr;
  QAction* scale = nullptr;
  QAction* pickPoint = nullptr;
  QAction* analyse = nullptr;
  QAction* points = nullptr;
  QAction* frame = nullptr;
  QAction* exports = nullptr;
  PointsCommands pointsMenu;
  FrameCommands frameMenu;
  // The "Exporter" menu's commands, in the menu's order.
  std::vector<QAction*> exportMenu;
};

}  // namespace mobirel
