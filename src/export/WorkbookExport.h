#pragma once

#include <QByteArray>

#include "core/Measurement.h"
#include "export/AllPointsSheet.h"
#include "export/SpreadsheetApplication.h"
#include "results/Kinematics.h"

namespace mobirel::exporting {

// Hands the results of a measurement to a new spreadsheet application as a new,
// visible workbook: creates the application, shows it, adds a workbook, takes its first
// sheet, writes every cell of the data in order, then the fitted model's, then the
// energies' when the point has a mass (EnergySheet.h), sets the column widths, keeps the
// headers in view, adds the velocity and the motion charts and the energy chart, then
// the trajectory picture (TrajectoryPicture: the shown frame with the trajectory, as PNG
// bytes) when there is one. With further points, a sheet per point named PointSheetName
// follows, laid out the same way from that point's results (PointMeasurement), then the
// sheet kAllPointsSheetName with every point's positions side by side (AllPointsSheet.h);
// then it lets go. A frame rate of 0 counts as 1. Stops at the first operation that
// fails.
[[nodiscard]] ExportResult ExportWorkbook(const Measurement& measurement,
                                          const results::ExportInputs& inputs,
                                          SpreadsheetApplicationFactory& factory,
                                          const QByteArray& trajectoryPng = {});

}  // namespace mobirel::exporting
