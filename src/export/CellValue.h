#pragma once

#include <QString>
#include <cstdint>
#include <variant>

#include "results/Computed.h"

namespace mobirel::exporting {

// The text the spreadsheet shows for a result it cannot compute, in its file-format
// spelling: "#DIV/0!" for a division by zero, "#NUM!" for a value no cell can hold.
[[nodiscard]] QString SheetErrorText(results::Uncomputable reason);

// A formula as the spreadsheet receives it: a text beginning with "=", together with the
// result the spreadsheet computes from it, so that a file can carry that result.
struct Formula {
  QString text;
  results::Computed result;
  // How the result is shown: a number format code in the file's own, locale-neutral form
  // ("0.000": three decimals, shown with the reader's decimal separator); empty for the
  // spreadsheet's general form.
  QString numberFormat = {};
};

// The value put into one cell: text, a 16-bit integer, a double, or a formula.
using CellValue = std::variant<QString, std::int16_t, double, Formula>;

// The formula of a central difference over the rows above and below `row`, of the values
// in `column` against the times in column A: "=(D5-D3)/(A5-A3)" for D and row 4.
[[nodiscard]] QString CentralDifferenceFormula(char column, int row);

// A number as a formula carries it: the shortest text that reads back as the same double,
// in the file's locale-neutral form ("2.5E-05").
[[nodiscard]] QString FormulaNumber(double value);

}  // namespace mobirel::exporting
