#pragma once

namespace mobirel {

class Form1;

// Writes the kinematics workbook of the last analysis and hands it to the spreadsheet.
class ExportWiring {
 public:
  explicit ExportWiring(Form1& form);
  ~ExportWiring();
  void ExcelFile();

 private:
  Form1& form_;
};

}  // namespace mobirel
