/*
 * Turns the points' results into a table of named variables and rows, which WriteRw3 then writes.
 * The variables are listed first, and the rows must add their values in the same order and number,
 * since a value is matched to its variable by position alone. A missing value stays in its place
 * as an empty optional.
 */
#include "export/RegressiExport.h"

#include "results/Energies.h"
#include "results/PointsResults.h"

namespace mobirel::exporting {

namespace {

// A file of numbers leaves a result that cannot be computed empty.
std::optional<double> Value(const results::Computed& number) {
  if (const double* value = std::get_if<double>(&number))
    return *value;
  return std::nullopt;
}

// A point's values on one row: x, y and, with a mass, the three energies.
void AddPointValues(std::vector<std::optional<double>>& values,
                    const results::Kinematics& kinematics, const results::KinematicsRow* row) {
  values.push_back(row ? std::optional<double>(row->xMetres) : std::nullopt);
  values.push_back(row ? std::optional<double>(row->yMetres) : std::nullopt);
  // Without a mass no energy variables are declared either, so adding values here would shift the
  // next point's.
  if (!kinematics.mass)
    return;
  const std::optional<results::Energies> energies =
      row ? results::RowEnergiesOf(kinematics, *row) : std::nullopt;
  values.push_back(energies ? Value(energies->kinetic) : std::nullopt);
  values.push_back(energies ? Value(energies->potential) : std::nullopt);
  values.push_back(energies ? Value(energies->mechanical) : std::nullopt);
}

}  // namespace

Rw3Table PointsRw3Table(const std::vector<results::Kinematics>& points, const QString& videoName) {
  Rw3Table table;
  table.comment = videoName;
  table.variables = {kRw3Time};
  // Two points, the second with a mass, give t, x, y, x2, y2, Ec2, Epp2 and Em2; a row without
  // point 2 still holds eight values, the last five empty.
  for (std::size_t point = 0; point < points.size(); ++point)
    for (const Rw3Variable& variable :
         PointRw3Variables(static_cast<int>(point) + 1, points[point].mass.has_value()))
      table.variables.push_back(variable);
  // A lone point keeps its rows' own time, whereas several points share the time of the merged
  // line.
  if (points.size() == 1) {
    for (const results::KinematicsRow& row : points.front().rows) {
      std::vector<std::optional<double>> values = {row.time};
      AddPointValues(values, points.front(), &row);
      table.rows.push_back(std::move(values));
    }
    return table;
  }
  for (const results::PointsLine& line : results::PointsLines(points)) {
    std::vector<std::optional<double>> values = {line.time};
    for (std::size_t point = 0; point < points.size(); ++point)
      AddPointValues(values, points[point], line.rows[point]);
    table.rows.push_back(std::move(values));
  }
  return table;
}

bool WriteRegressiFile(std::ostream& out, const Measurement& measurement,
                       const results::ExportInputs& inputs, const QString& videoName) {
  return WriteRw3(out,
                  PointsRw3Table(results::ComputePointsKinematics(measurement, inputs), videoName));
}

}  // namespace mobirel::exporting
