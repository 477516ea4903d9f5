// The kept .xlsx file: what a reader finds in it, and what LibreOffice computes from it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <limits>
#include <utility>

#include "export/PngImage.h"
#include "export/RecordingLauncher.h"
#include "export/WorkbookExport.h"
#include "export/XlsxSpreadsheet.h"
#include "results/MotionFit.h"
#include "support/WorkbookReadBack.h"

namespace mobirel::exporting {
namespace {

// A throw of a ball seen at 25 frames/s, 3 pixels per centimetre, frames 9 and 15 lost.
Measurement Throw(double frameRate = 25.0) {
  Measurement measurement;
  measurement.timing.frameRate = frameRate;
  measurement.timing.frameRateForced = true;
  measurement.scale = {{0, 0}, {300, 0}};
  for (int frame = 0; frame < 30; ++frame) {
    if (frame == 9 || frame == 15)
      continue;
    const double t = frame / 25.0;
    const PixelPoint position = {
        static_cast<std::int16_t>(100 + 7 * frame),
        static_cast<std::int16_t>(std::lround(600 - 400 * t + 490 * t * t))};
    measurement.points[0].trajectory.push_back({position, static_cast<std::int16_t>(frame)});
  }
  return measurement;
}

// The same throw from a video whose pictures come unevenly, each at its own time: every
// third one 8 ms late, every fifth 6 ms early.
Measurement VariableRateThrow() {
  Measurement measurement = Throw();
  measurement.timing.frameRateForced = false;
  measurement.timing.variableRate = true;
  for (int position = 0; position < 30; ++position)
    measurement.timing.positionTimes.push_back(position / 25.0 + (position % 3 == 2 ? 0.008 : 0.0) -
                                               (position % 5 == 4 ? 0.006 : 0.0));
  return measurement;
}

struct Written {
  ExportResult result;
  std::vector<RecordingLauncher::Start> starts;
};

Written Export(const Measurement& measurement, const QString& folder, bool calcInstalled = false) {
  RecordingLauncher launcher;
  if (calcInstalled)
    launcher.installed = {{"soffice", "/o/soffice"}};
  XlsxApplicationFactory factory(folder, launcher);
  const ExportResult result = ExportWorkbook(measurement, {"1", 1.0, QLocale::c()}, factory);
  return {result, launcher.starts};
}

struct DumpedCell {
  QString kind;
  QString content;
  QString stored;
};

// Reads the file back through openpyxl: cells by address, and "chart" -> anchors, as
// well as "format" -> "O21 0" (address and number format), "width" -> "A 9.71" and
// "freeze" -> the first cell that scrolls.
QMap<QString, QStringList> Dump(const QString& file, QMap<QString, DumpedCell>& cells) {
  QByteArray output;
  EXPECT_TRUE(testing::RunProcess(
      MOBIREL_XLSX_PYTHON, {MOBIREL_EXPORT_TEST_DIR "/dump_workbook.py", file}, &output, 60000));
  QMap<QString, QStringList> charts;
  for (const QString& line : QString::fromUtf8(output).split('\n', Qt::SkipEmptyParts)) {
    const QStringList fields = line.split('\t');
    if (fields[0] == "chart")
      charts["chart"] << fields[1];
    else if (fields[0] == "format" || fields[0] == "width" || fields[0] == "freeze")
      charts[fields[0]] << fields.mid(1).join(' ');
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
  const Written written = Export(Throw(), dir.path());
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
  QStringList anchors = charts.value("chart");
  anchors.sort();
  EXPECT_EQ(anchors, QStringList({"K3", "S3"}));
}

// The model block as a reader finds it: formulas with their results, each number with
// a fixed number of decimals; the header row kept in view, the headers' columns widened.
TEST(XlsxFile, StoresTheModelBlockReadableWithTheHeadersInView) {
  if (QString(MOBIREL_XLSX_PYTHON).isEmpty())
    GTEST_SKIP() << "no python3 with openpyxl (Debian package python3-openpyxl) to read the file";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const Written written = Export(Throw(), dir.path());
  ASSERT_EQ(written.result.status, ExportStatus::NotOpened);
  QMap<QString, DumpedCell> cells;
  const QMap<QString, QStringList> extras = Dump(written.result.file, cells);

  EXPECT_EQ(cells["K31"].content, QStringLiteral("Accélération verticale 2a (m/s²)"));
  EXPECT_EQ(cells["O31"].kind, "f");
  EXPECT_EQ(cells["O31"].content, "=2*INDEX(LINEST(E3:E30,A3:A30^{1,2}),1,1)");
  // 2a = 2 · 490 px/s² at 300 px/m, the pixels rounded.
  EXPECT_NEAR(cells["O31"].stored.toDouble(), 980 / 300.0, 0.05);
  EXPECT_GT(cells["P31"].stored.toDouble(), 0.0);
  EXPECT_EQ(cells["O21"].stored, "28");
  EXPECT_NEAR(cells["O22"].stored.toDouble(), 29 / 25.0, 1e-12);

  const QStringList formats = extras.value("format");
  for (const char* format : {"O21 0", "O22 0.000", "O25 0.000", "P25 0.0000", "O26 0.00",
                             "O31 0.000", "P31 0.0000", "O32 0.00"})
    EXPECT_TRUE(formats.contains(format)) << format;
  EXPECT_EQ(extras.value("freeze"), QStringList{"A3"});
  QStringList widened;
  for (const QString& width : extras.value("width"))
    widened << width.section(' ', 0, 0);
  EXPECT_EQ(widened, QStringList({"A", "B", "C", "D", "E", "F", "G", "H", "I", "O", "P"}));
}

// Every number the file stores, whatever the process locale: the xlsx form, with a dot.
TEST(XlsxFile, StoresEveryNumberInTheFileFormatsOwnForm) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const Written written = Export(Throw(), dir.path());
  ASSERT_EQ(written.result.status, ExportStatus::NotOpened);
  const std::optional<QMap<QString, testing::StoredNumber>> numbers =
      testing::StoredNumbers(written.result.file);
  ASSERT_TRUE(numbers.has_value());
  // Data, velocities, accelerations, and the model block's twelve results.
  ASSERT_EQ(numbers->size(), 28 * 5 + 2 * 26 + 2 * 24 + 12);
  for (auto number = numbers->cbegin(); number != numbers->cend(); ++number)
    EXPECT_TRUE(testing::IsFileFormNumber(number->text))
        << number.key().toStdString() << " holds " << number->text.toStdString();
  EXPECT_EQ(numbers->value("A4").text, "0.04");
  EXPECT_EQ(numbers->value("D3").text.left(6), "0.3333");
}

TEST(XlsxFile, LibreOfficeReadsTheStoredNumbersAndRecalculatesTheStoredResults) {
  if (QString(MOBIREL_XLSX_PYTHON).isEmpty())
    GTEST_SKIP() << "no python3 with openpyxl (Debian package python3-openpyxl) to read the file";
  if (testing::SofficeProgram().isEmpty())
    GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The second file has times that are all 0, so every formula shows #DIV/0!; the third
  // has the uneven times of a variable-rate video.
  const QString moving = Export(Throw(), dir.path()).result.file;
  const QString stopped =
      Export(Throw(std::numeric_limits<double>::infinity()), dir.path()).result.file;
  const QString uneven = Export(VariableRateThrow(), dir.path()).result.file;
  ASSERT_FALSE(moving.isEmpty());
  ASSERT_FALSE(stopped.isEmpty());
  ASSERT_FALSE(uneven.isEmpty());

  // Besides the velocities and accelerations, the model block's formulas: all twelve for
  // the throws; for the stopped one, whose times allow no fit, the count and the span.
  const std::pair<QString, int> files[] = {{moving, 2 * 26 + 2 * 24 + 12},
                                           {stopped, 2 * 26 + 2 * 24 + 2},
                                           {uneven, 2 * 26 + 2 * 24 + 12}};
  for (const auto& [file, expectedFormulas] : files) {
    SCOPED_TRACE(file.toStdString());
    const std::optional<std::vector<QStringList>> rows =
        testing::CalcReadBack(file, dir.filePath(QFileInfo(file).completeBaseName()));
    ASSERT_TRUE(rows.has_value()) << "LibreOffice wrote no CSV";
    const auto shown = [&rows](const QString& address) -> QString {
      const int row = address.mid(1).toInt();
      const int column = address[0].unicode() - 'A';
      if (static_cast<std::size_t>(row - 1) >= rows->size() ||
          column >= (*rows)[static_cast<std::size_t>(row - 1)].size())
        return QStringLiteral("(empty)");
      return (*rows)[static_cast<std::size_t>(row - 1)][column];
    };

    // Number cells: what Calc reads is what the program meant (0.04 s, not 0 or 4).
    const std::optional<QMap<QString, testing::StoredNumber>> numbers =
        testing::StoredNumbers(file);
    ASSERT_TRUE(numbers.has_value());
    int plain = 0;
    for (auto number = numbers->cbegin(); number != numbers->cend(); ++number) {
      if (number->formula)
        continue;
      ++plain;
      const double meant = number->text.toDouble();
      EXPECT_NEAR(testing::CalcNumber(shown(number.key())), meant,
                  1e-12 * std::max(1.0, std::fabs(meant)))
          << number.key().toStdString();
    }
    EXPECT_EQ(plain, 28 * 5);

    QMap<QString, DumpedCell> cells;
    Dump(file, cells);
    int formulas = 0;
    for (auto cell = cells.cbegin(); cell != cells.cend(); ++cell) {
      if (cell->kind != "f")
        continue;
      ++formulas;
      const QString recalculated = shown(cell.key());
      bool isNumber = false;
      const double stored = cell->stored.toDouble(&isNumber);
      if (isNumber)
        EXPECT_NEAR(testing::CalcNumber(recalculated), stored,
                    1e-9 * std::max(1.0, std::fabs(stored)))
            << cell.key().toStdString();
      else  // French Calc spaces its error names typographically: "#DIV/0 !"
        EXPECT_EQ(QString(recalculated).remove(QRegularExpression(QStringLiteral("\\s"))),
                  cell->stored)
            << cell.key().toStdString();
    }
    EXPECT_EQ(formulas, expectedFormulas);
    if (file == moving) {
      // Calc's own least squares: 2a = 2 · 490 px/s² at 300 px/m, the pixels rounded.
      EXPECT_NEAR(testing::CalcNumber(shown("O31")), 980 / 300.0, 0.05);
      EXPECT_EQ(testing::CalcNumber(shown("O21")), 28);
    }
    if (file == uneven) {
      // The picture times as written: position 2 came 8 ms late, 4 came 6 ms early.
      EXPECT_NEAR(testing::CalcNumber(shown("A5")), 0.088, 1e-12);
      EXPECT_NEAR(testing::CalcNumber(shown("A7")), 0.154, 1e-12);
      EXPECT_EQ(shown("F1"), QStringLiteral("Cadence variable : les temps sont ceux de la vidéo."));
    }
  }
}

// An 800 x 60 picture, wider than the sheet shows it: a gradient so that every pixel counts.
QByteArray WidePicture() {
  std::vector<PixelValue> pixels;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 800; ++x)
      pixels.push_back(static_cast<PixelValue>(x % 256) | static_cast<PixelValue>(y * 4) << 8 |
                       0x00400000u);
  return EncodePng(800, 60, pixels);
}

TEST(XlsxFile, CarriesTheTrajectoryPictureAtK35ShrunkToTheSheetsWidthAndCalcOpensIt) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QByteArray png = WidePicture();
  ASSERT_FALSE(png.isEmpty());
  RecordingLauncher launcher;
  XlsxApplicationFactory factory(dir.path(), launcher);
  const ExportResult result = ExportWorkbook(Throw(), {"1", 1.0, QLocale::c()}, factory, png);
  ASSERT_EQ(result.status, ExportStatus::NotOpened);

