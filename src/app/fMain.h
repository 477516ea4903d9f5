#pragma once

#include <QWidget>
#include <memory>

#include "app/Form1.h"

class QLabel;

namespace mobirel {

// The hidden start window: never shown, it only starts the main window and stays loaded
// for the rest of the run.
class fMain final : public QWidget {
  Q_OBJECT

 public:
  explicit fMain(Form1Options options = {});
  ~fMain() override;

  // The load step: shows the main window maximised, without waiting for it.
  void Load();
  Form1* form() const { return form_.get(); }

 private:
  Form1Options options_;
  QLabel* Label1_ = nullptr;
  std::unique_ptr<Form1> form_;
};

}  // namespace mobirel
