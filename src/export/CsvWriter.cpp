/*
 * Writes one point's results as comma-separated text. WriteCsv puts out the header, then the rows,
 * then reports the stream's state, while WriteCsvCells leaves the line open so that a caller can
 * append more cells. Plain numbers go through CsvNumber and results that may be missing or in
 * error through CsvComputed, and both take error texts from SheetErrorText.
 */
#include "export/CsvWriter.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "export/CellValue.h"

namespace mobirel::exporting {

std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos)
    return std::string(text);
  std::string quoted = "\"";
  // The text 2"x comes out as "2""x", while a text without special characters has already returned
  // unchanged.
  for (const char c : text) {
    if (c == '"')
      quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

namespace {

std::string ErrorField(results::Uncomputable error) {
  return SheetErrorText(error).toStdString();
}

}  // namespace

std::string CsvNumber(double value) {
  if (!std::isfinite(value))
    return ErrorField(results::Uncomputable::OutOfRange);
  // Fifteen digits with sign, point and exponent take at most 22 characters, so any finite double
  // fits.
  char buffer[32];
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  return ec == std::errc{} ? std::string(buffer, end)
                           : ErrorField(results::Uncomputable::OutOfRange);
}

std::string CsvComputed(const std::optional<results::Computed>& value) {
  if (!value)
    return {};
  if (const auto* error = std::get_if<results::Uncomputable>(&*value))
    return ErrorField(*error);
  return CsvNumber(std::get<double>(*value));
}

void WriteCsvHeader(std::ostream& out) {
  for (std::size_t column = 0; column < results::kHeaderTexts.size(); ++column) {
    if (column > 0)
      out << ',';
    out << CsvField(results::kHeaderTexts[column].toStdString());
  }
  out << "\r\n";
}

void WriteCsvRow(std::ostream& out, const results::KinematicsRow& row) {
  WriteCsvCells(out, row);
  out << "\r\n";
}

void WriteCsvCells(std::ostream& out, const results::KinematicsRow& row) {
  // The order must match kHeaderTexts, which WriteCsvHeader walks by index; nothing else ties a
  // value to its header.
  out << CsvNumber(row.time) << ',' << CsvNumber(row.x) << ',' << CsvNumber(row.y) << ','
      << CsvNumber(row.xMetres) << ',' << CsvNumber(row.yMetres) << ',' << CsvComputed(row.vx)
      << ',' << CsvComputed(row.vy) << ',' << CsvComputed(row.ax) << ',' << CsvComputed(row.ay);
}

bool WriteCsv(std::ostream& out, const results::Kinematics& kinematics) {
  WriteCsvHeader(out);
  for (const results::KinematicsRow& row : kinematics.rows)
    WriteCsvRow(out, row);
  out.flush();
  return static_cast<bool>(out);
}

}  // namespace mobirel::exporting
