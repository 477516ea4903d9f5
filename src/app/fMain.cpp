/*
 * Creates the main window on the first Load and keeps it, so that a later Load shows it again.
 */
#include "app/fMain.h"

#include <QLabel>

namespace mobirel {

fMain::fMain(Form1Options options) : options_(std::move(options)) {
  setWindowTitle(kProgramTitle);
  Label1_ = new QLabel(QStringLiteral("Mobirel"), this);
}

fMain::~fMain() = default;

void fMain::Load() {
  if (!form_)
    form_ = std::make_unique<Form1>(options_);
  form_->showMaximized();
}

}  // namespace mobirel