  // The zip's picture and the drawing's anchors, read with Python's zipfile.
  const QString reader = QStringLiteral(
      "import sys, zipfile, re\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "for n in z.namelist():\n"
      "    if n.startswith('xl/media/'): print('media', n, z.read(n).hex())\n"
      "d = z.read('xl/drawings/drawing1.xml').decode()\n"
      "for a in re.findall(r'<xdr:twoCellAnchor.*?</xdr:twoCellAnchor>', d, re.S):\n"
      "    col = re.search(r'<xdr:from><xdr:col>(\\d+)</xdr:col>.*?<xdr:row>(\\d+)</xdr:row>', a, "
      "re.S)\n"
      "    ext = re.search(r'<a:ext cx=\"(\\d+)\" cy=\"(\\d+)\"', a)\n"
      "    kind = 'pic' if '<xdr:pic>' in a else 'other'\n"
      "    print(kind, col.group(1), col.group(2), ext.group(1) if ext else '', ext.group(2) if "
      "ext else '')\n");
  QByteArray output;
  ASSERT_TRUE(
      testing::RunProcess(QStringLiteral("python3"), {"-c", reader, result.file}, &output, 60000));
  QStringList media;
  QStringList pictures;
  for (const QString& line : QString::fromUtf8(output).split('\n', Qt::SkipEmptyParts)) {
    const QStringList fields = line.split(' ');
    if (fields[0] == "media") {
      media << fields[1];
      EXPECT_EQ(QByteArray::fromHex(fields[2].toLatin1()), png) << "the picture is not as handed";
    } else if (fields[0] == "pic") {
      pictures << fields.mid(1).join(' ');
    }
  }
  ASSERT_EQ(media.size(), 1);
  EXPECT_TRUE(media[0].endsWith(QStringLiteral(".png")));
  // Column K (10), row 35 (34), 640 x 48 pixels of 9525 EMU.
  EXPECT_EQ(pictures, QStringList{QStringLiteral("10 34 6096000 457200")});

