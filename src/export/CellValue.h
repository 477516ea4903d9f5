#pragma once

#include <QString>
#include <cstdint>
#include <variant>

namespace mobirel::exporting {

// The errors a spreadsheet shows instead of a number in a formula cell.
enum class SheetError {
  DivisionByZero,  // "#DIV/0!"
  Number,          // "#NUM!": a result or an operand that no cell can hold (overflow, NaN)
};

// What a formula cell shows once evaluated: a number, or an error.
using SheetNumber = std::variant<double, SheetError>;

// The text the spreadsheet shows for an error, in its file-format spelling.
[[nodiscard]] QString SheetErrorText(SheetError error);

// A formula as the spreadsheet receives it: a text beginning with "=", together with the
// result the spreadsheet computes from it, so that a file can carry that result.
struct Formula {
  QString text;
  SheetNumber result;
  // How the result is shown: a number format code in the file's own, locale-neutral form
  // ("0.000": three decimals, shown with the reader's decimal separator); empty for the
  // spreadsheet's general form.
  QString numberFormat = {};
};

// The value put into one cell: text, a 16-bit integer, a double, or a formula.
using CellValue = std::variant<QString, std::int16_t, double, Formula>;

}  // namespace mobirel::exporting
