// Time to write a workbook of 20,000 tracked positions, against the same rows as CSV.
// Prints both times (best of a few runs) and their ratio. Goal: the workbook under 1 s.
#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "export/CsvWriter.h"
#include "export/WorkbookExport.h"
#include "export/XlsxSpreadsheet.h"

namespace {

using namespace mobirel;
using namespace mobirel::exporting;

// Writes the file and opens nothing.
class NoLauncher final : public ProgramLauncher {
 public:
  QString FindExecutable(const QString&) override { return {}; }
  bool StartDetached(const QString&, const QStringList&) override { return false; }
};

Measurement Throw() {
  Measurement measurement;
  measurement.timing.frameRate = 25.0;
  measurement.scale = {{0, 0}, {300, 400}};
  measurement.trajectory.reserve(kMaxPoints);
  for (int i = 1; i <= kMaxPoints; ++i) {
    const double t = i / 25.0;
    const PixelPoint position = {
        static_cast<std::int16_t>(std::lround(500 + 400 * std::sin(t))),
        static_cast<std::int16_t>(std::lround(500 + 300 * std::cos(1.3 * t)))};
    measurement.trajectory.push_back({position, static_cast<std::int16_t>(i)});
  }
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
    return WriteCsv(out, ComputeKinematics(measurement, {}));
  });
  if (workbook < 0 || csv < 0) {
    std::fprintf(stderr, "writing failed\n");
    return 1;
  }
  std::printf("rows: %d\n", kMaxPoints);
  std::printf("xlsx workbook: %.3f s (%lld bytes)%s\n", workbook,
              static_cast<long long>(workbookBytes), workbook < 1.0 ? "" : "  [goal: under 1 s]");
  std::printf("csv:           %.3f s\n", csv);
  std::printf("ratio xlsx/csv: %.1f\n", workbook / csv);
  return 0;
}
