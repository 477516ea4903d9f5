#pragma once

namespace mobirel {

class Form1;

// Runs "Choix Avi" for the main window.
class ImportWiring {
 public:
  explicit ImportWiring(Form1& form);
  ~ImportWiring();
  void ChoixAvi();

 private:
  Form1& form_;
};

}  // namespace mobirel
