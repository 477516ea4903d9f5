// The kept .xlsx file: what a reader finds in it, and what LibreOffice computes from it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <cmath>
#include <limits>

#include "export/ExcelFile.h"
#include "export/RecordingLauncher.h"
#include "export/XlsxSpreadsheet.h"

namespace mobirel::exporting {
namespace {

// A throw of a ball seen at 25 frames/s, 3 pixels per centimetre, frames 9 and 15 lost.
TrackingState Throw(double frameRate = 25.0) {
  TrackingState state;
  state.FrameRate = frameRate;
  state.ScalePoints[1] = {0, 0};
  state.ScalePoints[2] = {300, 0};
  state.FrameRateForced = true;
  int count = 0;
  for (int frame = 0; frame < 30; ++frame) {
    if (frame == 9 || frame == 15)
      continue;
    ++count;
    const double t = frame / 25.0;
    state.Trajectory[count] = {static_cast<std::int16_t>(100 + 7 * frame),
                               static_cast<std::int16_t>(std::lround(600 - 400 * t + 490 * t * t))};
    state.TrajectoryFrames[count] = static_cast<std::int16_t>(frame);
  }
  state.TrajectoryCount = static_cast<std::int16_t>(count);
  return state;
}

struct Written {
  ExportResult result;
  std::vector<RecordingLauncher::Start> starts;
};

Written Export(TrackingState state, const QString& folder, bool calcInstalled = false) {
  RecordingLauncher launcher;
  if (calcInstalled)
    launcher.installed = {{"soffice", "/o/soffice"}};
  XlsxApplicationFactory factory(folder, launcher);
  const ExportResult result = ExcelFile(state, {"1", 1.0, QLocale::c()}, factory);
  return {result, launcher.starts};
}

bool RunProcess(const QString& program, const QStringList& arguments, QByteArray* output,
                int timeLimitMs) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(timeLimitMs)) {
    process.kill();
    process.waitForFinished(5000);
    return false;
  }
  if (output)
    *output = process.readAllStandardOutput();
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

struct DumpedCell {
  QString kind;
  QString content;
  QString stored;
};

// Reads the file back through openpyxl: cells by address, and "chart" -> anchors.
QMap<QString, QStringList> Dump(const QString& file, QMap<QString, DumpedCell>& cells) {
  QByteArray output;
  EXPECT_TRUE(RunProcess(MOBIREL_XLSX_PYTHON, {MOBIREL_EXPORT_TEST_DIR "/dump_workbook.py", file},
                         &output, 60000));
  QMap<QString, QStringList> charts;
  for (const QString& line : QString::fromUtf8(output).split('\n', Qt::SkipEmptyParts)) {
    const QStringList fields = line.split('\t');
    if (fields[0] == "chart")
      charts["chart"] << fields[1];
    else if (fields.size() == 4)
      cells[fields[0]] = {fields[1], fields[2], fields[3]};
  }
  return charts;
}

TEST(XlsxFile, KeepsEachWorkbookInANewFileAndHandsItToCalc) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString folder = dir.filePath("Resultats");
  const Written first = Export(Throw(), folder, true);
  const Written second = Export(Throw(), folder, true);
  for (const Written& written : {first, second}) {
    EXPECT_EQ(written.result.status, ExportStatus::Shown);
    EXPECT_TRUE(QFileInfo(written.result.file).isFile());
    EXPECT_EQ(QFileInfo(written.result.file).absolutePath(), QDir(folder).absolutePath());
    EXPECT_TRUE(QRegularExpression(R"(^analyse-\d{8}-\d{6}(-\d+)?\.xlsx$)")
                    .match(QFileInfo(written.result.file).fileName())
                    .hasMatch());
    ASSERT_EQ(written.starts.size(), 1u);
    EXPECT_EQ(written.starts[0].program, "/o/soffice");
    EXPECT_EQ(written.starts[0].arguments, QStringList({"--calc", "-n", written.result.file}));
  }
  EXPECT_NE(first.result.file, second.result.file);
}

