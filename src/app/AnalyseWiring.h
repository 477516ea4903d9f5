#pragma once

namespace mobirel {

class Form1;

// Runs "Analyse" for the main window.
class AnalyseWiring {
 public:
  explicit AnalyseWiring(Form1& form);
  ~AnalyseWiring();
  void Analyse();
  bool Running() const { return running_; }

 private:
  Form1& form_;
  bool running_ = false;
};

}  // namespace mobirel
