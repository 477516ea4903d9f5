#include "export/CsvWriter.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace mobirel::exporting {

namespace {

// RFC 4180: a field holding a comma, a quote or a line break is quoted, quotes doubled.
std::string Field(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos)
    return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"')
      quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::string ErrorField(SheetError error) {
  return SheetErrorText(error).toStdString();
}

// Up to 15 significant digits, as a spreadsheet shows a number: the rounding noise of a
// difference quotient (1.999999999999999) reads as the 2 it stands for.
std::string Number(double value) {
  if (!std::isfinite(value))
    return ErrorField(SheetError::Number);
  char buffer[32];
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  return ec == std::errc{} ? std::string(buffer, end) : ErrorField(SheetError::Number);
}

std::string Computed(const std::optional<SheetNumber>& value) {
  if (!value)
    return {};
  if (const auto* error = std::get_if<SheetError>(&*value))
    return ErrorField(*error);
  return Number(std::get<double>(*value));
}

}  // namespace

void WriteCsvHeader(std::ostream& out) {
  for (std::size_t column = 0; column < kHeaderTexts.size(); ++column) {
    if (column > 0)
      out << ',';
    out << Field(kHeaderTexts[column].toStdString());
  }
  out << "\r\n";
}

void WriteCsvRow(std::ostream& out, const KinematicsRow& row) {
  out << Number(row.time) << ',' << row.x << ',' << row.y << ',' << Number(row.xMetres) << ','
      << Number(row.yMetres) << ',' << Computed(row.vx) << ',' << Computed(row.vy) << ','
      << Computed(row.ax) << ',' << Computed(row.ay) << "\r\n";
}

bool WriteCsv(std::ostream& out, const Kinematics& kinematics) {
  WriteCsvHeader(out);
  for (const KinematicsRow& row : kinematics.rows)
    WriteCsvRow(out, row);
  out.flush();
  return static_cast<bool>(out);
}

}  // namespace mobirel::exporting
