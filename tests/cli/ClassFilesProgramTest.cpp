// The batch tool writing what a class goes on with after the measurement: the metre
// columns in the class's frame of reference (--origin, --y-up, --x-axis), each point's
// energies (--mass), Regressi's file (.rw3) and the CSV a French spreadsheet or Python
// reads (--csv fr, --csv python). Free falls filmed two ways: the drawn sample AVI and two
// balls filmed as a phone films them (H.264 in MP4), one falling, one gliding; and, for
// the energy, a ball thrown in 1080p at 60 pictures/s. Every file is read back by its
// reader: the CSV by an RFC 4180 parser, numpy and pandas, the workbook by LibreOffice,
// the Regressi file as Regressi's own reader reads it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/RealFootage.h"
#include "support/WorkbookReadBack.h"
#include "tests/cli/ProgramRun.h"
#include "tests/export/RegressiReader.h"

namespace mobirel::testing {
namespace {

constexpr double kG = 9.81;
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

QString Point(QPoint p) {
  return QString::number(p.x()) + "," + QString::number(p.y());
}

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A CSV as its header texts and its rows of numbers, NaN where a cell is empty.
struct Table {
  QStringList headers;
  std::vector<std::vector<double>> rows;

  // The column headed `header`; fails the test when there is none.
  int Column(const QString& header) const {
    const int column = static_cast<int>(headers.indexOf(header));
    EXPECT_GE(column, 0) << "no column " << header.toStdString() << " in "
                         << headers.join('|').toStdString();
    return column;
  }
  double At(std::size_t row, const QString& header) const {
    const int column = Column(header);
    return column < 0 || row >= rows.size() ? kNan : rows[row][std::size_t(column)];
  }
  std::vector<double> Values(const QString& header) const {
    std::vector<double> values;
    for (std::size_t row = 0; row < rows.size(); ++row)
      values.push_back(At(row, header));
    return values;
  }
};

// The RFC 4180 CSV the tool writes without --csv, as a CSV parser reads it.
Table ReadCsv(const QString& text) {
  Table table;
  std::vector<QStringList> rows = ParseCsv(text);
  EXPECT_FALSE(rows.empty());
  if (rows.empty())
    return table;
  table.headers = rows.front();
  for (std::size_t k = 1; k < rows.size(); ++k) {
    EXPECT_EQ(rows[k].size(), table.headers.size()) << "row " << k;
    std::vector<double> numbers;
    for (const QString& cell : rows[k]) {
      EXPECT_TRUE(cell.isEmpty() || IsFileFormNumber(cell)) << cell.toStdString();
      numbers.push_back(cell.isEmpty() ? kNan : cell.toDouble());
    }
    numbers.resize(std::size_t(table.headers.size()), kNan);
    table.rows.push_back(numbers);
  }
  return table;
}

// The least-squares line through (t, v) and the rms of the values about it.
struct Line {
  double slope = 0;
  double rms = 0;
};
Line FitLine(const std::vector<double>& t, const std::vector<double>& v) {
  const double n = static_cast<double>(t.size());
  double st = 0, sv = 0, stt = 0, stv = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    st += t[i];
    sv += v[i];
    stt += t[i] * t[i];
    stv += t[i] * v[i];
  }
  Line line;
  line.slope = (n * stv - st * sv) / (n * stt - st * st);
  const double intercept = (sv - line.slope * st) / n;
  double squares = 0;
  for (std::size_t i = 0; i < t.size(); ++i)
    squares += std::pow(v[i] - intercept - line.slope * t[i], 2);
  line.rms = std::sqrt(squares / n);
  return line;
}

// What numpy and pandas read of a class CSV file (tests/export/read_class_csv.py for the
// Python style; pandas with a decimal comma, as a French spreadsheet reads it, for the
// French one): the columns, their types and the rows of numbers, NaN as null.
QJsonObject ReadInPython(const QString& file, const std::string& style) {
  QByteArray output;
  if (style == "python") {
    EXPECT_TRUE(RunProcess(MOBIREL_CSV_PYTHON, {MOBIREL_EXPORT_TEST_DIR "/read_class_csv.py", file},
                           &output, 120000));
  } else {
    const QString reader = QStringLiteral(
        "import json, math, sys\n"
        "import pandas\n"
        "frame = pandas.read_csv(sys.argv[1], sep=';', decimal=',', encoding='utf-8-sig')\n"
        "cell = lambda v: None if math.isnan(float(v)) else repr(float(v))\n"
        "print(json.dumps({'columns': list(frame.columns),\n"
        "                  'dtypes': [str(t) for t in frame.dtypes],\n"
        "                  'pandas': [[cell(v) for v in row]\n"
        "                             for row in frame.to_numpy(dtype=float).tolist()]},\n"
        "                 ensure_ascii=False))\n");
    EXPECT_TRUE(RunProcess(MOBIREL_CSV_PYTHON, {"-c", reader, file}, &output, 120000));
  }
  return QJsonDocument::fromJson(output).object();
}

// A free fall to measure: the video, the arguments that follow its markers at its scale,
// and its pixels per metre.
struct FreeFall {
  QString name;
  QStringList arguments;  // video, colours and starts, --scale
  double pixelsPerMetre = 0;
  int points = 1;
  bool fromRest = true;  // else thrown up
  // How far Em may stray, highest to lowest, against the range of Epp: positions are whole
  // pixels, and a whole pixel in a velocity's difference, fps / (2 ppm) m/s, moves Ec by
  // m·v of that. Some 10 % at 50 px a metre and 30 pictures/s near the end of a 1.2 s
  // fall, or 200 px a metre and 50 pictures/s; 3 % at 1250 px a metre and 60 pictures/s.
  double emSpread = 0.10;
};

class ClassFilesProgram : public ::testing::TestWithParam<std::string> {
 protected:
  static void SetUpTestSuite() { folder_ = std::make_unique<QTemporaryDir>(); }
  static void TearDownTestSuite() {
    falls_.clear();
    folder_.reset();
  }

