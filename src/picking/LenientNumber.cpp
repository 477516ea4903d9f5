/*
 * Reads a number from loosely typed text in three passes. Blanks are removed first, then the
 * longest leading number is copied into a plain ASCII form, and std::from_chars converts that
 * form. The sign travels separately and is applied at the end. When the conversion reports a range
 * error, an estimate of the decimal magnitude separates too large from too small.
 */
#include "picking/LenientNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace mobirel::picking {
namespace {

bool IsBlank(QChar c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == QChar(0x00A0) ||
         c == QChar(0x202F);
}

bool IsDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}

// Roughly where the leading significant digit of a plain number stands (1 for 1..9,
// 0 for 0.1..0.9, beyond the double range for the values from_chars cannot hold).
// The exponent saturates so that absurdly long exponents stay comparable.
long long DecimalMagnitude(const std::string& plain) {
  const std::size_t e = plain.find('e');
  const std::string mantissa = plain.substr(0, e);
  long long exponent = 0;
  if (e != std::string::npos) {
    std::size_t k = e + 1;
    const bool negativeExponent = k < plain.size() && plain[k] == '-';
    if (k < plain.size() && (plain[k] == '+' || plain[k] == '-'))
      ++k;
    // The cap keeps the product far from overflowing long long, however many exponent digits were
    // typed.
    for (; k < plain.size(); ++k)
      exponent = std::min(exponent * 10 + (plain[k] - '0'), 1'000'000'000LL);
    if (negativeExponent)
      exponent = -exponent;
  }
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  // An all-zero mantissa returns before the exponent is added, since adding a negative one to the
  // minimum would overflow.
  const std::size_t firstSignificant = mantissa.find_first_not_of("0.");
  if (firstSignificant == std::string::npos)
    return std::numeric_limits<long long>::min();
  // "123.4" gives 3 - 0 = 3; "0.05" gives -(3 - 1 - 1) = -1.
  const long long position = firstSignificant < point
                                 ? static_cast<long long>(point - firstSignificant)
                                 : -static_cast<long long>(firstSignificant - point - 1);
  return position + exponent;
}

}  // namespace

std::optional<double> ReadLenientNumber(const QString& text) {
  QString packed;
  packed.reserve(text.size());
  for (const QChar c : text) {
    if (!IsBlank(c))
      packed += c;
  }

  // Collects the longest leading part that forms a number, in the plain form that
  // std::from_chars reads.
  std::string plain;
  qsizetype i = 0;
  const qsizetype n = packed.size();
  bool negative = false;
  // Kept out of `plain` because std::from_chars accepts no leading plus.
  if (i < n && (packed[i] == u'+' || packed[i] == u'-')) {
    negative = packed[i] == u'-';
    ++i;
  }
  bool anyDigit = false;
  while (i < n && IsDigit(packed[i])) {
    plain += static_cast<char>(packed[i++].unicode());
    anyDigit = true;
  }
  if (i < n && packed[i] == u'.') {
    plain += '.';
    ++i;
    while (i < n && IsDigit(packed[i])) {
      plain += static_cast<char>(packed[i++].unicode());
      anyDigit = true;
    }
  }
  // Reached by an empty text, "abc", "-" or a lone ".", which all read as 0 rather than as a
  // failure.
  if (!anyDigit)
    return 0.0;
  if (i < n && (packed[i] == u'E' || packed[i] == u'e' || packed[i] == u'D' || packed[i] == u'd')) {
    // Built apart and appended only once a digit follows, so "5e" still reads 5, while "2D3"
    // becomes "2e3" and reads 2000.
    std::string exponent = "e";
    qsizetype j = i + 1;
    if (j < n && (packed[j] == u'+' || packed[j] == u'-'))
      exponent += static_cast<char>(packed[j++].unicode());
    bool exponentDigit = false;
    while (j < n && IsDigit(packed[j])) {
      exponent += static_cast<char>(packed[j++].unicode());
      exponentDigit = true;
    }
    if (exponentDigit)
      plain += exponent;
  }

  double value = 0.0;
  const std::from_chars_result read =
      std::from_chars(plain.data(), plain.data() + plain.size(), value);
  // This error covers both ends of the range and leaves `value` unset: "1e400" has magnitude 401
  // and is refused, "1e-400" has -399 and reads zero.
  if (read.ec == std::errc::result_out_of_range) {
    // Too large is refused; too small to hold reads as zero.
    if (DecimalMagnitude(plain) > 0)
      return std::nullopt;
    return negative ? -0.0 : 0.0;
  }
  if (read.ec != std::errc() || !std::isfinite(value))
    return std::nullopt;
  return negative ? -value : value;
}

}  // namespace mobirel::picking
