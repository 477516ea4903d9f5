#pragma once

#include <QString>
#include <optional>

namespace mobirel::picking {

// Reads the leading number of a typed text the forgiving way: blanks (spaces, tabs,
// line breaks, no-break spaces) are skipped wherever they stand; then an optional sign,
// digits with "." as the only decimal separator, and an optional exponent introduced by
// E or D in either case with its own optional sign. Reading stops at the first character
// that does not fit; a text with no leading number reads 0. Empty only when the number
// is too large for a double.
[[nodiscard]] std::optional<double> ReadLenientNumber(const QString& text);

}  // namespace mobirel::picking