  if (testing::SofficeProgram().isEmpty())
    GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  const std::optional<std::vector<QStringList>> rows =
      testing::CalcReadBack(result.file, dir.filePath(QStringLiteral("calc")));
  ASSERT_TRUE(rows.has_value()) << "LibreOffice could not open the workbook with its picture";
  ASSERT_FALSE(rows->empty());
  EXPECT_EQ(rows->front().value(0), results::kTitleText);
}

// A doubtful position shows as LibreOffice reads the file: "Remarque" over column J,
// "douteux" on its row, the count in F1 after the other notes; no column J without one.
TEST(XlsxFile, LibreOfficeReadsTheRemarksOfDoubtfulPositions) {
  if (testing::SofficeProgram().isEmpty())
    GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Measurement measurement = Throw();
  measurement.points[0].trajectory[4].doubtful = true;
  measurement.points[0].trajectory[20].doubtful = true;
  const Written written = Export(measurement, dir.filePath(QStringLiteral("doubtful")));
  const std::optional<std::vector<QStringList>> rows =
      testing::CalcReadBack(written.result.file, dir.filePath(QStringLiteral("calc-doubtful")));
  ASSERT_TRUE(rows.has_value());
  ASSERT_GE(rows->size(), 2 + measurement.points[0].trajectory.size());
  EXPECT_EQ((*rows)[0].value(5), results::kFrameRateNoteText + QStringLiteral(" 2 points douteux"));
  EXPECT_EQ((*rows)[1].value(9), QStringLiteral("Remarque"));
  for (std::size_t i = 0; i < measurement.points[0].trajectory.size(); ++i)
    EXPECT_EQ((*rows)[2 + i].value(9),
              measurement.points[0].trajectory[i].doubtful ? QStringLiteral("douteux") : QString())
        << "entry " << i;

  const Written plain = Export(Throw(), dir.filePath(QStringLiteral("plain")));
  const std::optional<std::vector<QStringList>> plainRows =
      testing::CalcReadBack(plain.result.file, dir.filePath(QStringLiteral("calc-plain")));
  ASSERT_TRUE(plainRows.has_value());
  EXPECT_EQ((*plainRows)[0].value(5), results::kFrameRateNoteText);
  for (const QStringList& row : *plainRows)
    EXPECT_TRUE(row.value(9).isEmpty());
}

