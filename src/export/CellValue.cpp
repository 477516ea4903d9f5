/*
 * Spells the texts that cells and formulas are built from: the error shown for a failed result,
 * the difference quotient over two neighbouring rows, and a number in formula form.
 */
#include "export/CellValue.h"

#include <charconv>

namespace mobirel::exporting {

QString SheetErrorText(results::Uncomputable reason) {
  switch (reason) {
    case results::Uncomputable::DivisionByZero:
      return QStringLiteral("#DIV/0!");
    case results::Uncomputable::OutOfRange:
      return QStringLiteral("#NUM!");
  }
  return QStringLiteral("#NUM!");
}

QString CentralDifferenceFormula(char column, int row) {
  const QString c(QLatin1Char{column});
  const QString after = QString::number(row + 1);
  const QString before = QString::number(row - 1);
  return QStringLiteral("=(") + c + after + QLatin1Char('-') + c + before + QStringLiteral(")/(A") +
         after + QStringLiteral("-A") + before + QLatin1Char(')');
}

QString FormulaNumber(double value) {
  // The shortest form of a double takes at most 24 characters, so 32 hold it. The later toUpper
  // turns the "2.5e-05" of to_chars into "2.5E-05".
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  QString text = QString::fromLatin1(buffer, ec == std::errc{} ? end - buffer : 0);
  return text.toUpper();
}

}  // namespace mobirel::exporting
