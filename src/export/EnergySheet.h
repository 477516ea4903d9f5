#pragma once

#include <optional>
#include <vector>

#include "export/SheetLayout.h"
#include "export/SpreadsheetApplication.h"
#include "results/Energies.h"
#include "results/Kinematics.h"

namespace mobirel::exporting {

// Where a point's energies stand on its sheet, right of every chart, the model block and
// the picture: Ec, Epp and Em in columns AA to AC, headers in row 2, and the mass the
// formulas read in AB1 ("Masse (kg)" beside it in AA1), a cell the teacher can change.
inline const QString kKineticEnergyColumn = QStringLiteral("AA");
inline const QString kPotentialEnergyColumn = QStringLiteral("AB");
inline const QString kMechanicalEnergyColumn = QStringLiteral("AC");
inline const QString kMassLabelCell = QStringLiteral("AA1");
inline const QString kMassCell = QStringLiteral("AB1");
inline const QString kMassLabelText = QStringLiteral("Masse (kg)");

// The energies of a results row in the results' frame, as its sheet computes them from the
// mass cell; empty without a mass or without both velocities on the row.
[[nodiscard]] std::optional<RowEnergies> KinematicsRowEnergies(const Kinematics& kinematics,
                                                               const KinematicsRow& row);

// The energy cells of a point with a mass (Kinematics::mass): the mass and its label, the
// three headers, and on every row with both velocities the live formulas of
// ComputeRowEnergies over that row's D to G, in the results' frame. Nothing without a mass.
[[nodiscard]] std::vector<SheetCell> EnergyCells(const Kinematics& kinematics);

// The chart of Ec, Epp and Em against time at AE3, beside the energies, over the rows that
// have them; none without a mass or without a velocity row.
[[nodiscard]] std::optional<ScatterChart> EnergyChart(const Kinematics& kinematics);

}  // namespace mobirel::exporting
