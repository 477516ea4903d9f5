#pragma once

#include <optional>
#include <vector>

#include "export/CellValue.h"
#include "export/SheetLayout.h"
#include "export/SpreadsheetApplication.h"
#include "results/Energies.h"
#include "results/Kinematics.h"

namespace mobirel::exporting {

// The mass the formulas use: a number written into them, or a cell that holds it (an
// absolute reference such as "$R$2", so that a teacher can change it on the sheet) whose
// value is `kilograms`.
struct MassOperand {
  double kilograms = 0.0;
  QString cell;  // empty: the number itself stands in the formulas
};

// Where a point's columns are on the sheet (letters, "D" or "AB"): its positions in metres in the
// frame and its velocities.
struct EnergyColumns {
  QString x = QStringLiteral("D");
  QString y = QStringLiteral("E");
  QString vx = QStringLiteral("F");
  QString vy = QStringLiteral("G");
};

// One data row as the energies read it: the sheet row, the positions in metres in the
// frame, and the velocities' computed results where the sheet has their formulas.
struct EnergyInputs {
  int sheetRow = 0;
  double xMetres = 0.0;
  double yMetres = 0.0;
  std::optional<results::Computed> vx;
  std::optional<results::Computed> vy;
};

// A results row on sheet row `sheetRow` as the energies read it.
[[nodiscard]] EnergyInputs EnergyInputsOf(const results::KinematicsRow& row, int sheetRow);

// A row's three energy formulas with what the spreadsheet computes from them.
struct RowEnergies {
  Formula kinetic;     // "=0.5*M*(F5^2+G5^2)"
  Formula potential;   // "=M*9.81*(D5*s+E5*c)": the height along the picture's upward vertical
  Formula mechanical;  // "=Ec+Epp" of the two cells before it
};

// The energies of a row that has both velocities; empty otherwise. The height is the
// frame's (HeightOfFramePosition) computed on the sheet from the row's x and y: "E5" for
// an untilted frame with y up, "(-E5)" with y down, "(D5*s+E5*c)" with the tilt's sine and
// cosine written out otherwise. `energyColumn` is where Ec goes ("J", "AA"); Epp and Em follow it.
// An error in a velocity, or a value no cell can hold, gives the spreadsheet's error.
[[nodiscard]] std::optional<RowEnergies> ComputeRowEnergies(const EnergyInputs& row,
                                                            const EnergyColumns& columns,
                                                            const results::FrameOfReference& frame,
                                                            const MassOperand& mass,
                                                            const QString& energyColumn);

// Where a point's energies stand on its sheet, right of every chart, the model block and
// the picture: Ec, Epp and Em in columns AA to AC, headers in row 2, and the mass the
// formulas read in AB1 ("Masse (kg)" beside it in AA1), a cell the teacher can change.
inline const QString kKineticEnergyColumn = QStringLiteral("AA");
inline const QString kPotentialEnergyColumn = QStringLiteral("AB");
inline const QString kMechanicalEnergyColumn = QStringLiteral("AC");
inline const QString kMassLabelCell = QStringLiteral("AA1");
inline const QString kMassCell = QStringLiteral("AB1");
inline const QString kMassLabelText = QStringLiteral("Masse (kg)");

// The energy formulas of `row`, one of kinematics.rows, in the results' frame, as its sheet
// computes them from the mass cell; empty without a mass or without both velocities on
// the row.
[[nodiscard]] std::optional<RowEnergies> KinematicsRowEnergies(
    const results::Kinematics& kinematics, const results::KinematicsRow& row);

// The energy cells of a point with a mass (Kinematics::mass): the mass and its label, the
// three headers, and on every row with both velocities the live formulas of
// ComputeRowEnergies over that row's D to G, in the results' frame. Nothing without a mass.
[[nodiscard]] std::vector<SheetCell> EnergyCells(const results::Kinematics& kinematics);

// The chart of Ec, Epp and Em against time at AE3, beside the energies, over the rows that
// have them; none without a mass or without a velocity row.
[[nodiscard]] std::optional<ScatterChart> EnergyChart(const results::Kinematics& kinematics);

}  // namespace mobirel::exporting
