#include "export/WorkbookExport.h"

#include "export/MotionFit.h"
#include "export/SheetLayout.h"

namespace mobirel::exporting {

ExportResult ExportWorkbook(const Measurement& measurement, const ExportInputs& inputs,
                            SpreadsheetApplicationFactory& factory,
                            const QByteArray& trajectoryPng) {
  std::unique_ptr<SpreadsheetApplication> application = factory.Create();
  if (!application)
    return {ExportStatus::NoApplication, {}};
  application->SetVisible(true);
  Workbook* workbook = application->AddWorkbook();
  Worksheet* sheet = workbook ? workbook->FirstSheet() : nullptr;
  if (!sheet)
    return {ExportStatus::NotWritten, {}};

  const Kinematics kinematics = ComputeKinematics(measurement, inputs);
  for (const SheetCell& cell : SheetCells(kinematics)) {
    if (!sheet->SetValue(cell.address, cell.value))
      return {ExportStatus::NotWritten, {}};
  }
  for (const SheetCell& cell : ModelCells(kinematics, FitMotion(kinematics))) {
    if (!sheet->SetValue(cell.address, cell.value))
      return {ExportStatus::NotWritten, {}};
  }
  for (const ColumnWidth& width : ColumnWidths()) {
    if (!sheet->SetColumnWidth(width.column, width.width))
      return {ExportStatus::NotWritten, {}};
  }
  if (!sheet->FreezeTopRows(kFrozenRows))
    return {ExportStatus::NotWritten, {}};
  if (const std::optional<ScatterChart> chart = VelocityChart(kinematics)) {
    if (!sheet->AddChart(*chart))
      return {ExportStatus::NotWritten, {}};
  }
  if (const std::optional<ScatterChart> chart = MotionChart(kinematics)) {
    if (!sheet->AddChart(*chart))
      return {ExportStatus::NotWritten, {}};
  }
  if (const std::optional<SheetPicture> picture = TrajectoryPicture(trajectoryPng)) {
    if (!sheet->AddPicture(*picture))
      return {ExportStatus::NotWritten, {}};
  }
  return application->LetGo();
}

}  // namespace mobirel::exporting
