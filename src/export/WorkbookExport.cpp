/*
 * Fills a new workbook with the results and hands it over to the user. The kinematics are computed
 * once for all points; each point then gets its own sheet, and several points also share a last
 * one. The cell, chart and picture descriptions come from the layout functions, and the helpers
 * here pass them to the sheet. A refusal travels up as false and ends the export as NotWritten.
 */
#include "export/WorkbookExport.h"

#include "export/AllPointsSheet.h"
#include "export/EnergySheet.h"
#include "export/SheetLayout.h"
#include "results/MotionFit.h"
#include "results/PointsResults.h"

namespace mobirel::exporting {

namespace {

// Stops at the first refused cell; those before it stay written.
[[nodiscard]] bool WriteCells(Worksheet& sheet, const std::vector<SheetCell>& cells) {
  for (const SheetCell& cell : cells) {
    if (!sheet.SetValue(cell.address, cell.value))
      return false;
  }
  return true;
}

[[nodiscard]] bool SetWidths(Worksheet& sheet, const std::vector<ColumnWidth>& widths) {
  for (const ColumnWidth& width : widths) {
    if (!sheet.SetColumnWidth(width.column, width.width))
      return false;
  }
  return true;
}

// Having no chart counts as success; false means that the sheet refused one.
[[nodiscard]] bool AddChart(Worksheet& sheet, const std::optional<ScatterChart>& chart) {
  return !chart || sheet.AddChart(*chart);
}

// One point's sheet: its data, the fitted model, its energies when it has a mass, the
// widths, the headers kept in view, the velocity, motion and energy charts, then the trajectory
// picture when there is one.
[[nodiscard]] bool WritePointSheet(Worksheet& sheet, const results::Kinematics& kinematics,
                                   const QByteArray& trajectoryPng) {
  // The chain runs left to right and stops at the first refusal. Cells go in before the charts
  // that refer to them by row and column.
  if (!WriteCells(sheet, SheetCells(kinematics)) ||
      !WriteCells(sheet, ModelCells(kinematics, results::FitMotion(kinematics))) ||
      !WriteCells(sheet, EnergyCells(kinematics)) || !SetWidths(sheet, ColumnWidths()) ||
      !sheet.FreezeTopRows(kFrozenRows) || !AddChart(sheet, VelocityChart(kinematics)) ||
      !AddChart(sheet, MotionChart(kinematics)) || !AddChart(sheet, EnergyChart(kinematics)))
    return false;
  // Empty or unreadable picture bytes give no picture, which is not a failure.
  const std::optional<SheetPicture> picture = TrajectoryPicture(trajectoryPng);
  return !picture || sheet.AddPicture(*picture);
}

// The sheet of every point side by side, with their trajectories' chart.
[[nodiscard]] bool WriteAllPointsSheet(Worksheet& sheet,
                                       const std::vector<results::Kinematics>& points) {
  return WriteCells(sheet, AllPointsCells(points)) &&
         SetWidths(sheet, AllPointsColumnWidths(static_cast<int>(points.size()))) &&
         sheet.FreezeTopRows(kFrozenRows) && AddChart(sheet, AllPointsChart(points));
}

}  // namespace

ExportResult ExportWorkbook(const Measurement& measurement, const results::ExportInputs& inputs,
                            SpreadsheetApplicationFactory& factory,
                            const QByteArray& trajectoryPng) {
  std::unique_ptr<SpreadsheetApplication> application = factory.Create();
  if (!application)
    return {ExportStatus::NoApplication, {}};
  application->SetVisible(true);
  // The workbook and its sheets belong to the application, so these pointers must not be used once
  // it is gone.
  Workbook* workbook = application->AddWorkbook();
  Worksheet* sheet = workbook ? workbook->FirstSheet() : nullptr;
  // A missing workbook and a missing first sheet end alike. The reason is fetched while the
  // application still exists, as returning destroys it.
  if (!sheet)
    return {ExportStatus::NotWritten, {}, application->FailureReason()};

  const std::vector<results::Kinematics> points =
      results::ComputePointsKinematics(measurement, inputs);
  // The first point takes the sheet the workbook already has; front() relies on there being at
  // least one point.
  if (!WritePointSheet(*sheet, points.front(), trajectoryPng))
    return {ExportStatus::NotWritten, {}, application->FailureReason()};
  // Indexes count from 0 and names from 1: index 1 is named as point 2.
  for (std::size_t point = 1; point < points.size(); ++point) {
    Worksheet* further = workbook->AddSheet(PointSheetName(static_cast<int>(point) + 1));
    if (!further || !WritePointSheet(*further, points[point], trajectoryPng))
      return {ExportStatus::NotWritten, {}, application->FailureReason()};
  }
  // A single point needs no comparison sheet; three points fill four sheets.
  if (points.size() > 1) {
    Worksheet* all = workbook->AddSheet(kAllPointsSheetName);
    if (!all || !WriteAllPointsSheet(*all, points))
      return {ExportStatus::NotWritten, {}, application->FailureReason()};
  }
  // Reached only when everything was written; the final status is the one the application reports.
  return application->LetGo();
}

}  // namespace mobirel::exporting
