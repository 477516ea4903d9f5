/*
 * Lays out the results of one or several points as a single table and writes it in a class style.
 * PointsCsvTable keeps the KinematicsTable layout for one point, and for several it merges them
 * along the lines of PointsLines. Headers and cells are appended in separate passes that must
 * agree on column order and on which points have a mass, or values would land under the wrong
 * header.
 */
#include "export/ClassCsvExport.h"
#include "export/PointsCsv.h"

#include "results/Energies.h"
#include "results/PointsResults.h"

namespace mobirel::exporting {

namespace {

void AddEnergyHeaders(ClassCsvTable& table, int point) {
  for (const QString& header :
       {results::kKineticEnergyHeaderText, results::kPotentialEnergyHeaderText,
        results::kMechanicalEnergyHeaderText})
    table.headers.push_back(PointHeader(point, header, false));
}

// Appends three cells whatever happens, so that the columns of later points stay aligned. A null
// row, meaning the point was not found on this line, gives three empty ones.
void AddEnergies(std::vector<std::optional<results::Computed>>& cells,
                 const results::Kinematics& kinematics, const results::KinematicsRow* row) {
  const std::optional<results::Energies> energies =
      row ? results::RowEnergiesOf(kinematics, *row) : std::nullopt;
  if (!energies) {
    cells.insert(cells.end(), 3, std::nullopt);
    return;
  }
  cells.push_back(energies->kinetic);
  cells.push_back(energies->potential);
  cells.push_back(energies->mechanical);
}

}  // namespace

ClassCsvTable PointsCsvTable(const std::vector<results::Kinematics>& points) {
  // Without points the table still has its headers, only no rows.
  if (points.empty())
    return KinematicsTable(results::Kinematics{});
  if (points.size() == 1) {
    const results::Kinematics& kinematics = points.front();
    ClassCsvTable table = KinematicsTable(kinematics);
    if (!kinematics.mass)
      return table;
    AddEnergyHeaders(table, 1);
    // KinematicsTable makes one table row per results row in the same order, so index i means the
    // same row in both.
    for (std::size_t i = 0; i < kinematics.rows.size(); ++i)
      AddEnergies(table.rows[i], kinematics, &kinematics.rows[i]);
    return table;
  }
  ClassCsvTable table;
  table.headers.push_back(results::kHeaderTexts[0]);
  for (std::size_t point = 0; point < points.size(); ++point) {
    const int k = static_cast<int>(point) + 1;
    // Index 0 is the time, which the points share and which is already in place; 1 to 4 are the
    // positions, in the order the cells below are pushed.
    for (std::size_t column = 1; column <= 4; ++column)
      table.headers.push_back(PointHeader(k, results::kHeaderTexts[column], false));
    if (points[point].mass)
      AddEnergyHeaders(table, k);
  }
  for (const results::PointsLine& line : results::PointsLines(points)) {
    std::vector<std::optional<results::Computed>> cells = {results::Computed{line.time}};
    for (std::size_t point = 0; point < points.size(); ++point) {
      const results::KinematicsRow* row = line.rows[point];
      if (row) {
        cells.push_back(results::Computed{row->x});
        cells.push_back(results::Computed{row->y});
        cells.push_back(results::Computed{row->xMetres});
        cells.push_back(results::Computed{row->yMetres});
      } else {
        cells.insert(cells.end(), 4, std::nullopt);
      }
      // The mass is tested even where the point was not found. With two points, the second having
      // a mass, each line has 1 + 4 + 4 + 3 = 12 cells, as many as there are headers.
      if (points[point].mass)
        AddEnergies(cells, points[point], row);
    }
    table.rows.push_back(std::move(cells));
  }
  return table;
}

bool WriteClassCsv(std::ostream& out, const Measurement& measurement,
                   const results::ExportInputs& inputs, ClassCsvStyle style) {
  return WriteClassCsv(out, PointsCsvTable(results::ComputePointsKinematics(measurement, inputs)),
                       style);
}

}  // namespace mobirel::exporting
