#pragma once

#include <QLocale>
#include <QString>
#include <optional>

#include "export/CellValue.h"
#include "results/FrameOfReference.h"
#include "results/Kinematics.h"

namespace mobirel::exporting {

// The headers of a point's energy columns.
inline const QString kKineticEnergyHeaderText = QStringLiteral("Ec(J)");
inline const QString kPotentialEnergyHeaderText = QStringLiteral("Epp(J)");
inline const QString kMechanicalEnergyHeaderText = QStringLiteral("Em(J)");

// The field strength the potential energy is computed with, in N/kg.
inline constexpr double kFieldStrength = 9.81;

// A mass the user typed, read as the scale dialog's distance box reads its number: the
// locale's display form (ReadLocaleNumber: its decimal separator, no grouping, an
// optional exponent). Empty unless it is a finite number above 0: a body has a mass.
[[nodiscard]] std::optional<double> ReadMass(const QString& text, const QLocale& locale);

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
  std::optional<SheetNumber> vx;
  std::optional<SheetNumber> vy;
};

// A results row as the energies read it.
[[nodiscard]] EnergyInputs EnergyInputsOf(const KinematicsRow& row);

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
                                                            const FrameOfReference& frame,
                                                            const MassOperand& mass,
                                                            const QString& energyColumn);

}  // namespace mobirel::exporting
