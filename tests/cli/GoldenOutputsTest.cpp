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
#include <QPainter>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "cli/ProgramRun.h"
#include "support/FixtureVideos.h"
#include "support/WorkbookReadBack.h"

namespace mobirel::testing {
namespace {

// Two discs crossing a grey card: a red one thrown to the right and falling, a blue one
// gliding left and up. Pixel corners as centres, so that both are drawn the same on every
// machine.
QImage TwoDiscs(int k) {
  QImage picture = DiscPicture({160, 120}, QColor(235, 235, 230), QColor(230, 80, 40),
                               QPointF(20.0 + 7.0 * k, 20.0 + 0.5 * k * k), 6.0);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(40, 80, 230));
  painter.drawEllipse(QPointF(140.0 - 5.0 * k, 100.0 - 2.0 * k), 5.0, 5.0);
  return picture;
}

// One disc falling from rest at 200 px a metre, 50 pictures a second.
QImage FallingDisc(int k) {
  const double t = k / 50.0;
  return DiscPicture({160, 240}, QColor(20, 20, 25), QColor(250, 210, 40),
                     QPointF(80.0, 20.0 + 0.5 * 9.81 * t * t * 200.0), 7.0);
}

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

std::optional<QString> TwoDiscsAvi(const QString& folder) {
  FixtureRecipe recipe;
  recipe.codec = QStringLiteral("rawvideo");
  recipe.width = 160;
  recipe.height = 120;
  recipe.frames = 16;
  recipe.fps = 25;
  recipe.frame = TwoDiscs;
  return MakeAvi(folder, QStringLiteral("two-discs.avi"), recipe);
}

std::optional<QString> FallingDiscMkv(const QString& folder) {
  FixtureRecipe recipe;
  recipe.codec = QStringLiteral("ffv1");
  recipe.width = 160;
  recipe.height = 240;
  recipe.frames = 20;
  recipe.fps = 50;
  recipe.frame = FallingDisc;
  return MakeAvi(folder, QStringLiteral("falling-disc.mkv"), recipe);
}

const GoldenCase kCases[] = {
    {"sample_thrown_ball",
     Sample,
     {"--colour", "230,80,40", "--start", "100,60", "--scale", "340,440,540,440,1", "--origin",
      "340,440", "--y-up", "--mass", "0.05"},
     {}},
    {"two_discs_rawvideo_avi",
     TwoDiscsAvi,
     {"--colour",  "230,80,40", "--start",  "20,20",         "--colour",
      "40,80,230", "--start",   "140,100",  "--scale",       "10,110,150,110,0.7",
      "--origin",  "10,110",    "--x-axis", "150,100",       "--mass",
      "0.2",       "--mass",    "0.3",      "--first-frame", "1"},
     QStringLiteral("image,point,x,y\r\n6,2,111,89\r\n")},
    {"falling_disc_ffv1_mkv",
     FallingDiscMkv,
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

QString GoldenPath(const std::string& row, const std::string& file) {
  return QStringLiteral("%1/%2/%3")
      .arg(QStringLiteral(MOBIREL_GOLDEN_DIR), QString::fromStdString(row),
           QString::fromStdString(file));
}

bool Recording() {
  return qEnvironmentVariableIsSet("MOBIREL_RECORD_GOLDEN");
}

// Compares `bytes` with the golden file, or records them.
void HoldToGolden(const std::string& row, const std::string& file, const QByteArray& bytes) {
  const QString path = GoldenPath(row, file);
  if (Recording()) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(out.write(bytes), bytes.size());
    return;
  }
  QFile golden(path);
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly))
      << "no golden file " << row << "/" << file << ": record them (MOBIREL_RECORD_GOLDEN=1)";
  const QByteArray expected = golden.readAll();
  if (bytes == expected)
    return;
  // Say where they part, in a line a reader can use.
  qsizetype at = 0;
  while (at < bytes.size() && at < expected.size() && bytes[at] == expected[at])
    ++at;
  ADD_FAILURE() << row << "/" << file << " differs from its golden file from byte " << at << " ("
                << bytes.size() << " bytes, golden " << expected.size() << "): «"
                << bytes.mid(std::max<qsizetype>(0, at - 40), 120).toStdString() << "» against «"
                << expected.mid(std::max<qsizetype>(0, at - 40), 120).toStdString() << "»";
}

// A column's letters: A for 0, AA for 26.
QString ColumnName(int column) {
  QString name;
  for (++column; column > 0; column = (column - 1) / 26)
    name.prepend(QChar(u'A' + (column - 1) % 26));
  return name;
}

// The workbook's sheets as Calc computes them, every number written in the C locale's
// full form, so that the golden text is the same whatever locale Calc read it in.
QByteArray CellsText(const QMap<QString, std::vector<QStringList>>& sheets) {
  QByteArray text;
  for (auto sheet = sheets.begin(); sheet != sheets.end(); ++sheet) {
    text += "[" + sheet.key().toUtf8() + "]\n";
    int number = 0;
    for (const QStringList& row : sheet.value()) {
      ++number;
      for (int column = 0; column < row.size(); ++column) {
        const QString& cell = row[column];
        if (cell.isEmpty())
          continue;
        const double value = CalcNumber(cell);
        const QString shown = std::isnan(value) ? cell : QString::number(value, 'g', 15);
        text +=
            QStringLiteral("%1%2\t%3\n").arg(ColumnName(column)).arg(number).arg(shown).toUtf8();
      }
    }
  }
  return text;
}

// The numbers the workbook's XML stores, formula results flagged, as a reader that does not
// recalculate sees them.
QByteArray StoredText(const QMap<QString, StoredNumber>& numbers) {
  QByteArray text;
  for (auto cell = numbers.begin(); cell != numbers.end(); ++cell)
    text +=
        (cell.key() + (cell.value().formula ? QStringLiteral("\tf\t") : QStringLiteral("\tn\t")) +
         cell.value().text + QLatin1Char('\n'))
            .toUtf8();
  return text;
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
      HoldToGolden(GetParam().name, outlet.name + ".out", out);
      continue;
    }
    HoldToGolden(GetParam().name,
                 outlet.name + "." + QFileInfo(outlet.written).suffix().toStdString(),
                 Written(outlet.written));
    if (outlet.name == "picture_and_summary")
      HoldToGolden(GetParam().name, outlet.name + ".out", out);
  }
}

TEST_P(GoldenOutputs, TheWorkbookHoldsItsGoldenCells) {
  const QString workbook = folder_.filePath(QStringLiteral("out.xlsx"));
  Run({QStringLiteral("--output"), workbook});
  const std::optional<QMap<QString, StoredNumber>> stored = StoredNumbers(workbook);
  ASSERT_TRUE(stored.has_value());
  HoldToGolden(GetParam().name, "workbook.stored", StoredText(*stored));
  QString missing;
  const auto sheets =
      CalcReadBackSheets(workbook, folder_.filePath(QStringLiteral("calc")), &missing);
  if (!sheets && !missing.isEmpty())
    GTEST_SKIP() << missing.toStdString();
  ASSERT_TRUE(sheets.has_value()) << "LibreOffice could not read the workbook";
  HoldToGolden(GetParam().name, "workbook.cells", CellsText(*sheets));
}

INSTANTIATE_TEST_SUITE_P(Videos, GoldenOutputs, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GoldenCase>& row) {
                           return row.param.name;
                         });

}  // namespace
}  // namespace mobirel::testing
