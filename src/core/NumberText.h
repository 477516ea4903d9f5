#pragma once

#include <QLocale>
#include <QString>
#include <optional>

namespace mobirel {

// The one written form of every number the program shows as text (the picker's
// fractions, the distance box, which the export reads back): the locale's digits, signs and
// decimal separator, no thousands grouping, at most `significantDigits` significant
// digits, no trailing zeros, 0 (and -0) written "0". Beyond the usual range the number
// takes an exponent written "E" with an ASCII sign and at least two digits
// ("1,5E+20" in French), whatever exponent form the locale itself would use, so that
// ReadLocaleNumber reads every text back in the same locale.
// significantDigits is clamped to 1..17.
[[nodiscard]] QString DisplayNumber(double value, int significantDigits,
                                    const QLocale& locale = QLocale());

// Reads a text in the display form of `locale`: blanks around it are ignored; an
// optional sign, digits with the locale's decimal separator, an optional exponent
// introduced by E or e. Grouping separators, other decimal separators, trailing text,
// and numbers too large for a double are refused (empty result).
[[nodiscard]] std::optional<double> ReadLocaleNumber(const QString& text,
                                                     const QLocale& locale = QLocale());

}  // namespace mobirel
