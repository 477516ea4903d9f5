/*
 * Splits a measurement of several markers into one measurement per marker, computes the kinematics
 * of each, and joins the results again by frame for the CSV. ComputePointsKinematics isolates each
 * marker through PointMeasurement, which also gives them a common time origin. WritePointsCsv
 * takes the resulting list and, for several points, walks the lines PointsLines merges from it.
 * Those lines hold pointers into the list, so it must stay alive and unchanged while they are
 * read.
 */
#include "export/PointsResults.h"

#include <algorithm>
#include <array>
#include <sstream>

#include "export/CsvWriter.h"
#include "export/EnergySheet.h"

namespace mobirel::exporting {

namespace {

// The entries of a trajectory the results write.
std::size_t Written(const Trajectory& trajectory) {
  // The cap keeps an entry past the written ones from setting the time origin.
  return std::min(trajectory.size(), static_cast<std::size_t>(kMaxPoints));
}

// The four position columns of the results, B to E of a point's sheet.
constexpr std::size_t kFirstPositionHeader = 1;
constexpr std::size_t kPositionHeaders = 4;

}  // namespace

QString PointSheetName(int point) {
  return QStringLiteral("Point %1").arg(point);
}

// Loops over markers stop at this count, so points past kMaxMarkers are ignored; an empty list
// gives 0.
int MarkerCount(const Measurement& measurement) {
  return static_cast<int>(
      std::min(measurement.points.size(), static_cast<std::size_t>(kMaxMarkers)));
}

std::optional<std::int16_t> FirstFrameOfAnyMarker(const Measurement& measurement) {
  std::optional<std::int16_t> first;
  const int markers = MarkerCount(measurement);
  for (int point = 0; point < markers; ++point) {
    const Trajectory& trajectory = measurement.points[static_cast<std::size_t>(point)].trajectory;
    const auto end = trajectory.begin() + static_cast<std::ptrdiff_t>(Written(trajectory));
    // Looks at every written entry instead of trusting the first, so the answer does not depend on
    // the entries' order. Markers first found at frames 12 and 7 give 7.
    for (auto entry = trajectory.begin(); entry != end; ++entry)
      if (!first || entry->frame < *first)
        first = entry->frame;
  }
  return first;
}

Measurement PointMeasurement(const Measurement& measurement, int point) {
  // A lone point keeps its timeOrigin as it stands, even when unset; no origin is worked out for
  // it here.
  if (measurement.points.size() == 1 && point == 0)
    return measurement;
  // The whole measurement, then this point in place of the list: whatever the
  // measurement says of all its points reaches each point's results unchanged.
  Measurement alone = measurement;
  // The index is checked against the full measurement, since the copy is being cut down to one
  // point. An index out of range gets a default MeasuredPoint, so the list still holds exactly
  // one.
  alone.points.assign(1, point >= 0 && point < MarkerCount(measurement)
                             ? measurement.points[static_cast<std::size_t>(point)]
                             : MeasuredPoint{});
  // Searched in the full measurement: the copy now knows one point and would give each marker its
  // own origin. With first frames 12 and 7, both points count from 7.
  alone.timeOrigin =
      measurement.timeOrigin ? measurement.timeOrigin : FirstFrameOfAnyMarker(measurement);
  return alone;
}

std::vector<Kinematics> ComputePointsKinematics(const Measurement& measurement,
                                                const ExportInputs& inputs) {
  std::vector<Kinematics> points;
  const int markers = MarkerCount(measurement);
  points.reserve(static_cast<std::size_t>(markers));
  // Index k of the list holds point k + 1, which the header and row loops of the CSV rely on.
  for (int point = 0; point < markers; ++point)
    points.push_back(ComputeKinematics(PointMeasurement(measurement, point), inputs));
  return points;
}

std::vector<PointsLine> PointsLines(const std::vector<Kinematics>& points) {
  // A merge of the points' rows by frame: each step takes the smallest frame among the
  // rows not yet placed, and every point whose next row has that frame.
  std::vector<std::size_t> next(points.size(), 0);
  std::vector<PointsLine> lines;
  for (;;) {
    std::optional<std::int16_t> frame;
    for (std::size_t point = 0; point < points.size(); ++point)
      if (next[point] < points[point].rows.size()) {
        const std::int16_t candidate = points[point].rows[next[point]].frame;
        if (!frame || candidate < *frame)
          frame = candidate;
      }
    if (!frame)
      return lines;
    PointsLine line;
    line.frame = *frame;
    // One slot per point, null until a row is placed, so that readers can index by point without
    // checking the size.
    line.rows.assign(points.size(), nullptr);
    bool timed = false;
    for (std::size_t point = 0; point < points.size(); ++point) {
      if (next[point] >= points[point].rows.size())
        continue;
      const KinematicsRow& row = points[point].rows[next[point]];
      if (row.frame != *frame)
        continue;
      line.rows[point] = &row;
      // Moves one row at a time: a point with two rows of the same frame would get two successive
      // lines, not lose one.
      ++next[point];
      // The time comes from the lowest-numbered point found in the frame; the times of the others
      // are not compared with it.
      if (!timed) {
        line.time = row.pictureTime;
        timed = true;
      }
    }
    lines.push_back(std::move(line));
  }
}

QString PointHeader(int point, const QString& header, bool prefixFirst) {
  if (point == 1 && !prefixFirst)
    return header;
  return QStringLiteral("P%1 ").arg(point) + header;
}

namespace {

// The titles follow the order in which WriteEnergyCells writes its values; change both together.
const std::array<QString, 3> kEnergyHeaders = {kKineticEnergyHeaderText, kPotentialEnergyHeaderText,
                                               kMechanicalEnergyHeaderText};

void WriteEnergyHeaders(std::ostream& out, int point, bool prefixFirst) {
  for (const QString& header : kEnergyHeaders)
    out << ',' << CsvField(PointHeader(point, header, prefixFirst).toStdString());
}

// A point's three energy cells, each after a comma; empty cells where it has none.
void WriteEnergyCells(std::ostream& out, const Kinematics& kinematics, const KinematicsRow* row) {
  const std::optional<RowEnergies> energies =
      row ? KinematicsRowEnergies(kinematics, *row) : std::nullopt;
  // Reached for a null row as well as for a row without energies; three empty cells keep the
  // following columns in place.
  if (!energies) {
    out << ",,,";
    return;
  }
  out << ',' << CsvComputed(energies->kinetic.result) << ','
      << CsvComputed(energies->potential.result) << ',' << CsvComputed(energies->mechanical.result);
}

}  // namespace

// Chooses the layout by the number of points, then by mass. The single-point branch writes a line
// per row of that point, without going through PointsLines.
bool WritePointsCsv(std::ostream& out, const std::vector<Kinematics>& points) {
  if (points.empty())
    return WriteCsv(out, Kinematics{});
  if (points.size() == 1) {
    const Kinematics& kinematics = points.front();
    if (!kinematics.mass)
      return WriteCsv(out, kinematics);
    // Today's columns, then the energies.
    std::ostringstream header;
    WriteCsvHeader(header);
    std::string head = header.str();
    // Drops the line end, two characters, so that the energies join the header line; it is written
    // again after them.
    head.resize(head.size() - 2);
    out << head;
    WriteEnergyHeaders(out, 1, false);
    out << "\r\n";
    for (const KinematicsRow& row : kinematics.rows) {
      WriteCsvCells(out, row);
      WriteEnergyCells(out, kinematics, &row);
      out << "\r\n";
    }
    out.flush();
    return static_cast<bool>(out);
  }
  out << CsvField(kHeaderTexts[0].toStdString());
  for (std::size_t point = 0; point < points.size(); ++point) {
    for (std::size_t column = 0; column < kPositionHeaders; ++column)
      out << ','
          << CsvField(PointHeader(static_cast<int>(point) + 1,
                                  kHeaderTexts[kFirstPositionHeader + column], false)
                          .toStdString());
    // The test must match the one in the row loop below, or titles and cells would no longer line
    // up.
    if (points[point].mass)
      WriteEnergyHeaders(out, static_cast<int>(point) + 1, false);
  }
  out << "\r\n";
  // With two points and no mass, a frame where point 1 alone was found reads as the time, four
  // numbers and four empty cells.
  for (const PointsLine& line : PointsLines(points)) {
    out << CsvNumber(line.time);
    for (std::size_t point = 0; point < points.size(); ++point) {
      const KinematicsRow* row = line.rows[point];
      if (row)
        out << ',' << CsvNumber(row->x) << ',' << CsvNumber(row->y) << ','
            << CsvNumber(row->xMetres) << ',' << CsvNumber(row->yMetres);
      else
        out << ",,,,";
      // Called even with a null row, to write the empty energy cells of a point that has a mass.
      if (points[point].mass)
        WriteEnergyCells(out, points[point], row);
    }
    out << "\r\n";
  }
  // Pushes buffered text out first, so that the returned state covers it.
  out.flush();
  return static_cast<bool>(out);
}

}  // namespace mobirel::exporting
