// The CSV forms a class opens next: a French spreadsheet's and Python's, read back by them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "export/ClassCsv.h"
#include "export/CsvWriter.h"
#include "export/ThrownBall.h"
#include "support/WorkbookReadBack.h"

namespace mobirel::exporting {
namespace {

// The throw's table with what a sheet can hold besides: an error, a tiny and a huge number,
// a negative one, and a short row.
ClassCsvTable Hostile() {
  // Column 5 is Vx, counting from zero, and rows 1 to 3 get the error, the tiny and the huge
  // negative number. The added row has two cells for nine headers. The tests below look for these
  // exact values, so moving them means changing the expected strings too.
  ClassCsvTable table = KinematicsTable(ThrownBall(8));
  table.rows[1][5] = results::Computed{results::Uncomputable::DivisionByZero};
  table.rows[2][5] = results::Computed{1.5e-7};
  table.rows[3][5] = results::Computed{-2.25e+21};
  table.rows.push_back({results::Computed{0.5}, results::Computed{1.0}});
  return table;
}

// A failed write is reported but the text is still returned, so the caller's own checks run as
// well.
std::string Written(const ClassCsvTable& table, ClassCsvStyle style) {
  std::ostringstream out;
  EXPECT_TRUE(WriteClassCsv(out, table, style));
  return out.str();
}

const char kHeaderLine[] =
    "Temps(s);Position x(pixels);Position y (pixels);Position x(m);Position y (m);Vx(m/s);"
    "Vy (m/s);Ax(m/s²);Ay (m/s²)\r\n";

TEST(ClassCsvTest, WritesTodaysHeaderWithSemicolonsAndTheStylesDecimalMark) {
  const ClassCsvTable table = Hostile();
  const std::string python = Written(table, ClassCsvStyle::Python);
  const std::string spreadsheet = Written(table, ClassCsvStyle::Spreadsheet);
  // rfind with position 0 can only match at the very start, so this means "begins with". The
  // Python form has no byte order mark before the header; the spreadsheet form must have one.
  EXPECT_EQ(python.rfind(kHeaderLine, 0), 0u);
  EXPECT_EQ(spreadsheet.rfind(std::string("\xEF\xBB\xBF") + kHeaderLine, 0), 0u);
  // Row 1 of the table. Numbers carry 15 significant digits, as in 0.356666666666667, and the
  // error placed in Vx is written nan here but #DIV/0! for the spreadsheet.
  EXPECT_NE(python.find("\r\n0.04;107;585;0.356666666666667;1.95;nan;"), std::string::npos);
  EXPECT_NE(spreadsheet.find("\r\n0,04;107;585;0,356666666666667;1,95;#DIV/0!;"),
            std::string::npos);
  EXPECT_NE(python.find(";1.5E-07;"), std::string::npos);
  EXPECT_NE(spreadsheet.find(";-2,25E+21;"), std::string::npos);
  // The short row is filled up to the header's width: one separator between its two values and
  // seven after them make the eight that nine cells need.
  EXPECT_NE(python.find("\r\n0.5;1;;;;;;;\r\n"), std::string::npos);
  EXPECT_EQ(python.find('"'), std::string::npos);
  EXPECT_EQ(spreadsheet.find('"'), std::string::npos);
}

// The Python form must differ from WriteCsv only by its separator and its capital exponent mark.
// Swapping those two characters has to give the same text byte for byte, header included.
TEST(ClassCsvTest, HoldsTodaysNumbers) {
  const results::Kinematics kinematics = ThrownBall(8);
  std::ostringstream today;
  ASSERT_TRUE(WriteCsv(today, kinematics));
  std::string python = Written(KinematicsTable(kinematics), ClassCsvStyle::Python);
  for (char& c : python)
    c = c == ';' ? ',' : c == 'E' ? 'e' : c;
  EXPECT_EQ(python, today.str());
}

// A semicolon in a header becomes a comma, and the carriage return and the newline become one
// space each, hence the two spaces in "c  d". Without this a header would split into more cells or
// lines, as no quotes protect it.
TEST(ClassCsvTest, KeepsHeadersOnOneLineOfCells) {
  ClassCsvTable table;
  table.headers = {"a;b", "c\r\nd"};
  table.rows = {{results::Computed{1.0}, results::Computed{2.0}}};
  EXPECT_EQ(Written(table, ClassCsvStyle::Python), "a,b;c  d\r\n1;2\r\n");
}

// What numpy and pandas read from the Python file (read_class_csv.py).
QJsonObject ReadInPython(const QString& file) {
  // If the script fails or prints no valid JSON, the returned object is empty and the row count
  // check in ExpectSameNumbers fails in turn.
  QByteArray output;
  EXPECT_TRUE(testing::RunProcess(
      MOBIREL_CSV_PYTHON, {MOBIREL_EXPORT_TEST_DIR "/read_class_csv.py", file}, &output, 120000));
  return QJsonDocument::fromJson(output).object();
}

// The number a cell should read as: NaN where it is empty or an error.
double Expected(const ClassCsvTable& table, std::size_t row, std::size_t column) {
  const auto& cells = table.rows[row];
  // The order of the tests matters: the column is checked against the row's length before the cell
  // is touched, and the cell for a value before its kind is asked.
  if (column >= cells.size() || !cells[column] || !std::holds_alternative<double>(*cells[column]))
    return std::numeric_limits<double>::quiet_NaN();
  return std::get<double>(*cells[column]);
}

// The assertions leave only this helper, not the calling test, so a wrong shape from numpy does
// not hide what pandas read.
void ExpectSameNumbers(const QJsonArray& read, const ClassCsvTable& table, const char* reader) {
  ASSERT_EQ(static_cast<std::size_t>(read.size()), table.rows.size()) << reader;
  for (std::size_t j = 0; j < table.rows.size(); ++j) {
    const QJsonArray row = read[static_cast<qsizetype>(j)].toArray();
    ASSERT_EQ(static_cast<std::size_t>(row.size()), table.headers.size()) << reader << " row " << j;
    for (std::size_t i = 0; i < table.headers.size(); ++i) {
      const double expected = Expected(table, j, i);
      const QJsonValue cell = row[static_cast<qsizetype>(i)];
      // NaN equals nothing, not even itself, and JSON has no way to write it, so the missing
      // number is expected as null.
      if (std::isnan(expected)) {
        EXPECT_TRUE(cell.isNull()) << reader << " row " << j << " column " << i;
        continue;
      }
      // The reader must hand numbers over as text: toString on a JSON number gives an empty
      // string, which would then read as 0.
      const double got = cell.toString().toDouble();
      // Rounding to 15 significant digits moves a value by at most 5e-15 of its size, which this
      // relative tolerance allows. An expected zero leaves no tolerance and must come back
      // exactly.
      EXPECT_NEAR(got, expected, std::fabs(expected) * 1e-14)
          << reader << " row " << j << " column " << i;
    }
  }
}

TEST(ClassCsvTest, IsReadByNumpyAndPandasAsNumbers) {
  if (QString(MOBIREL_CSV_PYTHON).isEmpty())
    GTEST_SKIP() << "no python3 with numpy and pandas (python3-numpy, python3-pandas) to read it";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString file = folder.filePath("chute libre.csv");
  const ClassCsvTable table = Hostile();
  {
    // The inner scope closes the file, and so flushes it, before the other program opens it.
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray::fromStdString(Written(table, ClassCsvStyle::Python)));
  }
  const QJsonObject read = ReadInPython(file);
  ExpectSameNumbers(read["numpy"].toArray(), table, "numpy");
  ExpectSameNumbers(read["pandas"].toArray(), table, "pandas");
  QStringList columns;
  for (const QJsonValue column : read["columns"].toArray())
    columns << column.toString();
  QStringList headers;
  for (const QString& header : table.headers)
    headers << header;
  EXPECT_EQ(columns, headers);
  // One cell read as text would make pandas give its whole column another type. int64 is accepted
  // because whole numbers are written without a decimal mark, as in 107.
  for (const QJsonValue type : read["dtypes"].toArray())
    EXPECT_TRUE(type.toString() == "float64" || type.toString() == "int64")
        << type.toString().toStdString();
}

TEST(ClassCsvTest, IsReadByAFrenchSpreadsheetAsNumbers) {
  const QString soffice = testing::SofficeProgram();
  if (soffice.isEmpty())
    GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString file = folder.filePath("chute.csv");
  const ClassCsvTable table = Hostile();
  {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray::fromStdString(Written(table, ClassCsvStyle::Spreadsheet)));
  }
  // Calc's import as a French desktop makes it: ";" between cells, UTF-8, French numbers.
  const QString xlsx = folder.filePath("out/chute.xlsx");
  // The exit result is ignored: only the presence of the converted file counts, and a second try
  // is made when the first leaves none. The profile lives in the temporary folder, apart from the
  // user's own settings.
  for (int attempt = 0; attempt < 2 && !QFile::exists(xlsx); ++attempt)
    (void)testing::RunProcess(
        soffice,
        {"-env:UserInstallation=" + QUrl::fromLocalFile(folder.filePath("profile")).toString(),
         "--headless", "--norestore", "--infilter=CSV:59,,76,1,,1036", "--convert-to",
         "xlsx:Calc MS Excel 2007 XML", "--outdir", folder.filePath("out"), file},
        nullptr, 240000);
  const auto numbers = testing::StoredNumbers(xlsx);
  ASSERT_TRUE(numbers);
  // One letter per header, nine in all; a table with more columns needs more letters, or the index
  // below runs past the end.
  const QString columns = "ABCDEFGHI";
  for (std::size_t j = 0; j < table.rows.size(); ++j)
    for (std::size_t i = 0; i < table.headers.size(); ++i) {
      const double expected = Expected(table, j, i);
      // Sheet rows count from 1 and the first holds the headers, so table row j is sheet row j +
      // 2: the error in row 1, column 5 is looked for at F3.
      const QString address = columns[static_cast<qsizetype>(i)] + QString::number(j + 2);
      if (std::isnan(expected)) {
        // An error or an empty cell must not have turned into a number such as 0.
        EXPECT_FALSE(numbers->contains(address)) << address.toStdString();
        continue;
      }
      // A number that Calc took for text is missing from the map, so a wrong decimal mark shows up
      // here before any value is compared.
      ASSERT_TRUE(numbers->contains(address)) << address.toStdString() << " is no number";
      EXPECT_NEAR(numbers->value(address).text.toDouble(), expected, std::fabs(expected) * 1e-14)
          << address.toStdString();
    }
}

}  // namespace
}  // namespace mobirel::exporting
