#include "results/Energies.h"

#include <charconv>
#include <cmath>
#include <string>

#include "core/NumberText.h"

namespace mobirel::exporting {

namespace {

SheetNumber Operand(double value) {
  if (!std::isfinite(value))
    return SheetError::Number;
  return value;
}

template <typename Operation>
SheetNumber Combine(const SheetNumber& a, const SheetNumber& b, Operation operation) {
  if (const auto* error = std::get_if<SheetError>(&a))
    return *error;
  if (const auto* error = std::get_if<SheetError>(&b))
    return *error;
  return Operand(operation(std::get<double>(a), std::get<double>(b)));
}

// The spreadsheet takes a sum of two opposite numbers that differ only in their last bits
// for 0, as it does for a difference.
SheetNumber Sum(const SheetNumber& a, const SheetNumber& b) {
  return Combine(a, b, [](double x, double y) {
    const double sum = x + y;
    constexpr double kTolerance = 0x1p-48;
    if (std::signbit(x) != std::signbit(y) && std::fabs(sum) < std::fabs(x) * kTolerance &&
        std::fabs(sum) < std::fabs(y) * kTolerance)
      return 0.0;
    return sum;
  });
}

SheetNumber Product(const SheetNumber& a, const SheetNumber& b) {
  return Combine(a, b, [](double x, double y) { return x * y; });
}

SheetNumber Square(const SheetNumber& a) {
  return Product(a, a);
}

// The column after `column` in the sheet's lettering: "J" -> "K", "Z" -> "AA".
QString NextColumn(QString column) {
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

std::optional<double> ReadMass(const QString& text, const QLocale& locale) {
  const std::optional<double> typed = ReadLocaleNumber(text, locale);
  if (!typed || !std::isfinite(*typed) || !(*typed > 0.0))
    return std::nullopt;
  return typed;
}

EnergyInputs EnergyInputsOf(const KinematicsRow& row) {
  return {row.sheetRow, row.xMetres, row.yMetres, row.vx, row.vy};
}

std::optional<RowEnergies> ComputeRowEnergies(const EnergyInputs& row, const EnergyColumns& columns,
                                              const FrameOfReference& frame,
                                              const MassOperand& mass,
                                              const QString& energyColumn) {
  if (!row.vx || !row.vy)
    return std::nullopt;
  const QString r = QString::number(row.sheetRow);
  const QString m = mass.cell.isEmpty() ? FormulaNumber(mass.kilograms) : mass.cell;
  const SheetNumber massValue = Operand(mass.kilograms);

  RowEnergies energies;
  energies.kinetic.text =
      QStringLiteral("=0.5*%1*(%2^2+%3^2)").arg(m, columns.vx + r, columns.vy + r);
  energies.kinetic.result = Product(Product(0.5, massValue), Sum(Square(*row.vx), Square(*row.vy)));

  const HeightCoefficients k = HeightCoefficientsOf(frame);
  QString height;
  SheetNumber heightValue = 0.0;
  if (k.ofX == 0.0 && k.ofY == 1.0) {
    height = columns.y + r;
    heightValue = Operand(row.yMetres);
  } else if (k.ofX == 0.0 && k.ofY == -1.0) {
    height = QStringLiteral("(-%1)").arg(columns.y + r);
    heightValue = Operand(-row.yMetres);
  } else {
    height = QStringLiteral("(%1*%2+%3*%4)")
                 .arg(columns.x + r, FormulaNumber(k.ofX), columns.y + r, FormulaNumber(k.ofY));
    heightValue = Sum(Product(Operand(row.xMetres), k.ofX), Product(Operand(row.yMetres), k.ofY));
  }
  energies.potential.text =
      QStringLiteral("=%1*%2*%3").arg(m, FormulaNumber(kFieldStrength), height);
  energies.potential.result = Product(Product(massValue, kFieldStrength), heightValue);

  const QString kineticCell = energyColumn + r;
  const QString potentialCell = NextColumn(energyColumn) + r;
  energies.mechanical.text = QStringLiteral("=%1+%2").arg(kineticCell, potentialCell);
  energies.mechanical.result = Sum(energies.kinetic.result, energies.potential.result);
  return energies;
}

}  // namespace mobirel::exporting
