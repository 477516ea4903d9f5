#pragma once

#include <QWidget>
#include <memory>

#include "app/MainWindow.h"

class QLabel;

namespace mobirel {

// The hidden start window: never shown, it only starts the main window and stays loaded
// for the rest of the run.
class ProgramStart final : public QWidget {
  Q_OBJECT

 public:
  explicit ProgramStart(MainWindowOptions options = {});
  ~ProgramStart() override;

  // The load step: shows the main window maximised, without waiting for it.
  void Load();
  MainWindow* form() const { return form_.get(); }

 private:
  MainWindowOptions options_;
  QLabel* Label1_ = nullptr;
  std::unique_ptr<MainWindow> form_;
};

}  // namespace mobirel
