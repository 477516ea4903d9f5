#pragma once

#include <QString>
#include <optional>
#include <ostream>
#include <vector>

#include "results/Computed.h"
#include "results/Kinematics.h"

namespace mobirel::exporting {

// The CSV forms a class opens next, beside the RFC 4180 one.
enum class ClassCsvStyle {
  // What a French spreadsheet reads as numbers: decimal commas.
  Spreadsheet,
  // What numpy.genfromtxt(F, delimiter=';', skip_header=1) and
  // pandas.read_csv(F, sep=';') read: decimal points.
  Python,
};

// A results table: the header texts and rows of cells, a cell empty where the sheet has
// no value, a number, or the error the sheet shows there.
struct ClassCsvTable {
  std::vector<QString> headers;
  std::vector<std::vector<std::optional<results::Computed>>> rows;
};

// The columns of today's CSV, from one point's results: the same header texts and values.
[[nodiscard]] ClassCsvTable KinematicsTable(const results::Kinematics& kinematics);

// The table in `style`: UTF-8, one header line, ";" between cells, no quotes, CRLF line
// ends, numbers to 15 significant digits with the style's decimal mark and an "E" exponent.
// The spreadsheet style begins with a byte order mark, by which spreadsheets know the
// file is UTF-8, and writes an error as the sheet shows it ("#DIV/0!"); the Python style
// writes an error "nan", which both readers take for a missing number, so that a column
// stays numeric. A ";" inside a header would split it and is written ",", a line break
// as a space. Every line has a cell per header: a short row ends in empty cells; extra cells are
// left out.
// False when the stream failed.
[[nodiscard]] bool WriteClassCsv(std::ostream& out, const ClassCsvTable& table,
                                 ClassCsvStyle style);

}  // namespace mobirel::exporting
