/*
 * Lays the computed results of the points out as CSV. An empty list, or a single point without a
 * mass, goes straight to WriteCsv. A single point with a mass gets the single-point columns plus
 * three energies, and several points share one time column with their cells side by side. Header
 * and rows decide on the energy columns by the same mass, which keeps titles above their values.
 */
#include "export/PointsCsv.h"

#include <array>
#include <sstream>

#include "export/CsvWriter.h"
#include "results/Energies.h"
#include "results/PointsResults.h"

namespace mobirel::exporting {

QString PointHeader(int point, const QString& header, bool prefixFirst) {
  if (point == 1 && !prefixFirst)
    return header;
  // The header is joined on after arg() has run, so a "%1" inside it would stay as it is.
  return QStringLiteral("P%1 ").arg(point) + header;
}

namespace {

// The four position columns of the results, B to E of a point's sheet.
constexpr std::size_t kFirstPositionHeader = 1;
constexpr std::size_t kPositionHeaders = 4;

// Same order as the cells in WriteEnergyCells: kinetic, potential, mechanical.
const std::array<QString, 3> kEnergyHeaders = {results::kKineticEnergyHeaderText,
                                               results::kPotentialEnergyHeaderText,
                                               results::kMechanicalEnergyHeaderText};

void WriteEnergyHeaders(std::ostream& out, int point, bool prefixFirst) {
  for (const QString& header : kEnergyHeaders)
    out << ',' << CsvField(PointHeader(point, header, prefixFirst).toStdString());
}

// A point's three energy cells, each after a comma; empty cells where it has none.
void WriteEnergyCells(std::ostream& out, const results::Kinematics& kinematics,
                      const results::KinematicsRow* row) {
  const std::optional<results::Energies> energies =
      row ? results::RowEnergiesOf(kinematics, *row) : std::nullopt;
  // Empty both when the point has no row and when its row yields no energies; the three commas
  // hold the columns so that later points do not shift left.
  if (!energies) {
    out << ",,,";
    return;
  }
  out << ',' << CsvComputed(energies->kinetic) << ',' << CsvComputed(energies->potential) << ','
      << CsvComputed(energies->mechanical);
}

}  // namespace

bool WritePointsCsv(std::ostream& out, const std::vector<results::Kinematics>& points) {
  if (points.empty())
    return WriteCsv(out, results::Kinematics{});
  if (points.size() == 1) {
    const results::Kinematics& kinematics = points.front();
    if (!kinematics.mass)
      return WriteCsv(out, kinematics);
    // Today's columns, then the energies.
    std::ostringstream header;
    WriteCsvHeader(header);
    std::string head = header.str();
    // Cuts the header's two-character line end so that the energy titles continue the same line;
    // the subtraction needs a header of at least two characters.
    head.resize(head.size() - 2);
    out << head;
    WriteEnergyHeaders(out, 1, false);
    out << "\r\n";
    for (const results::KinematicsRow& row : kinematics.rows) {
      WriteCsvCells(out, row);
      WriteEnergyCells(out, kinematics, &row);
      out << "\r\n";
    }
    out.flush();
    return static_cast<bool>(out);
  }
  out << CsvField(results::kHeaderTexts[0].toStdString());
  // With two points of which the second has a mass, a line holds 1 + 4 + 4 + 3 = 12 cells.
  for (std::size_t point = 0; point < points.size(); ++point) {
    for (std::size_t column = 0; column < kPositionHeaders; ++column)
      out << ','
          << CsvField(PointHeader(static_cast<int>(point) + 1,
                                  results::kHeaderTexts[kFirstPositionHeader + column], false)
                          .toStdString());
    if (points[point].mass)
      WriteEnergyHeaders(out, static_cast<int>(point) + 1, false);
  }
  out << "\r\n";
  for (const results::PointsLine& line : results::PointsLines(points)) {
    out << CsvNumber(line.time);
    for (std::size_t point = 0; point < points.size(); ++point) {
      const results::KinematicsRow* row = line.rows[point];
      if (row)
        out << ',' << CsvNumber(row->x) << ',' << CsvNumber(row->y) << ','
            << CsvNumber(row->xMetres) << ',' << CsvNumber(row->yMetres);
      else
        out << ",,,,";
      // Asks the point, not the row: a point with a mass that is missing from this line still
      // takes 4 + 3 = 7 empty cells.
      if (points[point].mass)
        WriteEnergyCells(out, points[point], row);
    }
    out << "\r\n";
  }
  // Flushed before the test, so that a failure to write buffered text is reported too.
  out.flush();
  return static_cast<bool>(out);
}

}  // namespace mobirel::exporting
