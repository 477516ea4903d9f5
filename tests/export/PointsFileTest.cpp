// Several points as their readers see them: the workbook's sheets as LibreOffice computes
// them, and the CSV as Python's csv module reads it, in the locale the test runs in.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <cmath>
#include <fstream>

#include "export/AllPointsSheet.h"
#include "export/PngImage.h"
#include "export/PointsCsv.h"
#include "export/RecordingLauncher.h"
#include "export/WorkbookExport.h"
#include "export/XlsxSpreadsheet.h"
#include "results/MotionFit.h"
#include "results/PointsResults.h"
#include "support/WorkbookReadBack.h"

namespace mobirel::exporting {
namespace {

// 25 frames/s, 200 px a metre. Point 1 falls from frame 2 on; point 2 glides from frame 0,
// lost in frame 5 and put right by hand in frame 7.
Measurement FallAndGlide() {
  // Indexing points[0] right after construction relies on a fresh Measurement already holding one
  // point; the second has to be appended.
  Measurement measurement;
  measurement.timing.frameRate = 25.0;
  // The two scale ends lie 200 px apart. With the distance of 1 given to the export, that is 200
  // px a metre, the divisor behind every expected metre below.
  measurement.scale = {{0, 0}, {200, 0}};
  for (int frame = 2; frame < 14; ++frame) {
    // Time restarts at frame 2, where the fall begins. At 980 px/s² for the t² term, frame 13 has
    // t = 0.44 and y = 100 + 189.7, rounded to 290. The rounding to whole pixels is why the fitted
    // acceleration can only be near 9.8.
    const double t = (frame - 2) / 25.0;
    measurement.points[0].trajectory.push_back(
        {{300, static_cast<std::int16_t>(std::lround(100 + 980 * t * t))},
         static_cast<std::int16_t>(frame)});
  }
  Trajectory glide;
  // Frames 0 to 11 without frame 5 leave 11 positions. x follows the frame number, not the count
  // of positions, so the gap keeps the speed constant: frame 4 is at 98 and frame 6 at 122.
  for (int frame = 0; frame < 12; ++frame) {
    if (frame == 5)
      continue;
    glide.push_back({{static_cast<std::int16_t>(50 + 12 * frame), 400},
                     static_cast<std::int16_t>(frame),
                     false,
                     frame == 7});
  }
  measurement.points.push_back({glide});
  return measurement;
}

// Reads a cell by an address of one column letter and a row number from 1: "J9" is index 8 of the
// rows and field 9 of that row. A row outside the sheet or a column past the end of its line gives
// an empty string, so an absent cell and an empty one look the same to callers.
QString Cell(const std::vector<QStringList>& rows, const QString& address) {
  const int row = address.mid(1).toInt();
  const int column = address[0].unicode() - 'A';
  if (row < 1 || static_cast<std::size_t>(row) > rows.size())
    return {};
  return rows[static_cast<std::size_t>(row - 1)].value(column);
}

QString Address(char column, int row) {
  return QLatin1Char(column) + QString::number(row);
}

// The tolerance is relative above 1 and absolute below it, so values near zero are not held to an
// impossible precision: 300 may be off by 3e-7, 0.04 by 1e-9.
void ExpectNumber(const std::vector<QStringList>& rows, const QString& address, double expected) {
  const QString shown = Cell(rows, address);
  EXPECT_NEAR(testing::CalcNumber(shown), expected, 1e-9 * std::max(1.0, std::fabs(expected)))
      << address.toStdString() << " shows " << shown.toStdString();
}

// A computed quantity may be absent or hold something other than a number. Both give nullopt, and
// the caller then leaves that cell unchecked.
std::optional<double> Value(const std::optional<results::Computed>& number) {
  if (!number || !std::holds_alternative<double>(*number))
    return std::nullopt;
  return std::get<double>(*number);
}

TEST(PointsFile, LibreOfficeReadsEveryPointsSheetAndTheSheetOfAllPoints) {
  if (testing::SofficeProgram().isEmpty())
    GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const Measurement measurement = FallAndGlide();
  // This launcher is given no installed program, so the workbook is written but not opened.
  // NotOpened is therefore the expected status, and result.file still names a file to read back.
  RecordingLauncher launcher;
  XlsxApplicationFactory factory(dir.path(), launcher);
  // The trajectory picture goes on every point's sheet.
  const QByteArray png = EncodePng(40, 30, std::vector<PixelValue>(40 * 30, 0x00ff8000u));
  const ExportResult result = ExportWorkbook(measurement, {"1", 1.0, QLocale::c()}, factory, png);
  ASSERT_EQ(result.status, ExportStatus::NotOpened);
  EXPECT_EQ(testing::SheetNames(result.file),
            QStringList({kSheetName, "Point 2", "Tous les points"}));

  const std::optional<QMap<QString, std::vector<QStringList>>> sheets =
      testing::CalcReadBackSheets(result.file, dir.filePath("calc"));
  ASSERT_TRUE(sheets.has_value()) << "LibreOffice wrote no CSV";
  ASSERT_EQ(sheets->size(), 3);
  // The expected values come from the program's own computation with the same distance as the
  // export, so Calc's evaluation of the formulas is compared with an independent calculation.
  const std::vector<results::Kinematics> points =
      results::ComputePointsKinematics(measurement, {"1", 1.0, {}});

  // Each point's sheet: its positions and what Calc computes from its formulas.
  for (int point = 0; point < 2; ++point) {
    const QString name = point == 0 ? kSheetName : PointSheetName(2);
    SCOPED_TRACE(name.toStdString());
    const std::vector<QStringList>& rows = (*sheets)[name];
    EXPECT_EQ(Cell(rows, "A1"), results::kTitleText);
    EXPECT_EQ(Cell(rows, "E2"), "Position y (m)");
    for (const results::KinematicsRow& row : points[static_cast<std::size_t>(point)].rows) {
      // Rows follow the positions found, not the frame numbers, so the sheet row is looked up from
      // the result row. Counting frames would drift by one after a lost frame.
      const int r = SheetRowOf(points[static_cast<std::size_t>(point)], row);
      ExpectNumber(rows, Address('A', r), row.time);
      ExpectNumber(rows, Address('B', r), row.x);
      ExpectNumber(rows, Address('E', r), row.yMetres);
      if (const std::optional<double> vx = Value(row.vx))
        ExpectNumber(rows, Address('F', r), *vx);
      if (const std::optional<double> ay = Value(row.ay))
        ExpectNumber(rows, Address('I', r), *ay);
      EXPECT_EQ(Cell(rows, Address('J', r)), row.corrected ? results::kCorrectedText : QString());
    }
    // O21 has to equal the number of positions found: frames 2 to 13 make 12, and frames 0 to 11
    // less frame 5 make 11.
    ExpectNumber(rows, "O21", point == 0 ? 12 : 11);
  }
  const std::vector<QStringList>& second = (*sheets)["Point 2"];
  EXPECT_EQ(Cell(second, "F1"), "1 points corrigés");
  EXPECT_EQ(Cell(second, "J2"), "Remarque");
  // Data begins in row 3, and the frames found are 0, 1, 2, 3, 4, 6 and 7, so frame 7 lands in row
  // 3 + 6 = 9.
  EXPECT_EQ(Cell(second, "J9"), "corrigé") << "frame 7, the seventh row found";
  ExpectNumber(second, "F4", 12 * 25 / 200.0);  // gliding 12 px a frame
  ExpectNumber(second, "A8", 0.24);             // frame 6, after the lost frame 5
  // Point 1, falling from frame 2: its times count from point 2's first frame, and Calc's
  // own least squares find the program's 2a, about 2 · 980 px/s² at 200 px/m.
  const std::vector<QStringList>& first = (*sheets)[kSheetName];
  // Frame 2 over 25 frames/s is 0.08 s. Were each point timed from its own first frame, this cell
  // would hold 0.
  ExpectNumber(first, "A3", 0.08);
  const std::optional<results::ParabolaFit> fall = results::FitMotion(points[0]).vertical;
  ASSERT_TRUE(fall.has_value());
  // Two bounds serve two purposes: the tight one compares Calc's fit with the program's on the
  // same rounded positions, the loose one compares that fit with the true 9.8 m/s², which the
  // pixel rounding blurs.
  EXPECT_NEAR(testing::CalcNumber(Cell(first, "O31")), 2 * fall->a, 1e-6);
  EXPECT_NEAR(2 * fall->a, 9.8, 0.2);
  EXPECT_TRUE(Cell(first, "F1").isEmpty());

  const std::vector<QStringList>& all = (*sheets)[kAllPointsSheetName];
  EXPECT_EQ(all[0].value(0), results::kTitleText);
  EXPECT_EQ(all[1].mid(0, 5), QStringList({"Temps(s)", "P1 Position x(m)", "P1 Position y (m)",
                                           "P2 Position x(m)", "P2 Position y (m)"}));
  // There is one line for each frame in which at least one point was found. Frame 5 keeps its line
  // because point 1 was seen there, and point 1 alone fills frames 12 and 13.
  const std::vector<results::PointsLine> lines = results::PointsLines(points);
  ASSERT_EQ(lines.size(), 14u) << "frames 0 to 13";
  ASSERT_GE(all.size(), 2 + lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    const int r = static_cast<int>(i) + 3;
    ExpectNumber(all, Address('A', r), lines[i].frame / 25.0);
    for (int point = 0; point < 2; ++point) {
      const results::KinematicsRow* row = lines[i].rows[static_cast<std::size_t>(point)];
      // Each point takes two columns after the time: point 0 has B and C, point 1 has D and E. A
      // null row pointer means the point was not found in that frame, and both its cells must then
      // be empty rather than zero.
      const char x = static_cast<char>('B' + 2 * point);
      const char y = static_cast<char>(x + 1);
      if (row) {
        ExpectNumber(all, Address(x, r), row->xMetres);
        ExpectNumber(all, Address(y, r), row->yMetres);
      } else {
        EXPECT_TRUE(Cell(all, Address(x, r)).isEmpty());
        EXPECT_TRUE(Cell(all, Address(y, r)).isEmpty());
      }
    }
  }
  EXPECT_TRUE(Cell(all, "B3").isEmpty()) << "point 1 not yet found in frame 0";
  EXPECT_TRUE(Cell(all, "D8").isEmpty()) << "point 2 lost in frame 5";

  // Every number of the further sheets stored in the file format's own form.
  for (const QString& name : {PointSheetName(2), kAllPointsSheetName}) {
    const std::optional<QMap<QString, testing::StoredNumber>> numbers =
        testing::StoredNumbers(result.file, name);
    ASSERT_TRUE(numbers.has_value()) << name.toStdString();
    // Without this check a sheet with no stored numbers would pass, since the loop below would
    // have nothing to examine.
    EXPECT_FALSE(numbers->isEmpty());
    for (auto number = numbers->cbegin(); number != numbers->cend(); ++number)
      EXPECT_TRUE(testing::IsFileFormNumber(number->text)) << number.key().toStdString();
  }
}

// The chart of every point reads each point's own columns of that sheet.
TEST(PointsFile, ChartsEachPointAgainstItsOwnColumnsOfTheSheetOfAllPoints) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  RecordingLauncher launcher;
  XlsxApplicationFactory factory(dir.path(), launcher);
  const ExportResult result = ExportWorkbook(FallAndGlide(), {}, factory);
  ASSERT_EQ(result.status, ExportStatus::NotOpened);
  // The script opens the workbook as a zip archive and looks only at chart parts that mention the
  // sheet of all points. It prints whether an axis runs from maximum to minimum, then the cell
  // references in document order, then the series titles written as literal text.
  const QString reader = QStringLiteral(
      "import sys, zipfile, re\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "for n in sorted(z.namelist()):\n"
      "    if re.fullmatch(r'xl/charts/chart\\d+\\.xml', n):\n"
      "        x = z.read(n).decode()\n"
      "        if 'Tous les points' in x:\n"
      "            print('reversed' if '<c:orientation val=\"maxMin\"/>' in x else 'upright')\n"
      "            for f in re.findall(r'<c:f>(.*?)</c:f>', x): print(f)\n"
      "            for v in re.findall(r'<c:tx><c:v>(.*?)</c:v>', x): print(v)\n");
  QByteArray output;
  ASSERT_TRUE(
      testing::RunProcess(QStringLiteral("python3"), {"-c", reader, result.file}, &output, 60000));
  const QStringList lines = QString::fromUtf8(output).split('\n', Qt::SkipEmptyParts);
  // Fourteen lines starting in row 3 end in row 16. The references alternate x and y for each
  // point, so a series that borrowed the other's x column would show up here.
  EXPECT_EQ(lines, QStringList({"reversed", "'Tous les points'!$B$3:$B$16",
                                "'Tous les points'!$C$3:$C$16", "'Tous les points'!$D$3:$D$16",
                                "'Tous les points'!$E$3:$E$16", "Point 1", "Point 2"}))
      << lines.join('\n').toStdString();
}

TEST(PointsFile, PythonsCsvModuleReadsThePointsSideBySide) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::vector<results::Kinematics> points =
      results::ComputePointsKinematics(FallAndGlide(), {});
  const QString path = dir.filePath("points.csv");
  {
    // The inner scope closes the stream, and so flushes it, before Python opens the file. Binary
    // mode keeps the line endings exactly as the writer produced them, and newline='' in the
    // script passes them unchanged to the csv module.
    std::ofstream out(QFile::encodeName(path).toStdString(), std::ios::binary);
    ASSERT_TRUE(WritePointsCsv(out, points));
  }
  const QString reader = QStringLiteral(
      "import csv, json, sys\n"
      "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
      "    print(json.dumps(list(csv.reader(f, strict=True))))\n");
  QByteArray output;
  ASSERT_TRUE(testing::RunProcess(QStringLiteral("python3"), {"-c", reader, path}, &output, 60000));
  const QJsonArray rows = QJsonDocument::fromJson(output).array();
  const std::vector<results::PointsLine> lines = results::PointsLines(points);
  ASSERT_EQ(rows.size(), static_cast<qsizetype>(1 + lines.size()));
  QStringList header;
  for (const QJsonValue& field : rows[0].toArray())
    header << field.toString();
  // The first point's headings carry no prefix, as when it is alone; only the further point's
  // begin with its number.
  EXPECT_EQ(header,
            QStringList({"Temps(s)", "Position x(pixels)", "Position y (pixels)", "Position x(m)",
                         "Position y (m)", "P2 Position x(pixels)", "P2 Position y (pixels)",
                         "P2 Position x(m)", "P2 Position y (m)"}));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    const QJsonArray row = rows[static_cast<qsizetype>(i + 1)].toArray();
    ASSERT_EQ(row.size(), 9);
    EXPECT_NEAR(row[0].toString().toDouble(), lines[i].frame / 25.0, 1e-12);
    for (int point = 0; point < 2; ++point) {
      const results::KinematicsRow* found = lines[i].rows[static_cast<std::size_t>(point)];
      // Each point owns four consecutive fields after the time, starting at 1 and 5. When a point
      // was not found, its four fields stay present but empty, which keeps every record at nine
      // fields.
      const qsizetype at = 1 + 4 * point;
      if (!found) {
        for (qsizetype k = at; k < at + 4; ++k)
          EXPECT_TRUE(row[k].toString().isEmpty());
        continue;
      }
      // Pixel positions are whole numbers and must match exactly; metres pass through decimal text
      // and back, so they get a small tolerance.
      EXPECT_EQ(row[at].toString().toInt(), found->x);
      EXPECT_EQ(row[at + 1].toString().toInt(), found->y);
      EXPECT_NEAR(row[at + 2].toString().toDouble(), found->xMetres, 1e-12);
      EXPECT_NEAR(row[at + 3].toString().toDouble(), found->yMetres, 1e-12);
    }
  }
}

}  // namespace
}  // namespace mobirel::exporting
