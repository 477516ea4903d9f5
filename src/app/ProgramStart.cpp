/*
 * Makes the main window on the first Load from the stored options; a later Load shows the same
 * window again, maximised.
 */
#include "app/ProgramStart.h"

#include <QLabel>

namespace mobirel {

ProgramStart::ProgramStart(MainWindowOptions options) : options_(std::move(options)) {
  setWindowTitle(kProgramTitle);
  Label1_ = new QLabel(QStringLiteral("Mobirel"), this);
}

ProgramStart::~ProgramStart() = default;

void ProgramStart::Load() {
  if (!form_)
    form_ = std::make_unique<MainWindow>(options_);
  form_->showMaximized();
}

}  // namespace mobirel
