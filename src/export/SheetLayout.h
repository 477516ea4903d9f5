#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "export/CellValue.h"
#include "export/Kinematics.h"
#include "export/SpreadsheetApplication.h"

namespace mobirel::exporting {

struct SheetCell {
  QString address;
  CellValue value;
};

// Every cell of the results sheet in the order it is written: A1, A2 to I2, the frame-rate
// note in F1 when it applies, then per data row A to E and the formulas of F to I.
[[nodiscard]] std::vector<SheetCell> SheetCells(const Kinematics& kinematics);

// The chart of x and y in metres against time beside the data; none without data rows.
[[nodiscard]] std::optional<ScatterChart> MotionChart(const Kinematics& kinematics);

// The widest the trajectory picture is shown on the sheet, in pixels.
inline constexpr int kTrajectoryPictureMaxWidth = 640;

// The trajectory picture (a PNG file's bytes) below the charts, at K35, shrunk to at most
// kTrajectoryPictureMaxWidth pixels wide (never enlarged); none when `png` is empty or
// its PNG header cannot be read.
[[nodiscard]] std::optional<SheetPicture> TrajectoryPicture(const QByteArray& png);

}  // namespace mobirel::exporting