// A ball bouncing on the floor at 25 frames/s and 300 px/m, its centres measured to the
// hundredth of a pixel; lost on frames 9 and 15 of the 30 analysed, in a file cut short at
// frame 30.
Measurement Bounce() {
  Measurement measurement;
  measurement.timing.frameRate = 25.0;
  measurement.scale = {{0, 0}, {300, 0}};
  for (int frame = 0; frame < 30; ++frame) {
    if (frame == 9 || frame == 15)
      continue;
    const double t = frame / 25.0;
    // Falls from y = 300 to the floor at y = 700 in 0.4 s, then back up at 0.7 of its speed.
    const double y =
        t < 0.4 ? 300 + 2500 * t * t : 700 - 0.7 * 2000 * (t - 0.4) + 2500 * (t - 0.4) * (t - 0.4);
    const FinePoint centre = {std::round((100 + 7.3 * frame) * 100) / 100,
                              std::round(y * 100) / 100};
    measurement.points[0].trajectory.push_back({{static_cast<std::int16_t>(std::lround(centre.x)),
                                                 static_cast<std::int16_t>(std::lround(centre.y))},
                                                static_cast<std::int16_t>(frame),
                                                false,
                                                false,
                                                centre});
  }
  measurement.analysed = FrameRange{0, 29};
  measurement.videoEndsAt = 30;
  return measurement;
}

