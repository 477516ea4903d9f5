#pragma once

#include <QByteArray>

#include "core/TrackingState.h"
#include "export/Kinematics.h"
#include "export/SpreadsheetApplication.h"

namespace mobirel::exporting {

// Hands the results of the last analysis to a new spreadsheet application as a new,
// visible workbook: creates the application, shows it, adds a workbook, takes its first
// sheet, writes every cell of the data in order, then the fitted model's, sets the
// column widths, keeps the headers in view, adds the velocity and the motion charts, then
// the trajectory picture (TrajectoryPicture: the shown frame with the trajectory, as PNG
// bytes) when there is one, and lets go. A FrameRate of 0 becomes 1 in `state` for good;
// nothing else of the state changes. Stops at the first operation that fails.
[[nodiscard]] ExportResult ExportWorkbook(TrackingState& state, const ExportInputs& inputs,
                                          SpreadsheetApplicationFactory& factory,
                                          const QByteArray& trajectoryPng = {});

}  // namespace mobirel::exporting
