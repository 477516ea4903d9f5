#pragma once

#include <variant>

namespace mobirel::results {

// Why a result has no number.
enum class Uncomputable {
  DivisionByZero,  // a quotient over 0: the times of a gap's two sides are the same
  OutOfRange,      // an operand or a result that no double holds finite (overflow, NaN)
};

// A result of the physics: its number, or why it has none. Every writer shows the reason
// in its own words ("#DIV/0!", "nan", "Nan").
using Computed = std::variant<double, Uncomputable>;

// The arithmetic every result is computed with, the same that a spreadsheet applies to
// the live formulas the workbook carries, so that a file and the workbook agree to the
// last bit: an operand's reason passes through, the first operand's before the second's,
// and a result that is not finite is OutOfRange.

// `value` as an operand: OutOfRange when it is not finite.
[[nodiscard]] Computed Operand(double value);

// a − b; two numbers of the same sign that differ only in their last bits give exactly 0,
// so that a constant velocity gives an acceleration of exactly 0.
[[nodiscard]] Computed Subtract(const Computed& a, const Computed& b);

// a + b; two opposite numbers that differ only in their last bits give exactly 0.
[[nodiscard]] Computed Add(const Computed& a, const Computed& b);

[[nodiscard]] Computed Multiply(const Computed& a, const Computed& b);

// DivisionByZero for a denominator of 0.
[[nodiscard]] Computed Divide(const Computed& numerator, const Computed& denominator);

// (after − before) / (timeAfter − timeBefore): the slope between a row's two neighbours.
[[nodiscard]] Computed CentralDifference(const Computed& after, const Computed& before,
                                         double timeAfter, double timeBefore);

}  // namespace mobirel::results
