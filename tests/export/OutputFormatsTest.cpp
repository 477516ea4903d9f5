// The table of output formats and the text writer it dispatches to: each text format is
// written by its own writer, and the window's menu offers the class formats.
#include <gtest/gtest.h>

#include <QLocale>
#include <set>
#include <sstream>
#include <string>

#include "export/OutputFormats.h"

namespace mobirel::exporting {
namespace {

std::string Written(OutputFormat format) {
  std::ostringstream out;
  EXPECT_TRUE(WriteTextResults(out, format, Measurement{}, {"1", 1.0, QLocale::c()},
                               QStringLiteral("chute.avi")));
  return out.str();
}

struct TextCase {
  const char* name;
  friend void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }
  OutputFormat format;
  std::string opening;  // how the file begins: what tells its format apart
};

class TextFormats : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextFormats, AreWrittenByTheirOwnWriter) {
  EXPECT_EQ(Written(GetParam().format).rfind(GetParam().opening, 0), 0u)
      << Written(GetParam().format);
}

INSTANTIATE_TEST_SUITE_P(
    OutputFormats, TextFormats,
    ::testing::Values(TextCase{"Rfc4180Csv", OutputFormat::Csv, "Temps(s),Position x(pixels),"},
                      TextCase{"SpreadsheetCsvWithItsByteOrderMark", OutputFormat::Spreadsheet,
                               "\xEF\xBB\xBFTemps(s);Position x(pixels);"},
                      TextCase{"PythonCsv", OutputFormat::Python, "Temps(s);Position x(pixels);"},
                      TextCase{"Regressi", OutputFormat::Regressi,
                               "EVARISTE REGRESSI WINDOWS 1.0"}),
    [](const auto& row) { return std::string(row.param.name); });

// The workbook and the picture have writers of their own, which take more than a stream.
TEST(OutputFormats, WriteNoWorkbookNorPictureAsText) {
  for (const OutputFormat format : {OutputFormat::Workbook, OutputFormat::Picture}) {
    std::ostringstream out;
    EXPECT_FALSE(WriteTextResults(out, format, Measurement{}, {}, QString()));
    EXPECT_TRUE(out.str().empty());
  }
}

TEST(OutputFormats, FindEachFormatsRow) {
  for (const OutputFormatRow& row : OutputFormats())
    EXPECT_EQ(FormatRow(row.format).format, row.format);
}

// The menu's entries open a save dialog proposing the format's own extension.
TEST(OutputFormats, OfferInTheMenuWhatTheyCanSave) {
  ASSERT_FALSE(ExportMenuFormats().empty());
  for (const OutputFormat format : ExportMenuFormats()) {
    const OutputFormatRow& row = FormatRow(format);
    EXPECT_NE(std::string(row.filter).find("(*." + std::string(row.suffix) + ")"),
              std::string::npos)
        << row.filter;
  }
}

// A class CSV is named by --csv and written in its own form; the names differ.
TEST(OutputFormats, NameEachClassCsvForTheCommandLine) {
  std::set<std::string_view> names;
  for (const OutputFormatRow& row : OutputFormats()) {
    EXPECT_EQ(row.classCsv.has_value(), !row.csvName.empty()) << row.suffix;
    if (!row.csvName.empty()) {
      EXPECT_TRUE(names.insert(row.csvName).second) << row.csvName;
    }
  }
}

}  // namespace
}  // namespace mobirel::exporting
