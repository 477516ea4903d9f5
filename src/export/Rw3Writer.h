#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <ostream>
#include <vector>

#include "results/Kinematics.h"

namespace mobirel::exporting {

// One variable of a Regressi file: its name ("t", "x2", "Ec") and unit ("s", "m", "J").
struct Rw3Variable {
  QString name;
  QString unit;
};

// What a Regressi file holds: the variables, a comment (the video's name) and one row of
// values per measurement, in the variables' order; an empty value is one not measured.
struct Rw3Table {
  std::vector<Rw3Variable> variables;
  QString comment;
  std::vector<std::vector<std::optional<double>>> rows;
};

// The names Regressi knows point k's variables by (k from 1): "x", "y" for point 1, "x2",
// "y2" for point 2, in metres; with `energies`, then "Ec", "Epp", "Em" ("Ec2"...) in J.
// Time is "t" in s.
[[nodiscard]] std::vector<Rw3Variable> PointRw3Variables(int point, bool energies);
inline const Rw3Variable kRw3Time = {QStringLiteral("t"), QStringLiteral("s")};

// One point's results as Regressi's table: t, x, y in metres in the results' frame, one
// row per results row; `comment` is the video's name.
[[nodiscard]] Rw3Table KinematicsRw3Table(const results::Kinematics& kinematics,
                                          const QString& comment);

// The table in Regressi's own text format, as its reader reads it: Latin-1, CRLF line ends,
// the first line "EVARISTE REGRESSI WINDOWS 1.0", then "£N NOM VAR", "£N GENRE VAR"
// (every variable a measured one, genre 0), "£N UNITE VAR", "£1 PAGE COMMENT" with the
// comment, and "&M VALEUR VAR" with one line per row: the values separated by spaces,
// with a decimal point and an "E" exponent (the reader takes either decimal mark whatever
// Windows' settings), "Nan" for an empty or non-finite value, which the reader reads as
// a missing value.
// Texts are one line each, of at most 255 characters, all the reader keeps; the reader reads some
// Latin-1 characters as Greek letters or superscripts, and those, the characters Latin-1 lacks and
// line breaks are written "?" (a line break as a space). Rows with no value at the end are left
// out, as Regressi leaves them out; no row at all writes no value block. Regressi's reader drops
// the last row once for each variable whose value in that row is empty, checking the variables in
// order: when the last row kept has an empty value (an energy where no velocity is), the block
// ends with as many rows of "Nan" as there are variables, which the reader drops in its place, so
// that every row written reads back. A row shorter than the variables is completed with empty
// values; extra values are left out.
[[nodiscard]] QByteArray Rw3Bytes(const Rw3Table& table);

// Rw3Bytes onto `out`; false when the stream failed.
[[nodiscard]] bool WriteRw3(std::ostream& out, const Rw3Table& table);

}  // namespace mobirel::exporting
