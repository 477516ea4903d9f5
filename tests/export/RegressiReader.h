#pragma once

// A reader of Regressi's files written from Regressi's own, to check what it finds in the
// files this program writes.

#include <QByteArray>
#include <QList>
#include <QString>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace mobirel::exporting {

inline constexpr double kRw3Nan = std::numeric_limits<double>::quiet_NaN();

// What Regressi finds in a file.
struct Rw3Read {
  std::vector<QString> names;
  std::vector<QString> units;
  QString comment;
  std::vector<std::vector<double>> rows;  // NaN for a missing value
};

// A reader written from Regressi's own (the repository orphygts2/Regressi: LitFichierWin,
// litListe, litPage and litValeur in filerw3U.pas, with StrToFloatWin, NbreLigneWin,
// litLigneWin and litLigneWinU in regutil.pas), for the blocks this program writes:
// - Pascal's readln: a line ends at CR, LF or CRLF.
// - The first line must hold "REGRESSI WINDOWS"; then, while a line begins with the pound
//   sign, a block "£N NAME": N is the number after the sign, the block's lines follow.
//   A block is known by words anywhere in its line: PAGE (at the 4th character), then NOM
//   with VAR, GENRE with VAR, UNITE with VAR (CONST first); any other block's N lines are
//   skipped, with its "&" sub-blocks.
// - Names, units and the comment are read into a short string (255 bytes kept), byte per
//   byte, the bytes 123 to 188 turned into Greek letters and superscripts, 194 dropped; a
//   name given twice is one variable.
// - GENRE VAR: a variable whose genre is not 0 is not a measured one: its values are not
//   in the value lines.
// - In a page, "&M VALEUR VAR" gives M lines, split like TStringList.DelimitedText with a
//   space delimiter (runs of blanks and control characters part values); each value goes
//   through StrToFloatWin: the first "," (on a Windows with "." as decimal mark) or the
//   first "." (with ",") is turned into the decimal mark, then StrToFloat reads the whole
//   text or the value is NaN. A line with too few values ends the reading, the row before
//   it lost as well. Then, once for each measured variable in order, the last row is
//   dropped when that variable's value in it is NaN.
inline std::optional<Rw3Read> ReadLikeRegressi(const QByteArray& file, char decimalMark) {
  std::vector<QByteArray> lines;
  {
    QByteArray line;
    for (qsizetype i = 0; i < file.size(); ++i) {
      const char c = file[i];
      if (c == '\r' || c == '\n') {
        lines.push_back(line);
        line.clear();
        if (c == '\r' && i + 1 < file.size() && file[i + 1] == '\n')
          ++i;
      } else {
        line += c;
      }
    }
    if (!line.isEmpty())
      lines.push_back(line);
  }
  std::size_t next = 0;
  auto readLine = [&]() -> QByteArray {
    return next < lines.size() ? lines[next++] : QByteArray();
  };
  auto readText = [&]() {
    static const char16_t kGreek[] = {
        u'a', u'b', u'σ',   u'c',   u'd', u'α',   u'β',   u'χ',   u'δ',   u'ε', u'φ',
        u'γ', u'η', u'λ',   137,    u'ν', u'π',   u'θ',   u'ρ',   u'σ',   u'τ', u'ω',
        145,  146,  u'ξ',   u'ψ',   u'ζ', u'Δ',   u'Φ',   u'Γ',   u'Λ',   u'Π', u'Θ',
        u'Σ', u'Ω', u'Ξ',   u'Ψ',   160,  161,    162,    163,    0xB3,   165,  166,
        167,  168,  0x2074, 0x207B, 171,  0x2076, 0x2077, 0x2078, 175,    176,  177,
        0xB2, 0xB3, 180,    u'μ',   182,  183,    0x207A, 0xB9,   0x2070, 187,  u'y'};
    QString text;
    for (const char c : readLine().left(255)) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte == 194)
        continue;
      text += byte < 123 || byte > 188 ? QChar(byte) : QChar(kGreek[byte - 123]);
    }
    return text;
  };
  auto count = [](const QByteArray& line) {
    qsizetype end = 1;
    while (end < line.size() && line[end] >= '0' && line[end] <= '9')
      ++end;
    bool ok = false;
    const int n = line.mid(1, end - 1).toInt(&ok);
    return ok ? n : 0;
  };
  auto strToFloatWin = [decimalMark](QByteArray text) {
    const qsizetype other = text.indexOf(decimalMark == '.' ? ',' : '.');
    if (other >= 0)
      text[other] = decimalMark;
    // StrToFloat: blanks around, a sign, digits with the decimal mark, an exponent.
    const std::string s = text.trimmed().toStdString();
    std::string plain;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
      plain += s[i++];
    bool digits = false;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
      plain += s[i++];
      digits = true;
    }
    if (i < s.size() && s[i] == decimalMark) {
      plain += '.';
      ++i;
      while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        plain += s[i++];
        digits = true;
      }
    }
    if (digits && i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
      plain += s[i++];
      if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        plain += s[i++];
      bool exponent = false;
      while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        plain += s[i++];
        exponent = true;
      }
      digits = exponent;
    }
    double value = kRw3Nan;
    if (!digits || i != s.size() ||
        std::from_chars(plain.data() + (plain[0] == '+' ? 1 : 0), plain.data() + plain.size(),
                        value)
                .ec != std::errc{})
      return kRw3Nan;
    return value;
  };

  if (!readLine().contains("REGRESSI WINDOWS"))
    return std::nullopt;
  Rw3Read read;
  std::size_t measured = 0;
  QByteArray line = readLine();
  while (!line.isEmpty() && line.startsWith("\xA3")) {
    const int n = count(line);
    const QByteArray header = line;
    QString text = readText();
    if (header.indexOf("PAGE") == 3) {
      read.comment = text;
      line = readLine();
      while (!line.isEmpty() && line[0] == '&') {
        const int m = count(line);
        if (line.contains("VALEUR") && line.contains("VAR")) {
          int kept = 0;
          for (int j = 0; j < m; ++j) {
            const QList<QByteArray> parts = readLine().simplified().split(' ');
            std::vector<double> row;
            for (const QByteArray& part : parts)
              if (!part.isEmpty())
                row.push_back(strToFloatWin(part));
            if (row.size() < measured) {
              kept = std::max(0, j - 1);
              break;
            }
            row.resize(measured);
            read.rows.push_back(row);
            kept = j + 1;
          }
          read.rows.resize(static_cast<std::size_t>(kept));
          for (std::size_t i = 0; i < measured && !read.rows.empty(); ++i)
            if (std::isnan(read.rows.back()[i]))
              read.rows.pop_back();
        } else {
          for (int j = 0; j < m; ++j)
            readLine();
        }
        line = readLine();
      }
    } else if (header.contains("NOM") && !header.contains("CONST") && header.contains("VAR")) {
      for (int i = 0; i < n; ++i) {
        if (std::find(read.names.begin(), read.names.end(), text) == read.names.end()) {
          read.names.push_back(text);
          ++measured;
        }
        text = readText();
      }
      line = text.toLatin1();
    } else if (header.contains("GENRE") && header.contains("VAR")) {
      for (int i = 0; i < n; ++i) {
        if (text.toInt() != 0)
          --measured;
        text = readText();
      }
      line = text.toLatin1();
    } else if (header.contains("UNITE") && !header.contains("CONST") && header.contains("VAR")) {
      for (int i = 0; i < n; ++i) {
        read.units.push_back(text);
        text = readText();
      }
      line = text.toLatin1();
    } else {
      for (int i = 0; i < n; ++i)
        line = readLine();
      while (!line.isEmpty() && line[0] == '&') {
        const int m = count(line);
        for (int i = 0; i <= m; ++i)
          line = readLine();
      }
    }
  }
  return read;
}

}  // namespace mobirel::exporting
