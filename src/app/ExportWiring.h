#pragma once

namespace mobirel {

class MainWindow;

// Writes the kinematics workbook of the last analysis and hands it to the spreadsheet.
class ExportWiring {
 public:
  explicit ExportWiring(MainWindow& form);
  ~ExportWiring();
  void ExportWorkbook();

 private:
  MainWindow& form_;
};

}  // namespace mobirel
