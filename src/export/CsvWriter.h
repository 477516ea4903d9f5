#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "results/Kinematics.h"

namespace mobirel::exporting {

// The results as CSV (RFC 4180, UTF-8, CRLF line ends): the header row's French texts,
// then one line per data row. Numbers use a dot as decimal separator and up to 15
// significant digits, as a spreadsheet shows them; velocities and accelerations are the
// computed results, empty where the workbook has no formula, and an error's text
// ("#DIV/0!") where the workbook shows one.
void WriteCsvHeader(std::ostream& out);
// RFC 4180: a field holding a comma, a quote or a line break is quoted, quotes doubled.
[[nodiscard]] std::string CsvField(std::string_view text);
// Up to 15 significant digits, as a spreadsheet shows a number: the rounding noise of a
// difference quotient (1.999999999999999) reads as the 2 it stands for; "#NUM!" for a
// value no cell can hold.
[[nodiscard]] std::string CsvNumber(double value);
void WriteCsvRow(std::ostream& out, const results::KinematicsRow& row);
// A data row's cells without the line end.
void WriteCsvCells(std::ostream& out, const results::KinematicsRow& row);
// A computed result as a cell: empty for none, the error's text for an error.
[[nodiscard]] std::string CsvComputed(const std::optional<results::Computed>& value);
// Header and all rows; false when the stream failed.
[[nodiscard]] bool WriteCsv(std::ostream& out, const results::Kinematics& kinematics);

}  // namespace mobirel::exporting
