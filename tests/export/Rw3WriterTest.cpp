// Regressi files, read back the way Regressi's own reader reads them.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QStringList>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "export/RegressiReader.h"
#include "export/Rw3Writer.h"
#include "export/ThrownBall.h"

namespace mobirel::exporting {
namespace {

// Checks the bytes of the Rw3 writer in two ways: files are read back through ReadLikeRegressi for
// either decimal mark, and some are also compared byte for byte where the reader alone would hide
// a difference. Several tests start from one full table, change its comment or rows, and compare
// what is read with what went in. SameRows decides when rows agree, a missing value being nullopt
// on the written side and NaN on the read side.
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

Rw3Table FallTable() {
  Rw3Table table;
  table.variables = {{"t", "s"}, {"x", "m"}, {"y", "m"}, {"x2", "m"}, {"y2", "m"}};
  table.comment = QStringLiteral("chute libre.mp4");
  for (int i = 0; i < 12; ++i) {
    const double t = i / 25.0;
    // Thirds have no finite decimal form, so they come back equal only if enough digits are
    // written; y2 is tiny beside the rest. For i = 3 the row is about 0.12, 0.812, -0.0706, 1 and
    // -3e-7.
    table.rows.push_back({t, 0.8 + 0.1 * t, -0.5 * 9.81 * t * t, 1.0 / 3.0 * i, -1e-7 * i});
  }
  return table;
}

// Values must be equal with no tolerance. A NaN left in the written table never matches, because
// NaN differs from everything including itself, so a caller replaces it with nullopt first.
bool SameRows(const std::vector<std::vector<double>>& read,
              const std::vector<std::vector<std::optional<double>>>& written) {
  if (read.size() != written.size())
    return false;
  for (std::size_t j = 0; j < read.size(); ++j)
    for (std::size_t i = 0; i < read[j].size(); ++i) {
      // A written row shorter than the read one counts as missing values from its end on.
      const std::optional<double> w = i < written[j].size() ? written[j][i] : std::nullopt;
      if (!w ? !std::isnan(read[j][i]) : read[j][i] != *w)
        return false;
    }
  return true;
}

// The parameter is the decimal mark of the Windows that reads the file.
class Rw3ReadBackTest : public testing::TestWithParam<char> {};

// The same bytes must serve both marks: for ',' the reader turns "0.04" into "0,04" before it
// parses, for '.' it takes the text as it is.
TEST_P(Rw3ReadBackTest, GivesBackEveryValueExactlyOnEitherWindows) {
  const Rw3Table table = FallTable();
  const std::optional<Rw3Read> read = ReadLikeRegressi(Rw3Bytes(table), GetParam());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->names, (std::vector<QString>{"t", "x", "y", "x2", "y2"}));
  EXPECT_EQ(read->units, (std::vector<QString>{"s", "m", "m", "m", "m"}));
  EXPECT_EQ(read->comment, "chute libre.mp4");
  EXPECT_TRUE(SameRows(read->rows, table.rows));
}

// A gap must keep its place in the line, or the values after it would move one column to the left.
// The last row stays full, so the reader drops no row here.
TEST_P(Rw3ReadBackTest, KeepsMissingValuesInTheirColumns) {
  Rw3Table table = FallTable();
  table.rows[0][3] = std::nullopt;  // point 2 not yet found
  table.rows[4][4] = kNan;          // nor a value no cell can hold
  table.rows[5] = {0.2, std::nullopt, std::nullopt, 1.5, 2.5};
  const std::optional<Rw3Read> read = ReadLikeRegressi(Rw3Bytes(table), GetParam());
  ASSERT_TRUE(read);
  // The NaN is expected back as a missing value, and SameRows knows those only as nullopt.
  table.rows[4][4] = std::nullopt;
  EXPECT_TRUE(SameRows(read->rows, table.rows));
}

INSTANTIATE_TEST_SUITE_P(DecimalMarks, Rw3ReadBackTest, testing::Values('.', ','),
                         [](const testing::TestParamInfo<char>& row) {
                           // Test names take letters, digits and underscores, so the marks
                           // themselves cannot serve.
                           return std::string(row.param == '.' ? "PointWindows" : "CommaWindows");
                         });

TEST(Rw3FileTest, IsLatin1WithCrlfAndTheBlocksRegressiWrites) {
  Rw3Table table;
  table.variables = {{"t", "s"}, {"Ec", "J"}};
  table.comment = QStringLiteral("Vidéo n°2");
  table.rows = {{0.0, 0.5}, {0.04, 1.25e-5}};
  // The literal is split after \xA3 and \xB0 because a hex escape takes in each hex digit that
  // follows: the 2 would become part of it. Accented characters are one byte each, and every value
  // is followed by a space, the last of a line too.
  EXPECT_EQ(Rw3Bytes(table), QByteArray("EVARISTE REGRESSI WINDOWS 1.0\r\n"
                                        "\xA3"
                                        "2 NOM VAR\r\nt\r\nEc\r\n"
                                        "\xA3"
                                        "2 GENRE VAR\r\n0\r\n0\r\n"
                                        "\xA3"
                                        "2 UNITE VAR\r\ns\r\nJ\r\n"
                                        "\xA3"
                                        "1 PAGE COMMENT\r\nVid\xE9o n\xB0"
                                        "2\r\n"
                                        "&2 VALEUR VAR\r\n0 0.5 \r\n0.04 1.25E-05 \r\n"));
}

struct TextRow {
  const char* name;
  const char* comment;
  // What the reader must return, with '?' for a character that cannot make the trip.
  const char* read;
};

class Rw3TextTest : public testing::TestWithParam<TextRow> {};

TEST_P(Rw3TextTest, WritesTheCommentSoThatRegressiReadsItBack) {
  Rw3Table table = FallTable();
  table.comment = QString::fromUtf8(GetParam().comment);
  const std::optional<Rw3Read> read = ReadLikeRegressi(Rw3Bytes(table), ',');
  ASSERT_TRUE(read);
  EXPECT_EQ(read->comment, QString::fromUtf8(GetParam().read));
  // The row count shows that the comment took exactly one line. With a raw line break in it, or no
  // line for an empty one, the reader would not find the "&" line where it looks and would return
  // no rows.
  EXPECT_EQ(read->rows.size(), table.rows.size());
}

INSTANTIATE_TEST_SUITE_P(
    Comments, Rw3TextTest,
    testing::Values(TextRow{"FrenchAccents", "élève à l'école.mov", "élève à l'école.mov"},
                    TextRow{"SignsRegressiReadsAsGreek", "essai{1}~µ.mp4", "essai?1???.mp4"},
                    TextRow{"CharactersLatin1Lacks", "chute – 2€ ☺.mp4", "chute ? 2? ?.mp4"},
                    TextRow{"LineBreaksInAName", "a\nb\r\nc.mp4", "a b  c.mp4"},
                    TextRow{"Empty", "", ""}),
    [](const testing::TestParamInfo<TextRow>& row) { return std::string(row.param.name); });

TEST(Rw3FileTest, CutsALongCommentWhereRegressiCutsIt) {
  Rw3Table table = FallTable();
  table.comment = QString(300, u'a') + ".mp4";
  const QByteArray file = Rw3Bytes(table);
  // The reader cuts at 255 bytes by itself, so only the file can show that the writer cut the 304
  // characters.
  EXPECT_TRUE(file.contains("\r\n" + QByteArray(255, 'a') + "\r\n&"));
  const std::optional<Rw3Read> read = ReadLikeRegressi(file, '.');
  ASSERT_TRUE(read);
  EXPECT_EQ(read->comment, QString(255, u'a'));
  EXPECT_EQ(read->rows.size(), table.rows.size());
}

TEST(Rw3FileTest, LeavesOutEmptyRowsAtTheEndAndNoRowsAtAll) {
  Rw3Table table = FallTable();
  table.rows.push_back({std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
  // A row without cells counts as empty just like one whose five cells are all missing, so the
  // count stays at 12.
  table.rows.push_back({});
  EXPECT_TRUE(Rw3Bytes(table).contains("&12 VALEUR VAR\r\n"));

  table.rows.clear();
  EXPECT_FALSE(Rw3Bytes(table).contains("VALEUR"));
  const std::optional<Rw3Read> read = ReadLikeRegressi(Rw3Bytes(table), '.');
  ASSERT_TRUE(read);
  EXPECT_EQ(read->names.size(), 5u);
  EXPECT_TRUE(read->rows.empty());
}

TEST(Rw3FileTest, KeepsInRegressiALastRowWithMissingValues) {
  // The energies' last row has no velocity: Regressi's reader would drop that row, and the one
  // before for a second gap, unless rows of nothing take those drops.
  Rw3Table table = FallTable();
  table.rows.back()[3] = std::nullopt;
  table.rows.back()[4] = std::nullopt;
  const QByteArray file = Rw3Bytes(table);
  // 12 rows and one filler for each of the 5 variables make 17. The reader tests each variable
  // once against the last row, so it drops the five fillers one after the other and stops at row
  // 12 with its gaps intact.
  EXPECT_TRUE(file.contains("&17 VALEUR VAR\r\n"));
  EXPECT_TRUE(file.endsWith("\r\nNan Nan Nan Nan Nan \r\n"));
  for (const char mark : {'.', ','}) {
    const std::optional<Rw3Read> read = ReadLikeRegressi(file, mark);
    ASSERT_TRUE(read);
    EXPECT_TRUE(SameRows(read->rows, table.rows)) << mark;
  }
}

TEST(Rw3FileTest, GivesRegressiTheWorkbooksTimesAndPositions) {
  const results::Kinematics kinematics = ThrownBall(20);
  const std::optional<Rw3Read> read =
      ReadLikeRegressi(Rw3Bytes(KinematicsRw3Table(kinematics, "lancer.mp4")), ',');
  ASSERT_TRUE(read);
  EXPECT_EQ(read->names, (std::vector<QString>{"t", "x", "y"}));
  EXPECT_EQ(read->units, (std::vector<QString>{"s", "m", "m"}));
  // Fatal on a mismatch, since the loop indexes both lists with the same j.
  ASSERT_EQ(read->rows.size(), kinematics.rows.size());
  for (std::size_t j = 0; j < read->rows.size(); ++j) {
    EXPECT_EQ(read->rows[j][0], kinematics.rows[j].time) << j;
    EXPECT_EQ(read->rows[j][1], kinematics.rows[j].xMetres) << j;
    EXPECT_EQ(read->rows[j][2], kinematics.rows[j].yMetres) << j;
  }
}

// The reader merges a name given twice into one variable, which would leave fewer variables than
// columns; the point's number after the name prevents that from point 2 on.
TEST(Rw3FileTest, NamesEachPointsVariablesApart) {
  auto names = [](const std::vector<Rw3Variable>& variables) {
    QStringList shown;
    for (const Rw3Variable& variable : variables)
      shown << variable.name + " " + variable.unit;
    return shown.join(", ");
  };
  EXPECT_EQ(names(PointRw3Variables(1, false)), "x m, y m");
  EXPECT_EQ(names(PointRw3Variables(1, true)), "x m, y m, Ec J, Epp J, Em J");
  EXPECT_EQ(names(PointRw3Variables(2, true)), "x2 m, y2 m, Ec2 J, Epp2 J, Em2 J");
}

TEST(Rw3FileTest, WritesToAStream) {
  std::ostringstream out;
  ASSERT_TRUE(WriteRw3(out, FallTable()));
  EXPECT_EQ(QByteArray::fromStdString(out.str()), Rw3Bytes(FallTable()));
}

}  // namespace
}  // namespace mobirel::exporting
