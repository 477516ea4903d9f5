#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "export/CellValue.h"
#include "export/SpreadsheetApplication.h"
#include "results/Kinematics.h"
#include "results/MotionFit.h"

namespace mobirel::exporting {

struct SheetCell {
  QString address;
  CellValue value;
};

// Every cell of the results sheet in the order it is written: A1, A2 to I2, the notes on
// times, frames and positions in F1 when any applies (Kinematics::note), then per data row
// A to E and the formulas of F to I; then, only when some row is doubtful or corrected,
// "Remarque" in J2 and "douteux" or "corrigé" in column J of each such row.
[[nodiscard]] std::vector<SheetCell> SheetCells(const results::Kinematics& kinematics);

// The chart of x and y in metres against time beside the data; none without data rows.
[[nodiscard]] std::optional<ScatterChart> MotionChart(const results::Kinematics& kinematics);

// The widest the trajectory picture is shown on the sheet, in pixels.
inline constexpr int kTrajectoryPictureMaxWidth = 640;

// The trajectory picture (a PNG file's bytes) below the charts, at K35, shrunk to at most
// kTrajectoryPictureMaxWidth pixels wide (never enlarged); none when `png` is empty or
// its PNG header cannot be read.
[[nodiscard]] std::optional<SheetPicture> TrajectoryPicture(const QByteArray& png);

// The chart of Vx and Vy against time, at S3 beside the positions' chart and of the same
// size; none without a velocity row (fewer than three data rows).
[[nodiscard]] std::optional<ScatterChart> VelocityChart(const results::Kinematics& kinematics);

// The labels of the residuals' standard deviation of each fit, in pixels, and the note
// that stands under the model when one exceeds kMisfitResidualPixels.
inline const QString kLineResidualLabel = QStringLiteral("Écart-type des résidus de x (px)");
inline const QString kParabolaResidualLabel = QStringLiteral("Écart-type des résidus de y (px)");
inline const QString kMisfitNoteText =
    QStringLiteral("Le modèle ne décrit pas ce mouvement : choisissez les images d'un seul vol.");

// The fitted model under the charts, rows 20 to 34 of columns K to P: the number of
// points and the time span; x(t) = a·t + b with "Vitesse horizontale (m/s)" = a and the
// residuals' standard deviation in pixels (kLineResidualLabel, row 26); y(t) = a·t² + b·t
// + c with a, b, c, "Accélération verticale 2a (m/s²)" and the residuals' (row 32), each
// with its standard error where one is given; the note of y's sense (DirectionNoteText,
// row 33), and kMisfitNoteText in row 34 when the model does not describe the motion
// (ModelMisfits). Every number is a live formula over the data rows (COUNT, MAX, MIN,
// INDEX of LINEST, the residuals LINEST's standard error of the estimate times the pixels
// per metre) stored with `model`'s result and a fixed number of decimals. A fit with too
// few points, or that the times do not allow, says so in words instead. Labels stand in K
// and run on over the empty L to N; values are in O, standard errors in P. Nothing
// without data rows.
[[nodiscard]] std::vector<SheetCell> ModelCells(const results::Kinematics& kinematics,
                                                const results::MotionModel& model);

// Which way y points in `frame`, with the sign a fall gives 2a when the axes are untilted:
// down the screen (2a > 0) unless y is up (2a < 0).
[[nodiscard]] QString DirectionNoteText(const results::FrameOfReference& frame);

struct ColumnWidth {
  char column = 'A';
  double width = 0.0;  // in characters of the default font
};

// Widths that show each header of row 2 whole, and the model's value and error columns.
[[nodiscard]] std::vector<ColumnWidth> ColumnWidths();

// The title and header rows, kept in view while the data scroll.
inline constexpr int kFrozenRows = 2;

// The sheet row of the results row at `index` (from 0), under the title and header rows.
[[nodiscard]] constexpr int SheetRowOf(std::size_t index) {
  return static_cast<int>(index) + kFrozenRows + 1;
}

// The sheet row of `row`, one of kinematics.rows.
[[nodiscard]] int SheetRowOf(const results::Kinematics& kinematics,
                             const results::KinematicsRow& row);

}  // namespace mobirel::exporting
