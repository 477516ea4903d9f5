#include "export/EnergySheet.h"

#include "results/Energies.h"

namespace mobirel::exporting {

namespace {

QString AbsoluteReference(const QString& cell) {
  qsizetype letters = 0;
  while (letters < cell.size() && cell[letters].isLetter())
    ++letters;
  return QLatin1Char('$') + cell.left(letters) + QLatin1Char('$') + cell.mid(letters);
}

}  // namespace

std::optional<RowEnergies> KinematicsRowEnergies(const Kinematics& kinematics,
                                                 const KinematicsRow& row) {
  if (!kinematics.mass)
    return std::nullopt;
  const MassOperand mass{*kinematics.mass, AbsoluteReference(kMassCell)};
  return ComputeRowEnergies(EnergyInputsOf(row), EnergyColumns{}, kinematics.frame, mass,
                            kKineticEnergyColumn);
}

std::vector<SheetCell> EnergyCells(const Kinematics& kinematics) {
  std::vector<SheetCell> cells;
  if (!kinematics.mass)
    return cells;
  cells.push_back({kMassLabelCell, kMassLabelText});
  cells.push_back({kMassCell, *kinematics.mass});
  cells.push_back({kKineticEnergyColumn + QStringLiteral("2"), kKineticEnergyHeaderText});
  cells.push_back({kPotentialEnergyColumn + QStringLiteral("2"), kPotentialEnergyHeaderText});
  cells.push_back({kMechanicalEnergyColumn + QStringLiteral("2"), kMechanicalEnergyHeaderText});
  for (const KinematicsRow& row : kinematics.rows) {
    const std::optional<RowEnergies> energies = KinematicsRowEnergies(kinematics, row);
    if (!energies)
      continue;
    const QString r = QString::number(row.sheetRow);
    cells.push_back({kKineticEnergyColumn + r, energies->kinetic});
    cells.push_back({kPotentialEnergyColumn + r, energies->potential});
    cells.push_back({kMechanicalEnergyColumn + r, energies->mechanical});
  }
  return cells;
}

std::optional<ScatterChart> EnergyChart(const Kinematics& kinematics) {
  const std::size_t n = kinematics.rows.size();
  if (!kinematics.mass || n < 3)
    return std::nullopt;
  ScatterChart chart;
  chart.title = QStringLiteral("Énergies en fonction du temps");
  chart.xAxisTitle = kHeaderTexts[0];
  chart.yAxisTitle = QStringLiteral("Énergie (J)");
  chart.xColumn = 'A';
  chart.series = {{SheetColumn::Named(kKineticEnergyColumn), 2},
                  {SheetColumn::Named(kPotentialEnergyColumn), 2},
                  {SheetColumn::Named(kMechanicalEnergyColumn), 2}};
  // Energies stand on the rows between the first and the last, as the velocities do.
  chart.firstRow = kinematics.rows[1].sheetRow;
  chart.lastRow = kinematics.rows[n - 2].sheetRow;
  chart.anchor = QStringLiteral("AE3");
  return chart;
}

}  // namespace mobirel::exporting
