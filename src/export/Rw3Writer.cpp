#include "export/Rw3Writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace mobirel::exporting {

namespace {

constexpr char kLineEnd[] = "\r\n";

// Whether Regressi's reader gives back the Latin-1 character `code` as it is: it reads the
// bytes 123 to 188 of a name, unit or comment as Greek letters and superscripts, except
// those below, and drops 194; the bytes 128 to 159 are no characters.
bool ReadsBackAsWritten(char16_t code) {
  if (code >= 0x20 && code <= 122)
    return true;
  if (code >= 189 && code <= 255)
    return code != 194;
  switch (code) {
    case 160:
    case 161:
    case 162:
    case 163:
    case 165:
    case 166:
    case 167:
    case 168:
    case 171:
    case 175:
    case 176:
    case 177:
    case 178:
    case 179:
    case 180:
    case 182:
    case 183:
    case 185:
    case 187:
      return true;
    default:
      return false;
  }
}

// The longest text the reader keeps of a line: it reads names, units and the comment
// into a Pascal short string.
constexpr qsizetype kLongestText = 255;

// A text on one line of the file.
QByteArray TextLine(const QString& text) {
  QByteArray line;
  line.reserve(text.size() + 2);
  for (const QChar c : text.left(kLongestText)) {
    const char16_t code = c.unicode();
    if (code == u'\n' || code == u'\r' || code == u'\t')
      line += ' ';
    else if (ReadsBackAsWritten(code))
      line += static_cast<char>(code);
    else
      line += '?';
  }
  line += kLineEnd;
  return line;
}

// The shortest text that reads back as the same double, with a decimal point.
QByteArray Value(const std::optional<double>& value) {
  if (!value || !std::isfinite(*value))
    return QByteArrayLiteral("Nan");
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, *value);
  if (ec != std::errc{})
    return QByteArrayLiteral("Nan");
  return QByteArray(buffer, end - buffer).toUpper();
}

QByteArray BlockHeader(char mark, std::size_t count, const char* name) {
  return QByteArray(1, mark) + QByteArray::number(static_cast<qulonglong>(count)) + ' ' + name +
         kLineEnd;
}

// Regressi's pound sign, in Latin-1.
constexpr char kHeaderMark = '\xA3';
constexpr char kPageMark = '&';

}  // namespace

std::vector<Rw3Variable> PointRw3Variables(int point, bool energies) {
  const QString suffix = point > 1 ? QString::number(point) : QString();
  std::vector<Rw3Variable> variables = {{"x" + suffix, QStringLiteral("m")},
                                        {"y" + suffix, QStringLiteral("m")}};
  if (energies) {
    for (const char* name : {"Ec", "Epp", "Em"})
      variables.push_back({QString::fromLatin1(name) + suffix, QStringLiteral("J")});
  }
  return variables;
}

Rw3Table KinematicsRw3Table(const results::Kinematics& kinematics, const QString& comment) {
  Rw3Table table;
  table.variables = {kRw3Time};
  for (const Rw3Variable& variable : PointRw3Variables(1, false))
    table.variables.push_back(variable);
  table.comment = comment;
  for (const results::KinematicsRow& row : kinematics.rows)
    table.rows.push_back({row.time, row.xMetres, row.yMetres});
  return table;
}

QByteArray Rw3Bytes(const Rw3Table& table) {
  const std::size_t n = table.variables.size();
  QByteArray file = QByteArrayLiteral("EVARISTE REGRESSI WINDOWS 1.0") + kLineEnd;
  file += BlockHeader(kHeaderMark, n, "NOM VAR");
  for (const Rw3Variable& variable : table.variables)
    file += TextLine(variable.name);
  file += BlockHeader(kHeaderMark, n, "GENRE VAR");
  for (std::size_t i = 0; i < n; ++i)
    file += QByteArrayLiteral("0") + kLineEnd;
  file += BlockHeader(kHeaderMark, n, "UNITE VAR");
  for (const Rw3Variable& variable : table.variables)
    file += TextLine(variable.unit);
  file += BlockHeader(kHeaderMark, 1, "PAGE COMMENT");
  file += TextLine(table.comment);

  auto value = [](const std::vector<std::optional<double>>& row, std::size_t i) {
    return i < row.size() && row[i] && std::isfinite(*row[i]) ? row[i] : std::nullopt;
  };
  std::size_t rows = table.rows.size();
  while (rows > 0) {
    const auto& last = table.rows[rows - 1];
    bool empty = true;
    for (std::size_t i = 0; i < n; ++i)
      empty = empty && !value(last, i);
    if (!empty)
      break;
    --rows;
  }
  if (rows > 0 && n > 0) {
    // The reader drops the last row once for each variable whose value in it is missing:
    // after a last row with a gap, n rows of nothing take those drops instead.
    bool gapAtTheEnd = false;
    for (std::size_t i = 0; i < n; ++i)
      gapAtTheEnd = gapAtTheEnd || !value(table.rows[rows - 1], i);
    const std::size_t padding = gapAtTheEnd ? n : 0;
    file += BlockHeader(kPageMark, rows + padding, "VALEUR VAR");
    for (std::size_t j = 0; j < rows; ++j) {
      for (std::size_t i = 0; i < n; ++i) {
        file += Value(value(table.rows[j], i));
        file += ' ';
      }
      file += kLineEnd;
    }
    for (std::size_t j = 0; j < padding; ++j) {
      for (std::size_t i = 0; i < n; ++i)
        file += QByteArrayLiteral("Nan ");
      file += kLineEnd;
    }
  }
  return file;
}

bool WriteRw3(std::ostream& out, const Rw3Table& table) {
  const QByteArray bytes = Rw3Bytes(table);
  out.write(bytes.constData(), bytes.size());
  out.flush();
  return static_cast<bool>(out);
}

}  // namespace mobirel::exporting