TEST(XlsxFile, SaysWhereTheFileIsWhenNothingShowsItAndLeavesNothingWhenUnwritable) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const Written kept = Export(Throw(), dir.filePath("Resultats"));
  EXPECT_EQ(kept.result.status, ExportStatus::NotOpened);
  EXPECT_GT(QFileInfo(kept.result.file).size(), 0);

  QFile blocker(dir.filePath("fichier"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const Written refused = Export(Throw(), dir.filePath("fichier/Resultats"), true);
  EXPECT_EQ(refused.result.status, ExportStatus::NotWritten);
  EXPECT_TRUE(refused.starts.empty());
}

TEST(XlsxFile, StoresKindsFormulasAndTheirResults) {
  if (QString(MOBIREL_XLSX_PYTHON).isEmpty())
    GTEST_SKIP() << "no python3 with openpyxl (Debian package python3-openpyxl) to read the file";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TrackingState state = Throw();
  const Written written = Export(state, dir.path());
  ASSERT_EQ(written.result.status, ExportStatus::NotOpened);

  QMap<QString, DumpedCell> cells;
  const QMap<QString, QStringList> charts = Dump(written.result.file, cells);
  struct Expected {
    const char* address;
    const char* kind;
    const char* content;
  };
  const Expected expected[] = {
      {"A1", "s", "Données issues de du logiciel Mobirel"},
      {"F1", "s", "Fréquence d'image non accessible pour cette vidéo (est forcée à 20Hz)"},
      {"H2", "s", "Ax(m/s²)"},
      {"A3", "n", "0"},
      {"B3", "n", "100"},
      {"A11", "n", "0.32"},  // frame 8
      {"A12", "n", "0.4"},   // frame 10, after the lost frame 9
      {"D3", "n", "0.3333333333333333"},
      {"F4", "f", "=(D5-D3)/(A5-A3)"},
      {"I28", "f", "=(G29-G27)/(A29-A27)"},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.address);
    ASSERT_TRUE(cells.contains(e.address));
    EXPECT_EQ(cells[e.address].kind, e.kind);
    EXPECT_EQ(cells[e.address].content, QString::fromUtf8(e.content));
  }
  for (const char* absent : {"F3", "H4", "F30", "H29", "A31", "J3"})
    EXPECT_FALSE(cells.contains(absent)) << absent;
  // Stored results are the computed ones: vx = 7 px/frame = 0.5833 m/s, ay = 9.8/3 m/s².
  EXPECT_NEAR(cells["F4"].stored.toDouble(), 7 * 25 / 300.0, 1e-9);
  EXPECT_NEAR(cells["I20"].stored.toDouble(), 980 / 300.0, 0.5);
  EXPECT_EQ(charts.value("chart"), QStringList{"K3"});
}

// A LibreOffice profile of its own that recalculates every formula when an .xlsx file
// is loaded, whatever results the file stores.
void WriteRecalculatingProfile(const QString& profile) {
  ASSERT_TRUE(QDir().mkpath(profile + "/user"));
  QFile settings(profile + "/user/registrymodifications.xcu");
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
  settings.write(
      R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item>
</oor:items>
)");
}

// RFC 4180 rows of a CSV text.
std::vector<QStringList> ParseCsv(const QString& text) {
  std::vector<QStringList> rows(1);
  QString field;
  bool quoted = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"')
        field += text[++i];
      else if (c == '"')
        quoted = false;
      else
        field += c;
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      rows.back() << field;
      field.clear();
    } else if (c == '\n') {
      rows.back() << field;
      field.clear();
      rows.emplace_back();
    } else if (c != '\r') {
      field += c;
    }
  }
  if (!field.isEmpty() || !rows.back().isEmpty())
    rows.back() << field;
  else
    rows.pop_back();
  return rows;
}

TEST(XlsxFile, LibreOfficeRecalculatesTheStoredResults) {
  const QString soffice = QStandardPaths::findExecutable("soffice");
  if (soffice.isEmpty())
    GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  if (QString(MOBIREL_XLSX_PYTHON).isEmpty())
    GTEST_SKIP() << "no python3 with openpyxl (Debian package python3-openpyxl) to read the file";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The second file has times that are all 0, so every formula shows #DIV/0!.
  const QString moving = Export(Throw(), dir.path()).result.file;
  const QString stopped =
      Export(Throw(std::numeric_limits<double>::infinity()), dir.path()).result.file;
  ASSERT_FALSE(moving.isEmpty());
  ASSERT_FALSE(stopped.isEmpty());
  WriteRecalculatingProfile(dir.filePath("profile"));

  const QString out = dir.filePath("csv");
  // Numbers in full, not as a column shows them.
  const QString filter = "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,false,false";
  ASSERT_TRUE(RunProcess(
      soffice,
      {"-env:UserInstallation=" + QUrl::fromLocalFile(dir.filePath("profile")).toString(),
       "--headless", "--norestore", "--convert-to", filter, "--outdir", out, moving, stopped},
      nullptr, 240000));
  for (const QString& file : {moving, stopped}) {
    SCOPED_TRACE(file.toStdString());
    QFile csv(QDir(out).filePath(QFileInfo(file).completeBaseName() + ".csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << "LibreOffice wrote no CSV";
    const std::vector<QStringList> rows = ParseCsv(QString::fromUtf8(csv.readAll()));

    QMap<QString, DumpedCell> cells;
    Dump(file, cells);
    int formulas = 0;
    for (auto cell = cells.cbegin(); cell != cells.cend(); ++cell) {
      if (cell->kind != "f")
        continue;
      ++formulas;
      const int row = cell.key().mid(1).toInt();
      const int column = cell.key()[0].unicode() - 'A';
      ASSERT_LT(static_cast<std::size_t>(row - 1), rows.size());
      ASSERT_LT(column, rows[static_cast<std::size_t>(row - 1)].size());
      const QString recalculated = rows[static_cast<std::size_t>(row - 1)][column];
      bool isNumber = false;
      const double stored = cell->stored.toDouble(&isNumber);
      if (isNumber)
        EXPECT_NEAR(recalculated.toDouble(), stored, 1e-9 * std::max(1.0, std::fabs(stored)))
            << cell.key().toStdString();
      else
        EXPECT_EQ(recalculated, cell->stored) << cell.key().toStdString();
    }
    EXPECT_EQ(formulas, 2 * 26 + 2 * 24);
  }
}

}  // namespace
}  // namespace mobirel::exporting
