#pragma once

#include <ostream>

#include "export/Kinematics.h"

namespace mobirel::exporting {

// The results as CSV (RFC 4180, UTF-8, CRLF line ends): the header row's French texts,
// then one line per data row. Numbers use a dot as decimal separator and up to 15
// significant digits, as a spreadsheet shows them; velocities and accelerations are the
// computed results, empty where the workbook has no formula, and an error's text
// ("#DIV/0!") where the workbook shows one.
void WriteCsvHeader(std::ostream& out);
void WriteCsvRow(std::ostream& out, const KinematicsRow& row);
// Header and all rows; false when the stream failed.
[[nodiscard]] bool WriteCsv(std::ostream& out, const Kinematics& kinematics);

}  // namespace mobirel::exporting