  // The fall of that name, made on first use (each test runs in a process of its own);
  // null when it cannot be made.
  static const FreeFall* Fall(const std::string& name) {
    for (const FreeFall& fall : falls_)
      if (fall.name.toStdString() == name)
        return &fall;
    if (!folder_->isValid())
      return nullptr;
    if (name == "sample_avi") {
      falls_.push_back({"sample_avi",
                        {QStringLiteral(MOBIREL_SAMPLE_VIDEO), "--colour", "230,80,40", "--start",
                         "100,60", "--scale", "340,440,540,440,1"},
                        200.0,
                        1});
      return &falls_.back();
    }
    // Point 1 the falling ball, point 2 the gliding one; or a ball thrown at 60 pictures/s
    // in 1080p.
    const bool throw1080 = name == "fine_throw_mp4";
    if (name != "two_balls_mp4" && !throw1080)
      return nullptr;
    const std::optional<RealClip> clip =
        MakeRealFootage(folder_->path(), throw1080 ? "lit_r30_mp4" : "two_markers_mp4");
    if (!clip)
      return nullptr;
    FreeFall fall{
        QString::fromStdString(name), {clip->path}, clip->pixelsPerMetre, throw1080 ? 1 : 2};
    if (throw1080) {
      fall.fromRest = false;
      fall.emSpread = 0.03;
      fall.arguments << "--colour-at" << Point(clip->colourAt) << "--start"
                     << Point(clip->colourAt);
    }
    for (const RealClip::Marker& marker : clip->markers)
      fall.arguments << "--colour-at" << Point(marker.colourAt) << "--start"
                     << Point(marker.colourAt);
    fall.arguments << "--scale"
                   << "0,0,100,0," + QString::number(100.0 / clip->pixelsPerMetre, 'g', 17);
    falls_.push_back(fall);
    return &falls_.back();
  }
  static QString Path(const QString& name) { return folder_->filePath(name); }

  // Runs the tool; the run must succeed.
  static ProgramResult Succeeding(const QStringList& arguments) {
    ProgramResult run = RunAnalyseProgram(arguments);
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    return run;
  }

  // The first position point 1 was found at, in pixels, from a run in the screen's frame.
  static QPoint FirstPosition(const FreeFall& fall) {
    const Table plain = ReadCsv(Succeeding(fall.arguments).out);
    if (plain.rows.empty())
      return {};
    return QPoint(int(plain.At(0, "Position x(pixels)")), int(plain.At(0, "Position y (pixels)")));
  }

