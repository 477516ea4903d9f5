// A ball falling freely, filmed as a phone films it (H.264 MP4), measured through the main
// window as a class measures it: the clip imported, the ball picked and followed, a scale,
// "Analyse"; then the origin placed on the ball's first position ("Repère", "Placer
// l'origine"), its mass typed as the desktop writes numbers, "Refaire le classeur", and
// the three files of the "Exporter" menu saved where the save dialog says. The workbook
// is read back by LibreOffice, the Regressi file by a reader written from Regressi's, the
// Python CSV by numpy and pandas, the spreadsheet CSV as a French spreadsheet splits it.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <optional>

#include "app/AnalyseWiring.h"
#include "app/MainWindow.h"
#include "app/UserMeasurement.h"
#include "export/EnergySheet.h"
#include "export/RegressiReader.h"
#include "results/Kinematics.h"
#include "support/RealFootage.h"
#include "support/WorkbookReadBack.h"
#include "widgets/FrameView.h"

namespace mobirel {
namespace {

constexpr QSize kRoom(1280, 900);

// The cell of rows read back by Calc at `address` ("E3", "AB1"), empty past their end.
QString Cell(const std::vector<QStringList>& rows, const QString& address) {
  qsizetype letters = 0;
  int column = 0;
  while (letters < address.size() && address[letters].isLetter())
    column = column * 26 + (address[letters++].unicode() - 'A' + 1);
  const auto row = static_cast<std::size_t>(address.mid(letters).toInt() - 1);
  if (row >= rows.size() || column - 1 >= rows[row].size())
    return {};
  return rows[row][column - 1];
}

double Number(const std::vector<QStringList>& rows, const QString& column, std::size_t row) {
  return testing::CalcNumber(Cell(rows, column + QString::number(row)));
}

QByteArray Contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The falling ball of the two-marker clip, followed alone, the scale pressed as a metre of
// the clip's scale along a row.
struct Fall {
  QTemporaryDir videos;
  QTemporaryDir saved;
  std::optional<testing::RealClip> clip;
  testing::UserMeasurement user{kRoom};
};

::testing::AssertionResult Measure(Fall& f) {
  if (!f.videos.isValid() || !f.saved.isValid())
    return ::testing::AssertionFailure() << "no temporary folder";
  f.clip = testing::MakeRealFootage(f.videos.path(), QStringLiteral("two_markers_mp4"));
  if (!f.clip || f.clip->markers.empty())
    return ::testing::AssertionFailure() << "no clip";
  ::testing::AssertionResult step = f.user.Import(video::OpenFileAnswer{f.clip->path, 1, 0, {}});
  if (!step)
    return step;
  if (f.user.Shown() != f.clip->size)
    return ::testing::AssertionFailure() << "the clip is not shown whole";
  step = f.user.PickAndStart(f.clip->markers[0].colourAt);
  if (!step)
    return step;
  step = f.user.Scale(QPoint(40, f.clip->size.height() - 40),
                      static_cast<int>(std::lround(f.clip->pixelsPerMetre)));
  if (!step)
    return step;
  return f.user.Analyse();
}

TEST(ClassFrameWindow, TheFallFromItsStartWithYUpItsEnergiesAndTheClassFiles) {
  Fall f;
  ASSERT_TRUE(Measure(f));
  MainWindow& form = f.user.form();
  const Trajectory fall = form.trajectory();
  ASSERT_GE(fall.size(), 30u);

  // The origin pressed on the ball's first position, on the first frame.
  form.FrameScrollBar()->setValue(fall.front().frame);
  form.commands().frameMenu.placeOrigin->trigger();
  const QPoint start = QPoint(fall.front().position.x, fall.front().position.y) - f.user.Origin();
  QTest::mouseClick(&f.user.view(), Qt::LeftButton, Qt::NoModifier, start);
  EXPECT_EQ(form.classChoices().frame.frame.origin, fall.front().position);
  EXPECT_TRUE(form.commands().frameMenu.yUp->isChecked());
  ASSERT_TRUE(f.user.view().Axes());
  EXPECT_EQ(f.user.view().Axes()->origin, QPointF(start));
  // Its mass as the desktop writes it: "0,2" in French and German, "0.2" in C.
  const QString typed = QLocale().decimalPoint() == QStringLiteral(",") ? QStringLiteral("0,2")
                                                                        : QStringLiteral("0.2");
  f.user.dialogs.massAnswers = {std::vector<QString>{typed}};
  form.commands().frameMenu.masses->trigger();
  EXPECT_EQ(form.classChoices().masses, std::vector<double>{0.2});
  form.commands().pointsMenu.rewriteWorkbook->trigger();
  ASSERT_EQ(f.user.launcher.OpenedFiles().size(), 2u);
  EXPECT_TRUE(f.user.dialogs.shown.empty()) << f.user.dialogs.shown[0].text.toStdString();
  // The trajectory is the analysis's: only the results' frame changed.
  EXPECT_EQ(form.trajectory(), fall);

  // The three class files, where the save dialog says.
  const QString rw3 = f.saved.filePath("chute.rw3");
  const QString spreadsheet = f.saved.filePath("tableur.csv");
  const QString python = f.saved.filePath("python.csv");
  f.user.dialogs.saveAnswers = {rw3, spreadsheet, python};
  form.ExportAction(ClassFile::Regressi)->trigger();
  form.ExportAction(ClassFile::Spreadsheet)->trigger();
  form.ExportAction(ClassFile::Python)->trigger();
  ASSERT_EQ(f.user.dialogs.savesAsked.size(), 3u);
  const QString videoName = QFileInfo(f.clip->path).fileName();
  EXPECT_EQ(f.user.dialogs.savesAsked[0].fileName,
            QFileInfo(f.clip->path).completeBaseName() + ".rw3");
  EXPECT_EQ(f.user.dialogs.savesAsked[2].fileName,
            QFileInfo(f.clip->path).completeBaseName() + ".csv");
  EXPECT_TRUE(f.user.dialogs.shown.empty());

  // As LibreOffice shows the workbook.
  QString missing;
  const std::optional<std::vector<QStringList>> rows = f.user.ReadBack(missing);
  if (!rows && !missing.isEmpty())
    GTEST_SKIP() << missing.toStdString();
  ASSERT_TRUE(rows.has_value()) << "LibreOffice could not read the workbook";
  const std::size_t n = fall.size();
  ASSERT_GE(rows->size(), n + 2);
  EXPECT_TRUE(Cell(*rows, "F1").contains(QStringLiteral("y vers le haut")))
      << Cell(*rows, "F1").toStdString();
  // The origin is the pressed pixel; the first centre lies within half a pixel of it.
  const double halfPixel = 0.51 / f.clip->pixelsPerMetre;
  EXPECT_NEAR(Number(*rows, "D", 3), 0.0, halfPixel);
  EXPECT_NEAR(Number(*rows, "E", 3), 0.0, halfPixel);
  EXPECT_DOUBLE_EQ(Number(*rows, "C", 3), CentreOf(fall.front()).y);
  for (std::size_t i = 4; i < n + 3; ++i) {
    if (i >= 5)
      EXPECT_LT(Number(*rows, "E", i), Number(*rows, "E", i - 1)) << "row " << i;
    else
      EXPECT_LE(Number(*rows, "E", i), Number(*rows, "E", i - 1)) << "row " << i;
  }
  const std::optional<double> twoA =
      testing::ModelValue(*rows, QStringLiteral("Accélération verticale 2a"));
  ASSERT_TRUE(twoA);
  EXPECT_NEAR(*twoA, -9.81, 0.25);

  // The energies from the mass typed, on every row with both velocities.
  EXPECT_EQ(Cell(*rows, exporting::kMassLabelCell), exporting::kMassLabelText);
  EXPECT_EQ(testing::CalcNumber(Cell(*rows, exporting::kMassCell)), 0.2);
  EXPECT_EQ(Cell(*rows, "AA2"), "Ec(J)");
  EXPECT_EQ(Cell(*rows, "AB2"), "Epp(J)");
  EXPECT_EQ(Cell(*rows, "AC2"), "Em(J)");
  double emLow = INFINITY, emHigh = -INFINITY, eppLow = INFINITY, eppHigh = -INFINITY;
  for (std::size_t i = 4; i + 1 < n + 3; ++i) {
    const double epp = Number(*rows, "AB", i);
    const double em = Number(*rows, "AC", i);
    EXPECT_NEAR(epp, 0.2 * 9.81 * Number(*rows, "E", i), 1e-9) << "row " << i;
    EXPECT_NEAR(em, Number(*rows, "AA", i) + epp, 1e-9) << "row " << i;
    emLow = std::min(emLow, em);
    emHigh = std::max(emHigh, em);
    eppLow = std::min(eppLow, epp);
    eppHigh = std::max(eppHigh, epp);
  }
  EXPECT_GT(eppHigh - eppLow, 5.0);
  // Some 50 px a metre at 30 pictures/s: a pixel in a velocity's difference is 0.3 m/s
  // late in the fall, so Em strays by that much kinetic energy and no more.
  EXPECT_LE(emHigh - emLow, 0.10 * (eppHigh - eppLow));

  // Regressi's reader finds the workbook's t, x and y, whatever its Windows' decimal mark.
  const QByteArray regressi = Contents(rw3);
  for (const char mark : {'.', ','}) {
    const std::optional<exporting::Rw3Read> read = exporting::ReadLikeRegressi(regressi, mark);
    ASSERT_TRUE(read) << mark;
    EXPECT_EQ(read->comment, videoName);
    ASSERT_GE(read->names.size(), 6u);
    EXPECT_EQ(read->names[0], "t");
    EXPECT_EQ(read->names[1], "x");
    EXPECT_EQ(read->names[2], "y");
    EXPECT_EQ(read->names[4], "Epp");
    ASSERT_EQ(read->rows.size(), n) << mark;
    for (std::size_t j = 0; j < n; ++j) {
      EXPECT_NEAR(read->rows[j][0], Number(*rows, "A", j + 3), 1e-12) << "row " << j;
      EXPECT_NEAR(read->rows[j][1], Number(*rows, "D", j + 3), 1e-12) << "row " << j;
      EXPECT_NEAR(read->rows[j][2], Number(*rows, "E", j + 3), 1e-12) << "row " << j;
    }
  }

  // The spreadsheet CSV: ";" between cells, decimal commas, the Python CSV's numbers.
  const QByteArray frenchBytes = Contents(spreadsheet);
  ASSERT_TRUE(frenchBytes.startsWith("\xEF\xBB\xBF"));
  const QString french = QString::fromUtf8(frenchBytes.mid(3));
  const QStringList frenchLines = french.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  const QStringList pythonLines =
      QString::fromUtf8(Contents(python)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(frenchLines.size(), qsizetype(n + 1));
  ASSERT_EQ(pythonLines.size(), qsizetype(n + 1));
  EXPECT_EQ(frenchLines[0], pythonLines[0]);
  EXPECT_EQ(frenchLines[0].split(';').value(4), "Position y (m)");
  for (qsizetype j = 1; j <= qsizetype(n); ++j) {
    EXPECT_FALSE(frenchLines[j].contains('.')) << frenchLines[j].toStdString();
    QString dotted = frenchLines[j];
    dotted.replace(',', '.');
    EXPECT_EQ(dotted.replace(QStringLiteral("#DIV/0!"), QStringLiteral("nan")), pythonLines[j]);
  }

  // numpy and pandas read the Python CSV's numbers as the workbook's.
  if (QString(MOBIREL_CSV_PYTHON).isEmpty())
    GTEST_SKIP() << "no python3 with numpy and pandas (python3-numpy, python3-pandas) to read it";
  QByteArray output;
  ASSERT_TRUE(
      testing::RunProcess(MOBIREL_CSV_PYTHON, {MOBIREL_CLASS_CSV_READER, python}, &output, 120000));
  const QJsonObject read = QJsonDocument::fromJson(output).object();
  EXPECT_EQ(read["columns"].toArray()[10].toString(), "Epp(J)");
  for (const char* reader : {"numpy", "pandas"}) {
    const QJsonArray table = read[reader].toArray();
    ASSERT_EQ(std::size_t(table.size()), n) << reader;
    for (std::size_t j = 0; j < n; ++j) {
      const QJsonArray row = table[qsizetype(j)].toArray();
      EXPECT_NEAR(row[0].toString().toDouble(), Number(*rows, "A", j + 3), 1e-12) << reader;
      EXPECT_NEAR(row[4].toString().toDouble(), Number(*rows, "E", j + 3), 1e-12) << reader;
    }
  }
}

// The x axis tilted by a press from the origin: the results are the y-up ones turned by
// the tilt's angle, and F1 says it.
TEST(ClassFrameWindow, ATiltedAxisGivesTheComponentsAlongIt) {
  Fall f;
  ASSERT_TRUE(Measure(f));
  MainWindow& form = f.user.form();
  const Trajectory fall = form.trajectory();
  form.FrameScrollBar()->setValue(fall.front().frame);
  const QPoint start = QPoint(fall.front().position.x, fall.front().position.y) - f.user.Origin();
  form.commands().frameMenu.placeOrigin->trigger();
  QTest::mouseClick(&f.user.view(), Qt::LeftButton, Qt::NoModifier, start);
  const ExportRequest upright = form.analyseWiring().CurrentRequest();
  form.commands().frameMenu.tiltXAxis->trigger();
  QTest::mouseClick(&f.user.view(), Qt::LeftButton, Qt::NoModifier, start + QPoint(87, -50));
  const ExportRequest tilted = form.analyseWiring().CurrentRequest();
  EXPECT_TRUE(f.user.dialogs.shown.empty());

  const results::Kinematics before =
      results::ComputeKinematics(upright.measurement, upright.inputs);
  const results::Kinematics after = results::ComputeKinematics(tilted.measurement, tilted.inputs);
  EXPECT_TRUE(after.note.contains(QStringLiteral("axe x incliné de 29,9°")))
      << after.note.toStdString();
  const double angle = std::atan2(50.0, 87.0);
  ASSERT_EQ(before.rows.size(), after.rows.size());
  ASSERT_GE(after.rows.size(), 30u);
  for (std::size_t i = 0; i < after.rows.size(); ++i) {
    const results::KinematicsRow& u = before.rows[i];
    const results::KinematicsRow& t = after.rows[i];
    EXPECT_NEAR(t.xMetres, u.xMetres * std::cos(angle) + u.yMetres * std::sin(angle), 1e-9);
    EXPECT_NEAR(t.yMetres, -u.xMetres * std::sin(angle) + u.yMetres * std::cos(angle), 1e-9);
    EXPECT_EQ(t.x, u.x);
    EXPECT_EQ(t.y, u.y);
  }
}

}  // namespace
}  // namespace mobirel
