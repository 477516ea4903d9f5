// Time to write a workbook of 20,000 tracked positions, against the same rows as CSV;
// then the same for four markers of 20,000 positions each (four point sheets and the
// sheet of every point); then one marker in the class's frame (origin, y up) with a mass,
// so that every row has its three energy formulas and the sheet its energy chart. Prints
// the times (best of a few runs) and their ratios. Goal: the one-marker workbook under
// 1 s, the four-marker one under 4 s.
#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "export/CsvWriter.h"
#include "export/PointsCsv.h"
#include "export/WorkbookExport.h"
#include "export/XlsxSpreadsheet.h"
#include "results/PointsResults.h"

namespace {

using namespace mobirel;
using namespace mobirel::exporting;

// Writes the file and opens nothing.
class NoLauncher final : public ProgramLauncher {
 public:
  QString FindExecutable(const QString&) override { return {}; }
  bool StartDetached(const QString&, const QStringList&) override { return false; }
};

// kMaxPoints positions on a Lissajous curve, shifted by `phase`.
Trajectory Path(double phase) {
  Trajectory trajectory;
  trajectory.reserve(kMaxPoints);
  for (int i = 1; i <= kMaxPoints; ++i) {
    const double t = i / 25.0 + phase;
    const PixelPoint position = {
        static_cast<std::int16_t>(std::lround(500 + 400 * std::sin(t))),
        static_cast<std::int16_t>(std::lround(500 + 300 * std::cos(1.3 * t)))};
    trajectory.push_back({position, static_cast<std::int16_t>(i)});
  }
  return trajectory;
}

Measurement Throw(int markers = 1) {
  Measurement measurement;
  measurement.timing.frameRate = 25.0;
  measurement.scale = {{0, 0}, {300, 400}};
  measurement.points[0].trajectory = Path(0.0);
  for (int point = 1; point < markers; ++point)
    measurement.points.push_back({Path(0.5 * point)});
  return measurement;
}

template <typename Work>
double BestSeconds(int runs, Work work) {
  double best = 1e9;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    if (!work())
      return -1;
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    best = std::min(best, elapsed.count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  if (!dir.isValid())
    return 1;
  const Measurement measurement = Throw();
  NoLauncher launcher;
  constexpr int kRuns = 3;
  qint64 workbookBytes = 0;

  const double workbook = BestSeconds(kRuns, [&] {
    XlsxApplicationFactory factory(dir.path(), launcher);
    const ExportResult result = ExportWorkbook(measurement, {}, factory);
    workbookBytes = QFileInfo(result.file).size();
    return result.status == ExportStatus::NotOpened;
  });
  const double csv = BestSeconds(kRuns, [&] {
    std::ofstream out(QFile::encodeName(dir.filePath("rows.csv")).toStdString(), std::ios::binary);
    return WriteCsv(out, results::ComputeKinematics(measurement, {}));
  });

  const Measurement four = Throw(kMaxMarkers);
  qint64 fourBytes = 0;
  const double fourWorkbook = BestSeconds(kRuns, [&] {
    XlsxApplicationFactory factory(dir.path(), launcher);
    const ExportResult result = ExportWorkbook(four, {}, factory);
    fourBytes = QFileInfo(result.file).size();
    return result.status == ExportStatus::NotOpened;
  });
  const double fourCsv = BestSeconds(kRuns, [&] {
    std::ofstream out(QFile::encodeName(dir.filePath("points.csv")).toStdString(),
                      std::ios::binary);
    return WritePointsCsv(out, results::ComputePointsKinematics(four, {}));
  });

  Measurement weighed = measurement;
  weighed.frame.origin = weighed.points[0].trajectory.front().position;
  weighed.frame.yUp = true;
  weighed.points[0].mass = 0.25;
  qint64 energyBytes = 0;
  const double energyWorkbook = BestSeconds(kRuns, [&] {
    XlsxApplicationFactory factory(dir.path(), launcher);
    const ExportResult result = ExportWorkbook(weighed, {}, factory);
    energyBytes = QFileInfo(result.file).size();
    return result.status == ExportStatus::NotOpened;
  });
  if (workbook < 0 || csv < 0 || fourWorkbook < 0 || fourCsv < 0 || energyWorkbook < 0) {
    std::fprintf(stderr, "writing failed\n");
    return 1;
  }
  std::printf("rows: %d\n", kMaxPoints);
  std::printf("xlsx workbook: %.3f s (%lld bytes)%s\n", workbook,
              static_cast<long long>(workbookBytes), workbook < 1.0 ? "" : "  [goal: under 1 s]");
  std::printf("csv:           %.3f s\n", csv);
  std::printf("ratio xlsx/csv: %.1f\n", workbook / csv);
  std::printf("four markers, %d rows each:\n", kMaxPoints);
  std::printf("xlsx workbook: %.3f s (%lld bytes)%s\n", fourWorkbook,
              static_cast<long long>(fourBytes), fourWorkbook < 4.0 ? "" : "  [goal: under 4 s]");
  std::printf("csv:           %.3f s\n", fourCsv);
  std::printf("ratio four/one marker workbook: %.1f\n", fourWorkbook / workbook);
  std::printf("one marker with energies, %d rows:\n", kMaxPoints);
  std::printf("xlsx workbook: %.3f s (%lld bytes)\n", energyWorkbook,
              static_cast<long long>(energyBytes));
  std::printf("ratio with/without energies: %.1f\n", energyWorkbook / workbook);
  return 0;
}
