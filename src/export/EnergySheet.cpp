/*
 * Produces the energy part of a point's sheet: the mass, live formulas with their results, and a
 * chart over them. ComputeRowEnergies takes the values from results::ComputeEnergies and spells
 * the same calculation as formulas, so the two must change together. KinematicsRowEnergies binds
 * it to the sheet's fixed columns and mass cell, and EnergyCells calls that for each row. A point
 * without a mass gets neither cells nor chart.
 */
#include "export/EnergySheet.h"

namespace mobirel::exporting {

namespace {

// Splits the reference where its letters end, so "AB1" becomes "$AB$1". The dollar signs keep the
// formulas on the mass cell when someone copies them to other rows.
QString AbsoluteReference(const QString& cell) {
  qsizetype letters = 0;
  while (letters < cell.size() && cell[letters].isLetter())
    ++letters;
  return QLatin1Char('$') + cell.left(letters) + QLatin1Char('$') + cell.mid(letters);
}

// The column after `column` in the sheet's lettering: "J" -> "K", "Z" -> "AA".
QString NextColumn(QString column) {
  // Works as a carry from the right: in "AZ" the Z becomes A and the A before it becomes B, giving
  // "BA". Only when each letter was a Z does the loop run out and the text grow by one letter.
  for (qsizetype i = column.size() - 1; i >= 0; --i) {
    if (column[i] != u'Z') {
      column[i] = QChar(column[i].unicode() + 1);
      return column;
    }
    column[i] = u'A';
  }
  return QStringLiteral("A") + column;
}

}  // namespace

EnergyInputs EnergyInputsOf(const results::KinematicsRow& row, int sheetRow) {
  return {sheetRow, row.xMetres, row.yMetres, row.vx, row.vy};
}

std::optional<RowEnergies> ComputeRowEnergies(const EnergyInputs& row, const EnergyColumns& columns,
                                              const results::FrameOfReference& frame,
                                              const MassOperand& mass,
                                              const QString& energyColumn) {
  // An error counts as a present velocity, so such a row goes on and gets its formulas; only a
  // missing velocity leaves the row without energies.
  if (!row.vx || !row.vy)
    return std::nullopt;
  const results::Energies values =
      results::ComputeEnergies(*row.vx, *row.vy, row.xMetres, row.yMetres, frame, mass.kilograms);
  const QString r = QString::number(row.sheetRow);
  const QString m = mass.cell.isEmpty() ? FormulaNumber(mass.kilograms) : mass.cell;

  RowEnergies energies;
  // With the mass in $AB$1, row 5 gives "=0.5*$AB$1*(F5^2+G5^2)".
  energies.kinetic = {QStringLiteral("=0.5*%1*(%2^2+%3^2)").arg(m, columns.vx + r, columns.vy + r),
                      values.kinetic};

  QString height;
  // The negated and the tilted height carry their own parentheses because the text becomes a
  // factor of the product below. Without them, mass and field strength would multiply only the
  // first term of D5*s+E5*c.
  switch (results::HeightFormOf(frame)) {
    case results::HeightForm::Y:
      height = columns.y + r;
      break;
    case results::HeightForm::MinusY:
      height = QStringLiteral("(-%1)").arg(columns.y + r);
      break;
    case results::HeightForm::Tilted: {
      const results::HeightCoefficients k = results::HeightCoefficientsOf(frame);
      height = QStringLiteral("(%1*%2+%3*%4)")
                   .arg(columns.x + r, FormulaNumber(k.ofX), columns.y + r, FormulaNumber(k.ofY));
      break;
    }
  }
  energies.potential = {
      QStringLiteral("=%1*%2*%3").arg(m, FormulaNumber(results::kFieldStrength), height),
      values.potential};

  // The sum refers to cells, not values, so it follows a changed mass. It holds only if the caller
  // puts Ec in energyColumn and Epp in the next one: "=AA5+AB5" for AA and row 5.
  const QString kineticCell = energyColumn + r;
  const QString potentialCell = NextColumn(energyColumn) + r;
  energies.mechanical = {QStringLiteral("=%1+%2").arg(kineticCell, potentialCell),
                         values.mechanical};
  return energies;
}

std::optional<RowEnergies> KinematicsRowEnergies(const results::Kinematics& kinematics,
                                                 const results::KinematicsRow& row) {
  if (!kinematics.mass)
    return std::nullopt;
  // The number feeds the computed results and the reference feeds the formulas. They agree because
  // EnergyCells writes this same mass into kMassCell.
  const MassOperand mass{*kinematics.mass, AbsoluteReference(kMassCell)};
  return ComputeRowEnergies(EnergyInputsOf(row, SheetRowOf(kinematics, row)), EnergyColumns{},
                            kinematics.frame, mass, kKineticEnergyColumn);
}

std::vector<SheetCell> EnergyCells(const results::Kinematics& kinematics) {
  std::vector<SheetCell> cells;
  if (!kinematics.mass)
    return cells;
  cells.push_back({kMassLabelCell, kMassLabelText});
  cells.push_back({kMassCell, *kinematics.mass});
  cells.push_back({kKineticEnergyColumn + QStringLiteral("2"), results::kKineticEnergyHeaderText});
  cells.push_back(
      {kPotentialEnergyColumn + QStringLiteral("2"), results::kPotentialEnergyHeaderText});
  cells.push_back(
      {kMechanicalEnergyColumn + QStringLiteral("2"), results::kMechanicalEnergyHeaderText});
  for (const results::KinematicsRow& row : kinematics.rows) {
    const std::optional<RowEnergies> energies = KinematicsRowEnergies(kinematics, row);
    // A skipped row leaves a gap on the sheet: the row number comes from SheetRowOf rather than
    // from a counter, so later rows do not move up.
    if (!energies)
      continue;
    const QString r = QString::number(SheetRowOf(kinematics, row));
    cells.push_back({kKineticEnergyColumn + r, energies->kinetic});
    cells.push_back({kPotentialEnergyColumn + r, energies->potential});
    cells.push_back({kMechanicalEnergyColumn + r, energies->mechanical});
  }
  return cells;
}

std::optional<ScatterChart> EnergyChart(const results::Kinematics& kinematics) {
  const std::size_t n = kinematics.rows.size();
  // This test also protects the unsigned n - 2 below, which would wrap around for no row or one.
  // Three rows leave a single charted one, index 1; ten leave indices 1 to 8.
  if (!kinematics.mass || n < 3)
    return std::nullopt;
  ScatterChart chart;
  chart.title = QStringLiteral("Énergies en fonction du temps");
  chart.xAxisTitle = results::kHeaderTexts[0];
  chart.yAxisTitle = QStringLiteral("Énergie (J)");
  chart.xColumn = 'A';
  chart.series = {{SheetColumn::Named(kKineticEnergyColumn), 2},
                  {SheetColumn::Named(kPotentialEnergyColumn), 2},
                  {SheetColumn::Named(kMechanicalEnergyColumn), 2}};
  // Energies stand on the rows between the first and the last, as the velocities do.
  chart.firstRow = SheetRowOf(1);
  chart.lastRow = SheetRowOf(n - 2);
  chart.anchor = QStringLiteral("AE3");
  return chart;
}

}  // namespace mobirel::exporting
