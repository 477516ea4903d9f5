#include "core/NumberText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace mobirel {
namespace {

// The locale's digit d, which may lie outside the Basic Multilingual Plane.
QString LocaleDigit(const QLocale& locale, int d) {
  const QList<uint> zero = locale.zeroDigit().toUcs4();
  if (zero.isEmpty())
    return QString(QChar(u'0' + d));
  const char32_t codePoint = static_cast<char32_t>(zero.front() + static_cast<uint>(d));
  return QString::fromUcs4(&codePoint, 1);
}

// The locale's zero digit as a code point, or 0 when it has none.
uint ZeroCodePoint(const QLocale& locale) {
  const QList<uint> zero = locale.zeroDigit().toUcs4();
  return zero.isEmpty() ? 0 : zero.front();
}

}  // namespace

QString DisplayNumber(double value, int significantDigits, const QLocale& locale) {
  if (value == 0.0)
    return QStringLiteral("0");
  if (!std::isfinite(value))
    return locale.toString(value);
  const int digits = std::clamp(significantDigits, 1, 17);
  std::array<char, 64> buffer{};
  const std::to_chars_result written = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                                     value, std::chars_format::general, digits);
  const std::string plain(buffer.data(), written.ptr);

  QString text;
  bool inExponent = false;
  for (const char c : plain) {
    if (c == 'e' || c == 'E') {
      inExponent = true;
      text += QLatin1Char('E');
    } else if (inExponent) {
      text += QLatin1Char(c);  // ASCII sign and digits: one exponent form for every locale
    } else if (c == '-') {
      text += locale.negativeSign();
    } else if (c == '.') {
      text += locale.decimalPoint();
    } else {
      text += LocaleDigit(locale, c - '0');
    }
  }
  return text;
}

std::optional<double> ReadLocaleNumber(const QString& text, const QLocale& locale) {
  const QString trimmed = text.trimmed();
  const QString negative = locale.negativeSign();
  const QString positive = locale.positiveSign();
  const QString decimal = locale.decimalPoint();
  const uint zero = ZeroCodePoint(locale);

  // Rewrites the text into the plain form std::from_chars reads; any character that has
  // no place in a number refuses the whole text.
  std::string plain;
  for (qsizetype at = 0; at < trimmed.size();) {
    const QStringView rest = QStringView(trimmed).mid(at);
    const auto take = [&](const QString& symbol, char replacement) {
      if (symbol.isEmpty() || !rest.startsWith(symbol))
        return false;
      plain += replacement;
      at += symbol.size();
      return true;
    };
    if (take(decimal, '.') || take(negative, '-') || take(positive, '+'))
      continue;
    uint c = rest[0].unicode();
    qsizetype units = 1;
    if (rest.size() > 1 && rest[0].isHighSurrogate() && rest[1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(rest[0], rest[1]);
      units = 2;
    }
    if (c >= '0' && c <= '9') {
      plain += static_cast<char>(c);
    } else if (zero != 0 && c >= zero && c <= zero + 9) {
      plain += static_cast<char>('0' + (c - zero));
    } else if (c == 'E' || c == 'e') {
      plain += 'e';
    } else if (c == '+' || c == '-') {
      plain += static_cast<char>(c);
    } else {
      return std::nullopt;
    }
    at += units;
  }
  if (plain.empty())
    return std::nullopt;

  // from_chars takes no leading '+'; a sign may stand only at the very start.
  const char* first = plain.data();
  const char* last = plain.data() + plain.size();
  bool negate = false;
  if (*first == '+' || *first == '-') {
    negate = *first == '-';
    ++first;
  }
  if (first == last || *first == '+' || *first == '-')
    return std::nullopt;
  double value = 0.0;
  const std::from_chars_result read =
      std::from_chars(first, last, value, std::chars_format::general);
  if (read.ec != std::errc() || read.ptr != last || !std::isfinite(value))
    return std::nullopt;
  return negate ? -value : value;
}

}  // namespace mobirel
