/*
 * Builds the window's import, picking, analysis and export parts, handing each the window itself,
 * and ends the program when the window closes.
 */
#include "app/Form1.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QScrollBar>
#include <cstdlib>

#include "app/AnalyseWiring.h"
#include "app/ExportWiring.h"
#include "app/ImportWiring.h"
#include "app/PickingWiring.h"

namespace mobirel {

class Form1::Impl {};

Form1::Form1(Form1Options options) : options_(std::move(options)), impl_(std::make_unique<Impl>()) {
  import_ = std::make_unique<ImportWiring>(*this);
  picking_ = std::make_unique<PickingWiring>(*this);
  analyse_ = std::make_unique<AnalyseWiring>(*this);
  export_ = std::make_unique<ExportWiring>(*this);
}

Form1::~Form1() = default;

void Form1::closeEvent(QCloseEvent* event) {
  event->accept();
  if (options_.endProgram) {
    options_.endProgram();
  } else {
    // Ends the process at once with status 0: no destructors or atexit handlers run.
    std::_Exit(0);
  }
}

}  // namespace mobirel
