/*
 * These tests follow a corrections file from its text to the corrections each tracked point
 * receives. ParseCorrections turns the text into numbered lines or a refusal,
 * CorrectionsOffTheAnalysis checks those lines against the picture size and the image range, and
 * CorrectionsByMarker groups them by point. The two table-driven suites hold one row per case, and
 * a null refusal marks a row that must succeed. Refusals are matched as substrings of the French
 * message, so a row may quote only the part that matters to it.
 */
#include "cli/CorrectionsFile.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace mobirel::cli {
namespace {

// One row per corrections file read for an analysis of `markers` points: either the
// lines it gives, or the part of the refusal that names the line and the fault.
struct ParseCase {
  // Becomes the last part of the test's name, so it must be unique within the suite and keep to
  // letters, digits and underscores, as GoogleTest requires.
  const char* name;
  // GoogleTest finds this by argument-dependent lookup and prints the name in place of a dump of
  // the struct's bytes.
  friend void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.name; }
  std::string text;
  // Points are numbered from 1 up to this count: with 2, point 0 is refused and point 2 accepted.
  int markers = 2;
  std::vector<CorrectionLine> expected{};
  const char* refusal = nullptr;
};

class CorrectionsFiles : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CorrectionsFiles, GiveTheLinesOrNameTheFaultyOne) {
  const ParseCase& row = GetParam();
  const auto parsed = ParseCorrections(row.text, row.markers, "mains.csv");
  // A refused row returns before the comparison, so its expected list plays no part.
  if (row.refusal) {
    ASSERT_TRUE(std::holds_alternative<UsageError>(parsed));
    const std::string& message = std::get<UsageError>(parsed).message;
    EXPECT_NE(message.find("Fichier de corrections « mains.csv »"), std::string::npos) << message;
    EXPECT_NE(message.find(row.refusal), std::string::npos) << message;
    return;
  }
  // The streamed std::get runs only when the assertion fails, which is when the variant holds the
  // refusal; on a success it would throw.
  ASSERT_TRUE(std::holds_alternative<std::vector<CorrectionLine>>(parsed))
      << std::get<UsageError>(parsed).message;
  EXPECT_EQ(std::get<std::vector<CorrectionLine>>(parsed), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    CorrectionsFile, CorrectionsFiles,
    ::testing::Values(
        ParseCase{"OneLine", "image,point,x,y\n12,1,40,50\n", 1, {{2, 12, 1, 40, 50}}},
        ParseCase{"HeaderOnly", "image,point,x,y\n", 1, {}},
        ParseCase{"NoFinalNewline", "image,point,x,y\n3,2,0,7", 2, {{2, 3, 2, 0, 7}}},
        // As a spreadsheet program saves a CSV: a byte order mark, CRLF, spaces, a plus.
        ParseCase{"AsASpreadsheetSavesIt",
                  "\xEF\xBB\xBFimage, point, x, y\r\n 5 ,2,+10, 20\r\n\r\n7,1,11,21\r\n",
                  2,
                  {{2, 5, 2, 10, 20}, {4, 7, 1, 11, 21}}},
        ParseCase{"SameImageOtherPoint",
                  "image,point,x,y\n5,1,1,1\n5,2,2,2\n",
                  2,
                  {{2, 5, 1, 1, 1}, {3, 5, 2, 2, 2}}},
        ParseCase{"Empty", "", 1, {}, "ligne 1 : l'en-tête image,point,x,y est attendu"},
        ParseCase{"WrongHeader",
                  "frame,point,x,y\n1,1,1,1\n",
                  1,
                  {},
                  "ligne 1 : l'en-tête image,point,x,y est attendu, « frame,point,x,y »"},
        ParseCase{"HeaderMissing", "12,1,40,50\n", 1, {}, "ligne 1 : l'en-tête"},
        ParseCase{"ThreeFields",
                  "image,point,x,y\n1,1,1,1\n2,1,5\n",
                  1,
                  {},
                  "ligne 3 : quatre champs image,point,x,y sont attendus, 3 sont écrits"},
        ParseCase{"FiveFields", "image,point,x,y\n2,1,5,6,7\n", 1, {}, "ligne 2 : quatre champs"},
        ParseCase{"SemicolonSeparated",
                  "image,point,x,y\n2;1;5;6\n",
                  1,
                  {},
                  "ligne 2 : quatre champs image,point,x,y sont attendus, 1 est écrit."},
        ParseCase{"DecimalPosition",
                  "image,point,x,y\n2,1,5.5,6\n",
                  1,
                  {},
                  "ligne 2 : le champ x « 5.5 » n'est pas un nombre entier"},
        ParseCase{
            "EmptyField", "image,point,x,y\n2,1,5,\n", 1, {}, "ligne 2 : le champ y est vide"},
        ParseCase{"WordForImage",
                  "image,point,x,y\ndix,1,5,6\n",
                  1,
                  {},
                  "ligne 2 : le champ image « dix »"},
        ParseCase{"PointZero",
                  "image,point,x,y\n2,0,5,6\n",
                  2,
                  {},
                  "ligne 2 : le point 0 n'existe pas : l'analyse suit les points 1 à 2"},
        ParseCase{"PointNotFollowed",
                  "image,point,x,y\n2,1,5,6\n3,2,5,6\n",
                  1,
                  {},
                  "ligne 3 : le point 2 n'existe pas : l'analyse suit le seul point 1"},
        ParseCase{"SameImageAndPointTwice",
                  "image,point,x,y\n4,2,5,6\n\n4,2,8,9\n",
                  2,
                  {},
                  "ligne 4 : le point 2 de l'image 4 est déjà corrigé à la ligne 2"}),
    [](const auto& row) { return std::string(row.param.name); });

// One row per corrections file line checked against an analysis of images 10..20 on
// 64 x 48 pictures.
struct RangeCase {
  const char* name;
  friend void PrintTo(const RangeCase& c, std::ostream* out) { *out << c.name; }
  CorrectionLine line;
  // Matched as a substring, like the refusals of the parse rows.
  const char* refusal;  // empty: applied
};

class CorrectionsOnTheAnalysis : public ::testing::TestWithParam<RangeCase> {};

TEST_P(CorrectionsOnTheAnalysis, LieOnThePictureWithinTheRange) {
  const RangeCase& row = GetParam();
  // The first line sits on the lowest image and the top left pixel, so it must pass in every row.
  // It proves that both lower bounds are inclusive, and that the check goes on past a good line to
  // reach the row's own.
  const std::vector<CorrectionLine> lines{{2, 10, 1, 0, 0}, row.line};
  const std::optional<UsageError> refused =
      CorrectionsOffTheAnalysis(lines, "mains.csv", {64, 48}, 10, 20);
  if (!row.refusal) {
    EXPECT_FALSE(refused.has_value()) << refused->message;
    return;
  }
  ASSERT_TRUE(refused.has_value());
  EXPECT_NE(refused->message.find(row.refusal), std::string::npos) << refused->message;
}

// The upper bounds differ in kind: image 20 is the last one included, while x and y must stay
// below 64 and 48, which makes (63, 47) the last pixel. Beyond16Bits expects 70000 in the message
// as it was written; cut to 16 bits it would read 4464.
INSTANTIATE_TEST_SUITE_P(
    CorrectionsFile, CorrectionsOnTheAnalysis,
    ::testing::Values(
        RangeCase{"LastPixelOfTheLastImage", {3, 20, 1, 63, 47}, nullptr},
        RangeCase{"ImageBeforeTheFirst",
                  {3, 9, 1, 5, 5},
                  "ligne 3 : l'image 9 n'est pas parmi les images analysées, qui vont de 10 à 20"},
        RangeCase{"ImageAfterTheLast", {3, 21, 1, 5, 5}, "ligne 3 : l'image 21"},
        RangeCase{"ImageNegative", {3, -1, 1, 5, 5}, "ligne 3 : l'image -1"},
        RangeCase{"RightOfThePicture",
                  {3, 12, 1, 64, 5},
                  "ligne 3 : la position (64, 5) est hors de l'image, qui mesure 64 × 48 pixels"},
        RangeCase{"BelowThePicture", {3, 12, 1, 5, 48}, "ligne 3 : la position (5, 48)"},
        RangeCase{"LeftOfThePicture", {3, 12, 1, -1, 5}, "ligne 3 : la position (-1, 5)"},
        RangeCase{"Beyond16Bits", {3, 12, 1, 70000, 5}, "ligne 3 : la position (70000, 5)"}),
    [](const auto& row) { return std::string(row.param.name); });

// First 0 and last -1 describe an empty range, which has a wording of its own because there are no
// bounds to quote. With no correction lines there is nothing to refuse, even for such a video.
TEST(CorrectionsFile, FitNoVideoWithoutPictures) {
  const std::optional<UsageError> refused =
      CorrectionsOffTheAnalysis({{4, 0, 1, 0, 0}}, "mains.csv", {}, 0, -1);
  ASSERT_TRUE(refused.has_value());
  EXPECT_NE(refused->message.find("ligne 4 : l'image 0 n'est pas dans la vidéo, qui n'a aucune "
                                  "image à analyser"),
            std::string::npos)
      << refused->message;
  EXPECT_FALSE(CorrectionsOffTheAnalysis({}, "mains.csv", {}, 0, -1).has_value());
}

TEST(CorrectionsFile, GivesEachPointItsCorrectionsInImageOrder) {
  const std::vector<CorrectionLine> lines{
      {2, 30, 2, 1, 2}, {3, 12, 1, 3, 4}, {4, 11, 2, 5, 6}, {5, 40, 1, 7, 8}};
  const auto byMarker = CorrectionsByMarker(lines, 3);
  ASSERT_EQ(byMarker.size(), 3u);
  EXPECT_EQ(byMarker[0],
            (std::vector<tracking::FramePosition>{{12, PixelPoint{3, 4}}, {40, PixelPoint{7, 8}}}));
  EXPECT_EQ(byMarker[1],
            (std::vector<tracking::FramePosition>{{11, PixelPoint{5, 6}}, {30, PixelPoint{1, 2}}}));
  EXPECT_TRUE(byMarker[2].empty());
}

}  // namespace
}  // namespace mobirel::cli