  static inline std::unique_ptr<QTemporaryDir> folder_;
  static inline std::deque<FreeFall> falls_;
};

const std::vector<std::string> kFalls = {"sample_avi", "two_balls_mp4"};

// The masses of a fall's points: 50 g, and 200 g for a second point.
QStringList Masses(const FreeFall& fall) {
  QStringList masses{"--mass", "0.05"};
  if (fall.points > 1)
    masses << "--mass"
           << "0.2";
  return masses;
}

// The falls, and a throw filmed finely enough to hold Em within 3 % row by row.
class ClassFrameEnergies : public ClassFilesProgram {};

// Origin at the start, y up: the fall starts at (0, 0) and goes down, 2a is -g, and the
// mechanical energy keeps within 3 % of the potential energy's range, but for the rounding
// of whole pixels row by row.
TEST_P(ClassFrameEnergies, MeasureTheFallInTheClassFrame) {
  const FreeFall* fall = Fall(GetParam());
  ASSERT_TRUE(fall) << "the fixture could not be made";
  const Table plain = ReadCsv(Succeeding(fall->arguments).out);
  ASSERT_GT(plain.rows.size(), 10u);
  const QPoint origin(qRound(plain.At(0, "Position x(pixels)")),
                      qRound(plain.At(0, "Position y (pixels)")));

  const QStringList framed = QStringList(fall->arguments)
                             << "--origin" << Point(origin) << "--y-up";
  const QString csv = Path(QString::fromStdString(GetParam()) + "-repere.csv");
  const ProgramResult run =
      Succeeding(QStringList(framed) << Masses(*fall) << "--output" << csv << "--summary");
  const Table table = ReadCsv(QString::fromUtf8(FileBytes(csv)));
  ASSERT_EQ(table.rows.size(), plain.rows.size());

  const double m = 0.05;
  const double ppm = fall->pixelsPerMetre;
  const bool velocities = table.headers.contains("Vx(m/s)");
  std::vector<double> times, mechanical, potential;
  for (std::size_t k = 0; k < table.rows.size(); ++k) {
    SCOPED_TRACE(k);
    // The pixel columns stay the picture's.
    for (const char* pixels : {"Position x(pixels)", "Position y (pixels)"})
      EXPECT_EQ(table.At(k, pixels), plain.At(k, pixels));
    const double x = table.At(k, "Position x(m)");
    const double y = table.At(k, "Position y (m)");
    EXPECT_NEAR(x, (table.At(k, "Position x(pixels)") - origin.x()) / ppm, 1e-12);
    EXPECT_NEAR(y, -(table.At(k, "Position y (pixels)") - origin.y()) / ppm, 1e-12);
    // From rest the marker moves less than a pixel between the first pictures: y never
    // rises, and falls from the third row on.
    if (k == 0) {
      // The origin is the first position's nearest pixel.
      EXPECT_NEAR(x, 0.0, 0.51 / ppm);
      EXPECT_NEAR(y, 0.0, 0.51 / ppm);
    } else if (k == 1 && fall->fromRest) {
      EXPECT_LE(y, table.At(k - 1, "Position y (m)"));
    } else if (fall->fromRest) {
      EXPECT_LT(y, table.At(k - 1, "Position y (m)")) << "y goes down all the fall";
    }
    const double ec = table.At(k, "Ec(J)");
    const double epp = table.At(k, "Epp(J)");
    const double em = table.At(k, "Em(J)");
    if (std::isnan(ec)) {
      EXPECT_TRUE(std::isnan(epp) && std::isnan(em));
      continue;
    }
    // Epp = m g h with h the height above the origin, here y itself.
    EXPECT_NEAR(epp, m * kG * y, 1e-12 * std::max(1.0, std::fabs(epp)));
    EXPECT_NEAR(em, ec + epp, 1e-12 * std::max(1.0, std::fabs(em)));
    if (velocities) {
      const double vx = table.At(k, "Vx(m/s)");
      const double vy = table.At(k, "Vy (m/s)");
      EXPECT_NEAR(ec, 0.5 * m * (vx * vx + vy * vy), 1e-12 * std::max(1.0, ec));
    }
    times.push_back(table.At(k, "Temps(s)"));
    mechanical.push_back(em);
    potential.push_back(epp);
  }
  ASSERT_GT(mechanical.size(), 5u) << "too few rows have energies";
  const auto [lowest, highest] = std::minmax_element(potential.begin(), potential.end());
  const double range = *highest - *lowest;
  EXPECT_GT(range, 0.0);
  // Em is conserved: its least-squares drift over the fall and its scatter about that line
  // are within 3 % of the range of Epp; row by row, within the rounding of whole pixels.
  const auto [emLowest, emHighest] = std::minmax_element(mechanical.begin(), mechanical.end());
  EXPECT_LE(*emHighest - *emLowest, fall->emSpread * range)
      << "Em spans " << *emHighest - *emLowest << " J over an Epp range of " << range << " J";
  const Line drift = FitLine(times, mechanical);
  const double span = times.back() - times.front();
  EXPECT_LE(std::fabs(drift.slope * span), 0.03 * range)
      << "Em drifts by " << drift.slope * span << " J over an Epp range of " << range << " J";
  EXPECT_LE(drift.rms, 0.03 * range)
      << "Em scatters by " << drift.rms << " J rms over an Epp range of " << range << " J";

  const QJsonObject summary =
      QJsonDocument::fromJson(run.out.section('\n', 0, 0).toUtf8()).object();
  EXPECT_NEAR(summary.value("g2a").toDouble(), -kG, 0.01 * kG) << run.out.toStdString();
}

// The masses add their three columns after the point's and change no other cell.
TEST_P(ClassFilesProgram, AddsTheEnergiesAndLeavesEveryOtherCellAsToday) {
  const FreeFall* fall = Fall(GetParam());
  ASSERT_TRUE(fall) << "the fixture could not be made";
  const std::vector<QStringList> today = ParseCsv(Succeeding(fall->arguments).out);
  const std::vector<QStringList> withMasses =
      ParseCsv(Succeeding(QStringList(fall->arguments) << Masses(*fall)).out);
  ASSERT_EQ(withMasses.size(), today.size());
  ASSERT_FALSE(today.empty());
  const QStringList& headers = withMasses.front();
  QStringList expected;
  for (const QString& header : today.front()) {
    expected << header;
    // A point's columns end with its y in metres, or its acceleration for one point alone.
    if (header.endsWith(fall->points == 1 ? "Ay (m/s²)" : "Position y (m)")) {
      const QString prefix = header.left(std::max<qsizetype>(header.indexOf("Position y (m)"), 0));
      expected << prefix + "Ec(J)" << prefix + "Epp(J)" << prefix + "Em(J)";
    }
  }
  EXPECT_EQ(headers, expected);
  for (std::size_t k = 0; k < today.size(); ++k)
    for (qsizetype column = 0; column < today.front().size(); ++column)
      EXPECT_EQ(withMasses[k].value(headers.indexOf(today.front()[column])), today[k].value(column))
          << "row " << k << " column " << today.front()[column].toStdString();
}

// The two class CSV styles hold the RFC 4180 CSV's numbers, as their readers read them:
// numpy and pandas the Python one, pandas with a decimal comma the French one, on
// standard output or in the file of --output, byte for byte the same.
TEST_P(ClassFilesProgram, WritesTheClassCsvStylesTheirReadersRead) {
  const FreeFall* fall = Fall(GetParam());
  ASSERT_TRUE(fall) << "the fixture could not be made";
  if (QString(MOBIREL_CSV_PYTHON).isEmpty())
    GTEST_SKIP() << "no python3 with numpy and pandas (python3-numpy, python3-pandas) to read it";
  const QStringList measured = QStringList(fall->arguments)
                               << "--origin" << Point(FirstPosition(*fall)) << "--y-up"
                               << Masses(*fall);
  const Table rfc = ReadCsv(Succeeding(measured).out);
  ASSERT_FALSE(rfc.rows.empty());
  for (const char* style : {"python", "fr"}) {
    SCOPED_TRACE(style);
    const QString file = Path(QString::fromStdString(GetParam()) + "-" + style + ".csv");
    const ProgramResult toFile =
        Succeeding(QStringList(measured) << "--csv" << style << "--output" << file);
    EXPECT_TRUE(toFile.out.isEmpty());
    const QByteArray bytes = FileBytes(file);
    QByteArray standardOutput;
    {
      QProcess process;
      process.start(QStringLiteral(MOBIREL_ANALYSE_PROGRAM), QStringList(measured)
                                                                 << "--csv" << style);
      ASSERT_TRUE(process.waitForFinished(60000));
      standardOutput = process.readAllStandardOutput();
    }
    EXPECT_EQ(standardOutput, bytes) << "standard output and file differ";
    EXPECT_FALSE(bytes.contains('"'));
    EXPECT_EQ(bytes.count('\n'), qsizetype(rfc.rows.size() + 1)) << "one header line, a line a row";
    const QJsonObject read = ReadInPython(file, style);
    QStringList columns;
    for (const QJsonValue column : read["columns"].toArray())
      columns << column.toString();
    EXPECT_EQ(columns, rfc.headers);
    for (const QJsonValue type : read["dtypes"].toArray())
      EXPECT_TRUE(type.toString() == "float64" || type.toString() == "int64")
          << type.toString().toStdString() << ": a column not read as numbers";
    for (const char* reader : {"numpy", "pandas"}) {
      // numpy reads no decimal comma: the French style is read by pandas alone.
      if (!read.contains(reader))
        continue;
      const QJsonArray rows = read[reader].toArray();
      ASSERT_EQ(std::size_t(rows.size()), rfc.rows.size()) << reader;
      for (std::size_t k = 0; k < rfc.rows.size(); ++k) {
        const QJsonArray row = rows[qsizetype(k)].toArray();
        ASSERT_EQ(row.size(), rfc.headers.size()) << reader << " row " << k;
        for (qsizetype column = 0; column < row.size(); ++column) {
          const double want = rfc.rows[k][std::size_t(column)];
          if (std::isnan(want)) {
            EXPECT_TRUE(row[column].isNull()) << reader << " row " << k << " column " << column;
            continue;
          }
          EXPECT_NEAR(row[column].toString().toDouble(), want,
                      1e-13 * std::max(1.0, std::fabs(want)))
              << reader << " row " << k << " column " << rfc.headers[column].toStdString();
        }
      }
    }
  }
}

// The Regressi file, read as Regressi's reader reads it with either decimal mark of
// Windows' settings, holds the workbook's t, x and y of every point as LibreOffice shows
// them, the energies' names and units with the masses, and the video's name as its
// comment; the workbook written in the same frame says it in F1 and gives 2a = -g.
TEST_P(ClassFilesProgram, WritesTheRegressiFileOfTheWorkbooksTimesAndPositions) {
  const FreeFall* fall = Fall(GetParam());
  ASSERT_TRUE(fall) << "the fixture could not be made";
  const QStringList measured = QStringList(fall->arguments)
                               << "--origin" << Point(FirstPosition(*fall)) << "--y-up"
                               << Masses(*fall);
  const QString name = QString::fromStdString(GetParam());
  const QString rw3 = Path(name + ".rw3");
  const QString xlsx = Path(name + ".xlsx");
  EXPECT_TRUE(Succeeding(QStringList(measured) << "--output" << rw3).out.isEmpty());
  Succeeding(QStringList(measured) << "--output" << xlsx);
  const QByteArray bytes = FileBytes(rw3);
  ASSERT_TRUE(bytes.startsWith("EVARISTE REGRESSI WINDOWS 1.0\r\n"));

  QString missing;
  const auto sheets = CalcReadBackSheets(xlsx, Path(name + "-calc"), &missing);
  if (!sheets && !missing.isEmpty())
    GTEST_SKIP() << missing.toStdString();
  ASSERT_TRUE(sheets.has_value()) << "LibreOffice could not read the workbook";
  const QStringList sheetNames = SheetNames(xlsx);
  ASSERT_GE(sheetNames.size(), fall->points);
  const std::vector<QStringList>& first = (*sheets)[sheetNames.front()];
  ASSERT_GT(first.size(), 1u);
  EXPECT_TRUE(first[0].value(5).contains(QStringLiteral("y vers le haut")))
      << "F1 says " << first[0].value(5).toStdString();
  const std::optional<double> twoA = ModelValue(first, QStringLiteral("Accélération verticale 2a"));
  ASSERT_TRUE(twoA);
  EXPECT_NEAR(*twoA, -kG, 0.01 * kG);

  QStringList names{"t"}, units{"s"};
  for (int point = 1; point <= fall->points; ++point) {
    const QString suffix = point > 1 ? QString::number(point) : QString();
    names << "x" + suffix << "y" + suffix << "Ec" + suffix << "Epp" + suffix << "Em" + suffix;
    units << "m"
          << "m"
          << "J"
          << "J"
          << "J";
  }
  for (const char mark : {'.', ','}) {
    SCOPED_TRACE(std::string("decimal mark ") + mark);
    const std::optional<exporting::Rw3Read> read = exporting::ReadLikeRegressi(bytes, mark);
    ASSERT_TRUE(read.has_value()) << "Regressi's reader refuses the file";
    EXPECT_EQ(QStringList(read->names.begin(), read->names.end()), names);
    EXPECT_EQ(QStringList(read->units.begin(), read->units.end()), units);
    EXPECT_EQ(read->comment, QFileInfo(fall->arguments.front()).fileName());
    for (int point = 1; point <= fall->points; ++point) {
      SCOPED_TRACE(point);
      // Point k's sheet: its rows from the third, t in A, x in D, y in E.
      const std::vector<QStringList>& sheet = (*sheets)[sheetNames[point - 1]];
      std::vector<std::vector<double>> shown;
      for (std::size_t row = 2; row < sheet.size() && !std::isnan(CalcNumber(sheet[row].value(0)));
           ++row)
        shown.push_back({CalcNumber(sheet[row].value(0)), CalcNumber(sheet[row].value(3)),
                         CalcNumber(sheet[row].value(4))});
      ASSERT_GT(shown.size(), 10u);
      // Both markers are found on every picture: a Regressi row per sheet row.
      ASSERT_EQ(read->rows.size(), shown.size());
      const std::size_t x = 1 + 5 * std::size_t(point - 1);
      for (std::size_t k = 0; k < shown.size(); ++k) {
        const std::vector<double>& values = read->rows[k];
        ASSERT_EQ(values.size(), std::size_t(names.size()));
        // Calc writes 15 significant digits, the Regressi file all 17.
        const double got[3] = {values[0], values[x], values[x + 1]};
        for (int i = 0; i < 3; ++i)
          EXPECT_NEAR(got[i], shown[k][std::size_t(i)], 1e-13 * std::max(1.0, std::fabs(got[i])))
              << "row " << k << ", "
              << "tDE"[i];
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Falls, ClassFilesProgram, ::testing::ValuesIn(kFalls),
                         [](const auto& row) { return row.param; });
INSTANTIATE_TEST_SUITE_P(FallsAndThrow, ClassFrameEnergies,
                         ::testing::Values(std::string("sample_avi"), std::string("two_balls_mp4"),
                                           std::string("fine_throw_mp4")),
                         [](const auto& row) { return row.param; });

// A tilted x axis: the metre columns are the components along the axis through the
// --x-axis point and the one perpendicular to it, up or down; the height of Epp stays the
// picture's upward vertical.
struct TiltCase {
  const char* name;
  friend void PrintTo(const TiltCase& c, std::ostream* out) { *out << c.name; }
  QPoint towards;  // the --x-axis point, from the origin
  bool yUp;
};

class TiltedAxis : public ::testing::TestWithParam<TiltCase> {};

TEST_P(TiltedAxis, GivesTheComponentsAlongIt) {
  const TiltCase& row = GetParam();
  const QStringList sample = {QStringLiteral(MOBIREL_SAMPLE_VIDEO),
                              "--colour",
                              "230,80,40",
                              "--start",
                              "100,60",
                              "--scale",
                              "340,440,540,440,1"};
  const double ppm = 200.0;
  const QPoint origin(100, 60);
  const QPoint onAxis = origin + row.towards;
  QStringList arguments = QStringList(sample)
                          << "--origin" << Point(origin) << "--x-axis" << Point(onAxis) << "--mass"
                          << "0.5";
  if (row.yUp)
    arguments << "--y-up";
  const ProgramResult run = RunAnalyseProgram(arguments);
  ASSERT_TRUE(run.finished);
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  const Table table = ReadCsv(run.out);
  ASSERT_GT(table.rows.size(), 10u);
  const double length = std::hypot(row.towards.x(), row.towards.y());
  // The axis's direction in picture pixels (y down), and the perpendicular the y axis takes:
  // a quarter turn towards the top of the picture for y up, towards its bottom for y down.
  const double ax = row.towards.x() / length;
  const double ay = row.towards.y() / length;
  const double nx = row.yUp ? ay : -ay;
  const double ny = row.yUp ? -ax : ax;
  bool anyEnergy = false;
  for (std::size_t k = 0; k < table.rows.size(); ++k) {
    SCOPED_TRACE(k);
    const double dx = table.At(k, "Position x(pixels)") - origin.x();
    const double dy = table.At(k, "Position y (pixels)") - origin.y();
    EXPECT_NEAR(table.At(k, "Position x(m)"), (dx * ax + dy * ay) / ppm, 1e-9);
    EXPECT_NEAR(table.At(k, "Position y (m)"), (dx * nx + dy * ny) / ppm, 1e-9);
    const double epp = table.At(k, "Epp(J)");
    if (!std::isnan(epp)) {
      anyEnergy = true;
      EXPECT_NEAR(epp, 0.5 * kG * -dy / ppm, 1e-9);
    }
  }
  EXPECT_TRUE(anyEnergy);
}

INSTANTIATE_TEST_SUITE_P(Frames, TiltedAxis,
                         ::testing::Values(TiltCase{"down_a_slope_y_up", {200, 100}, true},
                                           TiltCase{"down_a_slope_y_down", {200, 100}, false},
                                           TiltCase{"up_and_left_y_up", {-80, -50}, true}),
                         [](const auto& row) { return std::string(row.param.name); });

// The frame's points and the masses the tool refuses before it tracks anything: exit
// status 2, a French message naming the option, nothing on standard output, no file.
struct RefusedCase {
  const char* name;
  friend void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }
  QStringList extra;   // besides the sample's colour, start and scale at 320 x 240
  const char* output;  // the --output file name, or empty
  const char* message;
};

class RefusedClassOptions : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedClassOptions, AreAUsageError) {
  const RefusedCase& row = GetParam();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // The sample fitted into 320 x 240: the frame's points are in its pixels.
  QStringList arguments = {QStringLiteral(MOBIREL_SAMPLE_VIDEO),
                           "--fit",
                           "320x240",
                           "--colour",
                           "230,80,40",
                           "--start",
                           "50,30",
                           "--scale",
                           "170,220,270,220,1"};
  arguments << row.extra;
  const QString output = *row.output ? folder.filePath(row.output) : QString();
  if (!output.isEmpty())
    arguments << "--output" << output;
  const ProgramResult run = RunAnalyseProgram(arguments);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.status, 2) << run.err.toStdString();
  EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
  EXPECT_TRUE(run.err.contains(QString::fromUtf8(row.message))) << run.err.toStdString();
  if (!output.isEmpty()) {
    EXPECT_FALSE(QFile::exists(output));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Options, RefusedClassOptions,
    ::testing::Values(
        // On the full picture, but off the fitted one.
        RefusedCase{"origin_off_the_fitted_picture",
                    {"--origin", "400,100"},
                    "",
                    "Le point de --origin (400, 100) est hors de l'image, qui mesure 320 × 240"},
        RefusedCase{"x_axis_off_the_fitted_picture",
                    {"--origin", "50,30", "--x-axis", "319,240"},
                    "r.csv",
                    "Le point de --x-axis (319, 240) est hors de l'image"},
        RefusedCase{"x_axis_at_the_origin",
                    {"--origin", "50,30", "--x-axis", "50,30", "--y-up"},
                    "r.rw3",
                    "est l'origine du repère"},
        RefusedCase{"two_masses_for_one_point",
                    {"--mass", "0.1", "--mass", "0.2"},
                    "r.xlsx",
                    "2 masses pour 1 point"},
        RefusedCase{"mass_zero", {"--mass", "0"}, "", "--mass : la masse doit être supérieure à 0"},
        RefusedCase{"mass_with_a_comma", {"--mass", "0,05"}, "", "Masse invalide"},
        RefusedCase{"french_csv_into_a_workbook", {"--csv", "fr"}, "r.xlsx", "--csv"},
        RefusedCase{"python_csv_into_regressi", {"--csv", "python"}, "r.rw3", "--csv"},
        RefusedCase{
            "csv_style_instead_of_the_summary", {"--csv", "python", "--summary"}, "", "--csv"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace mobirel::testing