// What a teacher sees of a bounce fitted by one parabola, as LibreOffice reads the file in
// the desktop's locale: the centres with their decimals, the residuals recalculated far
// beyond 3 px with the note under the model, and F1 telling the missing pictures and the
// cut file.
TEST(XlsxFile, LibreOfficeReadsTheCentresTheMisfitOfABounceAndTheMissingPictures) {
  if (testing::SofficeProgram().isEmpty())
    GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const Measurement bounce = Bounce();
  const Written written = Export(bounce, dir.filePath(QStringLiteral("bounce")));
  const std::optional<std::vector<QStringList>> rows =
      testing::CalcReadBack(written.result.file, dir.filePath(QStringLiteral("calc-bounce")));
  ASSERT_TRUE(rows.has_value());
  ASSERT_GE(rows->size(), 34u);
  for (std::size_t i = 0; i < bounce.points[0].trajectory.size(); ++i) {
    EXPECT_EQ(testing::CalcNumber((*rows)[2 + i].value(1)),
              bounce.points[0].trajectory[i].centre->x);
    EXPECT_EQ(testing::CalcNumber((*rows)[2 + i].value(2)),
              bounce.points[0].trajectory[i].centre->y);
  }
  EXPECT_EQ((*rows)[0].value(5),
            QStringLiteral("La vidéo s'arrête à l'image 30 : le fichier est incomplet. "
                           "2 images sans le point."));
  const std::optional<double> xResidual =
      testing::ModelValue(*rows, QStringLiteral("Écart-type des résidus de x"));
  const std::optional<double> yResidual =
      testing::ModelValue(*rows, QStringLiteral("Écart-type des résidus de y"));
  ASSERT_TRUE(xResidual && yResidual);
  // x is a line to the hundredth of a pixel; y is two flights.
  EXPECT_LT(*xResidual, 0.01);
  EXPECT_GT(*yResidual, 3.0);
  const results::MotionModel model =
      results::FitMotion(results::ComputeKinematics(bounce, {"1", 1.0, QLocale::c()}));
  EXPECT_NEAR(*yResidual, *model.verticalResidualPixels, 1e-9 * *yResidual);
  EXPECT_EQ((*rows)[33].value(10), QStringLiteral("Le modèle ne décrit pas ce mouvement : "
                                                  "choisissez les images d'un seul vol."));

  // One flight of the same ball: no note.
  Measurement flight = bounce;
  flight.points[0].trajectory.resize(9);
  flight.analysed = FrameRange{0, 8};
  flight.videoEndsAt.reset();
  const Written one = Export(flight, dir.filePath(QStringLiteral("flight")));
  const std::optional<std::vector<QStringList>> flightRows =
      testing::CalcReadBack(one.result.file, dir.filePath(QStringLiteral("calc-flight")));
  ASSERT_TRUE(flightRows.has_value());
  EXPECT_LT(testing::ModelValue(*flightRows, QStringLiteral("Écart-type des résidus de y"))
                .value_or(99.0),
            0.01);
  EXPECT_TRUE(flightRows->size() < 34 || (*flightRows)[33].value(10).isEmpty());
  EXPECT_TRUE((*flightRows)[0].value(5).isEmpty());
}

}  // namespace
}  // namespace mobirel::exporting
