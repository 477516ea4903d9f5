// Every file the batch tool writes, held to the bytes it wrote when these golden files were
// recorded: the sample and two fixtures, each through every outlet (CSV, the class CSVs,
// the Regressi file, the picture, the summary, and the workbook's cells as LibreOffice
// computes them). A reshaping of the code behind the outputs must leave them all as they
// are; a change meant to alter an output records its golden files anew:
//   MOBIREL_RECORD_GOLDEN=1 build/bin/golden_outputs_tests
// and the diff of tests/cli/golden shows what changed.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "cli/ProgramRun.h"
#include "support/GoldenFiles.h"
#include "support/WorkbookReadBack.h"

namespace mobirel::testing {
namespace {

struct GoldenCase {
  std::string name;
  // Makes the video into the folder and gives its path; the sample is returned as it is.
  std::function<std::optional<QString>(const QString& folder)> video;
  // The options of the analysis, without the outlet.
  QStringList analysis;
  // A corrections file's text to pass with --corrections; none when empty.
  QString corrections;
};

std::optional<QString> Sample(const QString&) {
  return QStringLiteral(MOBIREL_SAMPLE_VIDEO);
}

const GoldenCase kCases[] = {
    {"sample_thrown_ball",
     Sample,
     {"--colour", "230,80,40", "--start", "100,60", "--scale", "340,440,540,440,1", "--origin",
      "340,440", "--y-up", "--mass", "0.05"},
     {}},
    {"two_discs_rawvideo_avi",
     MakeTwoDiscsAvi,
     {"--colour",  "230,80,40", "--start",  "20,20",         "--colour",
      "40,80,230", "--start",   "140,100",  "--scale",       "10,110,150,110,0.7",
      "--origin",  "10,110",    "--x-axis", "150,100",       "--mass",
      "0.2",       "--mass",    "0.3",      "--first-frame", "1"},
     QStringLiteral("image,point,x,y\r\n6,2,111,89\r\n")},
    {"falling_disc_ffv1_mkv",
     MakeFallingDiscMkv,
     {"--colour", "250,210,40", "--start", "80,20", "--scale", "0,200,0,0,1", "--y-up", "--mass",
      "0.1", "--readout", "8", "--capture-rate", "100"},
     {}},
};

// One run of the tool and what it wrote: a file of the folder, or its standard output.
struct Outlet {
  std::string name;
  QStringList options;  // %1 stands for the folder
  QString written;      // the file compared, in the folder; standard output when empty
};

const Outlet kOutlets[] = {
    {"csv", {"--output", "%1/out.csv"}, "out.csv"},
    {"class_csv_fr", {"--csv", "fr"}, {}},
    {"class_csv_python", {"--csv", "python", "--output", "%1/class.csv"}, "class.csv"},
    {"regressi", {"--output", "%1/out.rw3"}, "out.rw3"},
    {"picture_and_summary", {"--picture", "%1/out.png", "--summary"}, "out.png"},
    {"summary", {"--summary"}, {}},
};

void Hold(const std::string& row, const std::string& file, const QByteArray& bytes) {
  testing::HoldToGolden(QStringLiteral(MOBIREL_GOLDEN_DIR), row, file, bytes);
}

class GoldenOutputs : public ::testing::TestWithParam<GoldenCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    const std::optional<QString> made = GetParam().video(folder_.path());
    ASSERT_TRUE(made.has_value()) << "ffmpeg made no video";
    video_ = *made;
    arguments_ = QStringList{video_} + GetParam().analysis;
    if (!GetParam().corrections.isEmpty()) {
      const QString path = folder_.filePath(QStringLiteral("corrections.csv"));
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      ASSERT_EQ(file.write(GetParam().corrections.toUtf8()), GetParam().corrections.size());
      file.close();
      arguments_ << QStringLiteral("--corrections") << path;
    }
  }

  // Runs the tool with the analysis and `options`; its standard output.
  QByteArray Run(const QStringList& options) {
    QStringList arguments = arguments_;
    for (const QString& option : options)
      arguments << QString(option).replace(QStringLiteral("%1"), folder_.path());
    const ProgramResult run = RunAnalyseProgram(arguments);
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    return run.out.toUtf8();
  }

  QByteArray Written(const QString& name) {
    QFile file(folder_.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
  }

  QTemporaryDir folder_;
  QString video_;
  QStringList arguments_;
};

TEST_P(GoldenOutputs, EveryOutletWritesItsGoldenBytes) {
  for (const Outlet& outlet : kOutlets) {
    SCOPED_TRACE(outlet.name);
    const QByteArray out = Run(outlet.options);
    if (outlet.written.isEmpty()) {
      Hold(GetParam().name, outlet.name + ".out", out);
      continue;
    }
    Hold(GetParam().name,
                 outlet.name + "." + QFileInfo(outlet.written).suffix().toStdString(),
                 Written(outlet.written));
    if (outlet.name == "picture_and_summary")
      Hold(GetParam().name, outlet.name + ".out", out);
  }
}

TEST_P(GoldenOutputs, TheWorkbookHoldsItsGoldenCells) {
  const QString workbook = folder_.filePath(QStringLiteral("out.xlsx"));
  Run({QStringLiteral("--output"), workbook});
  const std::optional<QMap<QString, StoredNumber>> stored = StoredNumbers(workbook);
  ASSERT_TRUE(stored.has_value());
  Hold(GetParam().name, "workbook.stored", StoredText(*stored));
  QString missing;
  const auto sheets =
      CalcReadBackSheets(workbook, folder_.filePath(QStringLiteral("calc")), &missing);
  if (!sheets && !missing.isEmpty())
    GTEST_SKIP() << missing.toStdString();
  ASSERT_TRUE(sheets.has_value()) << "LibreOffice could not read the workbook";
  Hold(GetParam().name, "workbook.cells", CellsText(*sheets));
}

INSTANTIATE_TEST_SUITE_P(Videos, GoldenOutputs, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GoldenCase>& row) {
                           return row.param.name;
                         });

}  // namespace
}  // namespace mobirel::testing
