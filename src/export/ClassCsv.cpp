/*
 * Turns one point's kinematics into a table and writes such tables as semicolon-separated text in
 * either of two styles. WriteClassCsv sends headers through HeaderText and values through Cell,
 * which yields an empty field, an error text or a number. The style is handed down to these
 * helpers because it decides the decimal mark and the spelling of errors.
 */
#include "export/ClassCsv.h"

#include <charconv>
#include <cmath>
#include <string>

#include "export/CellValue.h"

namespace mobirel::exporting {

namespace {

constexpr char kLineEnd[] = "\r\n";

// Each character is replaced on its own, so a CRLF inside a header leaves two spaces.
std::string HeaderText(const QString& text) {
  QString cleaned = text;
  cleaned.replace(QLatin1Char(';'), QLatin1Char(','));
  cleaned.replace(QLatin1Char('\r'), QLatin1Char(' '));
  cleaned.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return cleaned.toStdString();
}

std::string ErrorText(results::Uncomputable error, ClassCsvStyle style) {
  if (style == ClassCsvStyle::Python)
    return "nan";
  return SheetErrorText(error).toStdString();
}

// Up to 15 significant digits, as the sheet shows the number, so that the rounding noise
// of a difference quotient reads as the number it stands for.
std::string Number(double value, ClassCsvStyle style) {
  // Infinities and NaN must stop here, since to_chars would succeed on them and write "inf" or
  // "nan" in both styles.
  if (!std::isfinite(value))
    return ErrorText(results::Uncomputable::OutOfRange, style);
  char buffer[32];
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  if (ec != std::errc{})
    return ErrorText(results::Uncomputable::OutOfRange, style);
  std::string text(buffer, end);
  // 1.5e-07 ends as "1,5E-07" for the spreadsheet and "1.5E-07" for Python. The comma splits
  // nothing, as cells are separated by semicolons.
  for (char& c : text) {
    if (c == 'e')
      c = 'E';
    else if (c == '.' && style == ClassCsvStyle::Spreadsheet)
      c = ',';
  }
  return text;
}

std::string Cell(const std::optional<results::Computed>& cell, ClassCsvStyle style) {
  if (!cell)
    return {};
  if (const auto* error = std::get_if<results::Uncomputable>(&*cell))
    return ErrorText(*error, style);
  return Number(std::get<double>(*cell), style);
}

}  // namespace

ClassCsvTable KinematicsTable(const results::Kinematics& kinematics) {
  ClassCsvTable table;
  table.headers.assign(results::kHeaderTexts.begin(), results::kHeaderTexts.end());
  table.rows.reserve(kinematics.rows.size());
  for (const results::KinematicsRow& row : kinematics.rows) {
    // The order follows kHeaderTexts. Time and positions are present on each row, while velocities
    // and accelerations are passed on as they are, possibly empty or an error.
    table.rows.push_back({results::Computed{row.time}, results::Computed{row.x},
                          results::Computed{row.y}, results::Computed{row.xMetres},
                          results::Computed{row.yMetres}, row.vx, row.vy, row.ax, row.ay});
  }
  return table;
}

bool WriteClassCsv(std::ostream& out, const ClassCsvTable& table, ClassCsvStyle style) {
  if (style == ClassCsvStyle::Spreadsheet)
    out << "\xEF\xBB\xBF";
  for (std::size_t column = 0; column < table.headers.size(); ++column) {
    if (column > 0)
      out << ';';
    out << HeaderText(table.headers[column]);
  }
  out << kLineEnd;
  for (const auto& row : table.rows) {
    for (std::size_t column = 0; column < table.headers.size(); ++column) {
      if (column > 0)
        out << ';';
      // The separator is already out by now, so a missing cell still keeps its place on the line.
      if (column < row.size())
        out << Cell(row[column], style);
    }
    out << kLineEnd;
  }
  // Flushing first lets the returned state cover failures that show only when buffered bytes are
  // written out.
  out.flush();
  return static_cast<bool>(out);
}

}  // namespace mobirel::exporting
