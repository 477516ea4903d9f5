/*
 * Runs command lines through the parser and the checks that follow it, and compares what comes
 * back with expected values or expected French text. ParseArguments yields either an Invocation or
 * a UsageError; ChooseOutput, CheckCsvStyle and PointsOffThePicture then judge what needs the file
 * extension or the picture size. The larger groups are tables: a row struct, an empty fixture that
 * carries it, one TEST_P body, and a list of rows whose names become the test names. Two tests
 * walk the program's own format and option tables instead, so a row added there is tested without
 * an edit here. No state passes from one test to another.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/OptionTable.h"
#include "cli/OutputChoice.h"

namespace mobirel::cli {
namespace {

// Lets a test write its arguments as a braced list. The vector belongs to this call and is gone by
// the time the tests read the result, so nothing in the returned variant may point into the
// argument strings.
std::variant<Invocation, UsageError> Parse(std::vector<std::string> arguments) {
  return ParseArguments(arguments);
}

// One row per accepted command line; every field of the expected invocation is given.
struct AcceptedCase {
  // Becomes the last part of the test's name through the lambda that ends the suite's
  // instantiation. GoogleTest accepts only ASCII letters, digits and underscores there, and no
  // name twice in a suite.
  const char* name;
  // GoogleTest finds this by argument-dependent lookup when it prints the parameter. Without it a
  // struct with no stream operator is shown as raw bytes.
  friend void PrintTo(const AcceptedCase& c, std::ostream* out) { *out << c.name; }
  std::vector<std::string> arguments;
  // Rows fill this by position: command, video, points, first frame, scale, output, then picture
  // and summary where needed. Members left out at the end take their defaults, so a change in the
  // order of Invocation's members changes what the rows mean.
  Invocation expected;
};

class AcceptedArguments : public ::testing::TestWithParam<AcceptedCase> {};

// Compares member by member rather than as a whole, so a failure names the member that differs.
// The EXPECT lines let the others still be compared. A member added to Invocation is not tested by
// any row until it gets a line here.
TEST_P(AcceptedArguments, GiveTheInvocation) {
  const AcceptedCase& row = GetParam();
  const auto parsed = Parse(row.arguments);
  const Invocation& want = row.expected;
  // The message after the stream operator is evaluated only when the assertion fails. That matters
  // because std::get<UsageError> throws when the variant holds an Invocation. The ASSERT form also
  // ends the test before the std::get below could throw.
  ASSERT_TRUE(std::holds_alternative<Invocation>(parsed)) << std::get<UsageError>(parsed).message;
  const Invocation& got = std::get<Invocation>(parsed);
  EXPECT_EQ(got.command, want.command);
  EXPECT_EQ(got.video, want.video);
  EXPECT_EQ(got.points, want.points);
  EXPECT_EQ(got.firstFrame, want.firstFrame);
  EXPECT_EQ(got.scale, want.scale);
  EXPECT_EQ(got.output, want.output);
  EXPECT_EQ(got.picture, want.picture);
  EXPECT_EQ(got.summary, want.summary);
  EXPECT_EQ(got.fit, want.fit);
  // Exact equality is meant: the text 239.76 has to be read as the same double that the compiler
  // makes of the literal 239.76, so the reading must round correctly and not add up digits with
  // small errors.
  EXPECT_EQ(got.captureRate, want.captureRate);
  EXPECT_EQ(got.readout, want.readout);
  EXPECT_EQ(got.calibrateReadout, want.calibrateReadout);
  EXPECT_EQ(got.verbose, want.verbose);
  EXPECT_EQ(got.corrections, want.corrections);
  EXPECT_EQ(got.origin, want.origin);
  EXPECT_EQ(got.yUp, want.yUp);
  EXPECT_EQ(got.xAxisPoint, want.xAxisPoint);
  EXPECT_EQ(got.masses, want.masses);
  EXPECT_EQ(got.csv, want.csv);
}

// Short form for an empty optional in the rows, where several stand side by side.
constexpr auto kNone = std::nullopt;

// "v.mp4" analysed in colour 1,2,3 from 0,0, with what `set` adds.
Invocation AnalysingMp4(const std::function<void(Invocation&)>& set) {
  Invocation invocation;
  invocation.command = Command::Analyse;
  invocation.video = "v.mp4";
  // A marker holds a colour or the pixel to take it from, the other one empty, followed by its
  // start. Here the colour is given and the start is the corner 0,0.
  invocation.points = {{ColourBytes{1, 2, 3}, kNone, {0, 0}}};
  set(invocation);
  return invocation;
}

// Both forms of passing a value are covered: "--start 1,2" and "--start=1,2" mean the same. In
// "10,400,210,400,1.5" the first four numbers are two points and the last is the distance between
// them; "+2.5e-1" must give 0.25. After a bare "--" the next argument is the video even when it
// begins with a dash. Help and version win over bad or surplus arguments and leave the video name
// empty.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, AcceptedArguments,
    ::
        testing::
            Values(
                AcceptedCase{"Colour",
                             {"v.avi", "--colour", "230,80,40", "--start", "12,-3"},
                             Invocation{Command::Analyse,
                                        "v.avi",
                                        {MarkerArgument{ColourBytes{230, 80, 40}, kNone, {12, -3}}},
                                        kNone,
                                        kNone,
                                        kNone}},
                AcceptedCase{"AllOptionsEqualsFormVideoLast",
                             {"--colour-at=5,6", "--start=1,2", "--first-frame=7",
                              "--scale=10,400,210,400,1.5", "--output=r.xlsx", "v.avi"},
                             Invocation{Command::Analyse,
                                        "v.avi",
                                        {MarkerArgument{kNone, PixelPoint{5, 6}, {1, 2}}},
                                        7,
                                        ScaleArgument{{10, 400}, {210, 400}, 1.5},
                                        "r.xlsx"}},
                AcceptedCase{
                    "DistanceWithExponent",
                    {"v.avi", "--colour", "1,2,3", "--start", "0,0", "--scale", "0,0,3,4,+2.5e-1"},
                    Invocation{Command::Analyse,
                               "v.avi",
                               {MarkerArgument{ColourBytes{1, 2, 3}, kNone, {0, 0}}},
                               kNone,
                               ScaleArgument{{0, 0}, {3, 4}, 0.25},
                               kNone}},
                AcceptedCase{"VideoAfterDoubleDash",
                             {"--colour", "1,2,3", "--start", "0,0", "--", "-odd name.avi"},
                             Invocation{Command::Analyse,
                                        "-odd name.avi",
                                        {MarkerArgument{ColourBytes{1, 2, 3}, kNone, {0, 0}}},
                                        kNone,
                                        kNone,
                                        kNone}},
                AcceptedCase{"Picture",
                             {"v.avi", "--colour", "1,2,3", "--start", "4,5", "--picture=a/t.PNG"},
                             Invocation{Command::Analyse,
                                        "v.avi",
                                        {MarkerArgument{ColourBytes{1, 2, 3}, kNone, {4, 5}}},
                                        kNone,
                                        kNone,
                                        kNone,
                                        std::string("a/t.PNG")}},
                AcceptedCase{"SummaryWithAWorkbook",
                             {"v.avi", "--colour", "1,2,3", "--start",
                              "0,0", "--summary", "--output", "r.xlsx"},
                             Invocation{Command::Analyse,
                                        "v.avi",
                                        {MarkerArgument{ColourBytes{1, 2, 3}, kNone, {0, 0}}},
                                        kNone,
                                        kNone,
                                        "r.xlsx",
                                        kNone,
                                        true}},
                AcceptedCase{"Fit",
                             {"v.mp4", "--colour", "1,2,3", "--start", "0,0", "--fit", "640x360"},
                             AnalysingMp4(
                                 [](Invocation& i) {
                                   // The number before the x is the first member and the one after
                                   // it the second: "640x360" gives {640, 360}.
                                   i.fit = FitArgument{640, 360};
                                 })},
                AcceptedCase{
                    "FitWithTimesSign",
                    {"v.mp4", "--colour", "1,2,3", "--start", "0,0", "--fit=640×360"},
                    AnalysingMp4(
                        [](Invocation& i) {
                          // The same result as with the letter x. The multiplication sign is two
                          // bytes in UTF-8, so a parser that looks for a single separator byte
                          // would not split this value.
                          i.fit = FitArgument{640, 360};
                        })},
                AcceptedCase{
                    "CaptureRate",
                    {"v.mp4", "--colour", "1,2,3", "--start", "0,0", "--capture-rate", "239.76"},
                    AnalysingMp4([](Invocation& i) { i.captureRate = 239.76; })},
                AcceptedCase{"Readout",
                             {"v.mp4", "--colour", "1,2,3", "--start", "0,0", "--readout", "16.5"},
                             AnalysingMp4([](Invocation& i) { i.readout = 16.5; })},
                AcceptedCase{"ReadoutZeroIsNone",
                             {"v.mp4", "--colour", "1,2,3", "--start", "0,0", "--readout=0"},
                             AnalysingMp4([](Invocation& i) { i.readout = 0.0; })},
                AcceptedCase{
                    "CalibrateReadout",
                    {"v.mp4", "--colour", "1,2,3", "--start", "0,0", "--scale", "0,0,100,0,1",
                     "--calibrate-readout"},
                    AnalysingMp4(
                        [](Invocation& i) {
                          // The scale is part of the row because --calibrate-readout is refused
                          // without one; CalibrateReadoutWithoutScale tests that side.
                          i.scale = ScaleArgument{{0, 0}, {100, 0}, 1.0};
                          i.calibrateReadout = true;
                        })},
                AcceptedCase{
                    "TwoPointsInPairs",
                    {"v.mp4", "--colour", "1,2,3", "--start", "0,0", "--colour-at", "5,6",
                     "--start=7,8"},
                    AnalysingMp4(
                        [](Invocation& i) {
                          // Added after the point that AnalysingMp4 already holds. The second
                          // colour is the --colour-at 5,6 and the second start is 7,8, so the new
                          // point has no colour bytes, only the pixel to read them from.
                          i.points.insert(i.points.end(), {{kNone, PixelPoint{5, 6}, {7, 8}}});
                        })},
                // The k-th colour and the k-th start make point k, wherever they stand.
                AcceptedCase{"FourPointsStartsFirst",
                             {"v.mp4", "--start", "0,0", "--start", "1,1", "--start", "2,2",
                              "--start", "3,3", "--colour", "1,2,3", "--colour-at", "9,9",
                              "--colour", "4,5,6", "--colour", "7,8,9"},
                             AnalysingMp4(
                                 [](Invocation& i) {
                                   // Both colour options share one count. The list of colours is
                                   // 1,2,3, then the pixel 9,9, then 4,5,6 and 7,8,9, so the pixel
                                   // comes second and takes the second start, 1,1. Counting
                                   // --colour and --colour-at apart would give it the start 0,0.
                                   // Four is also the largest number of points accepted;
                                   // FivePoints tests the refusal of one more.
                                   i.points.insert(i.points.end(),
                                                   {{kNone, PixelPoint{9, 9}, {1, 1}},
                                                    {ColourBytes{4, 5, 6}, kNone, {2, 2}},
                                                    {ColourBytes{7, 8, 9}, kNone, {3, 3}}});
                                 })},
                AcceptedCase{
                    "Corrections",
                    {"v.mp4", "--colour", "1,2,3", "--start", "0,0", "--corrections", "mains.csv"},
                    AnalysingMp4([](Invocation& i) { i.corrections = "mains.csv"; })},
                AcceptedCase{"FrameOfReference",
                             {"v.mp4", "--colour", "1,2,3", "--start", "0,0", "--origin", "100,60",
                              "--y-up", "--x-axis=300,-20"},
                             AnalysingMp4(
                                 [](Invocation& i) {
                                   // The three options of the frame are stored as given and do not
                                   // alter one another: the point on the x axis stays in picture
                                   // coordinates and is not made relative to the origin.
                                   i.origin = PixelPoint{100, 60};
                                   i.yUp = true;
                                   // A negative coordinate is accepted at this stage, because the
                                   // parser does not know the picture's size. Whether the point
                                   // lies on the picture is decided by PointsOffThePicture, which
                                   // is given that size.
                                   i.xAxisPoint = PixelPoint{300, -20};
                                 })},
                // Without --origin the picture's top-left corner is the origin, y up or not.
                AcceptedCase{"YUpAlone",
                             {"v.mp4", "--colour", "1,2,3", "--start", "0,0", "--y-up"},
                             AnalysingMp4([](Invocation& i) { i.yUp = true; })},
                AcceptedCase{"OriginAloneKeepsYDown",
                             {"v.mp4", "--colour", "1,2,3", "--start", "0,0", "--origin", "0,0"},
                             AnalysingMp4(
                                 [](Invocation& i) {
                                   // An origin given as 0,0 has to stay distinct from no origin at
                                   // all, although both name the same corner: the comparison fails
                                   // if the parser leaves the member empty. The y direction keeps
                                   // its default.
                                   i.origin = PixelPoint{0, 0};
                                 })},
                AcceptedCase{"XAxisFromTheCorner",
                             {"v.mp4", "--colour", "1,2,3", "--start", "0,0", "--x-axis", "1,0"},
                             AnalysingMp4(
                                 [](Invocation& i) {
                                   // The nearest point to the right of the corner is enough to
                                   // give a direction. The corner itself, 0,0, is refused when no
                                   // origin is given, since it would coincide with the origin.
                                   i.xAxisPoint = PixelPoint{1, 0};
                                 })},
                // Fewer masses than points: the later points have no energies.
                AcceptedCase{"MassesInPointOrder",
                             {"v.mp4", "--mass", "0.25", "--colour", "1,2,3", "--start", "0,0",
                              "--colour", "4,5,6", "--start", "1,1", "--colour", "7,8,9", "--start",
                              "2,2", "--mass", "+1.5e-1"},
                             AnalysingMp4(
                                 [](Invocation& i) {
                                   // Each later colour is followed by its own start here, so the
                                   // pairs are the same whether counted or read as neighbours.
                                   i.points.insert(i.points.end(),
                                                   {{ColourBytes{4, 5, 6}, kNone, {1, 1}},
                                                    {ColourBytes{7, 8, 9}, kNone, {2, 2}}});
                                   // Masses are kept in the order given, wherever they stand: the
                                   // first comes before any colour and still belongs to the first
                                   // point. "+1.5e-1" gives 0.15 for the second point, and the
                                   // list stays at two entries for three points instead of being
                                   // padded.
                                   i.masses = {0.25, 0.15};
                                 })},
                AcceptedCase{
                    "CsvFrench",
                    {"v.mp4", "--colour", "1,2,3", "--start", "0,0", "--csv", "fr"},
                    AnalysingMp4(
                        [](Invocation& i) { i.csv = exporting::OutputFormat::Spreadsheet; })},
                AcceptedCase{"CsvPythonToAFile",
                             {"v.mp4", "--colour", "1,2,3", "--start", "0,0", "--csv=python",
                              "--output", "r.csv"},
                             AnalysingMp4(
                                 [](Invocation& i) {
                                   // The style and the file are independent members. The parser
                                   // stores both, and whether they agree is the business of
                                   // CheckCsvStyle.
                                   i.csv = exporting::OutputFormat::Python;
                                   i.output = "r.csv";
                                 })},
                AcceptedCase{"Info",
                             {"v.avi", "--info"},
                             Invocation{Command::Info, "v.avi", {}, kNone, kNone, kNone}},
                AcceptedCase{"Verbose",
                             {"v.mp4", "--colour", "1,2,3", "--start", "0,0", "--verbose"},
                             AnalysingMp4([](Invocation& i) { i.verbose = true; })},
                AcceptedCase{
                    "InfoVerbose",
                    {"v.avi", "--verbose", "--info"},
                    [] {
                      // A lambda called on the spot, so that verbose can be set by name. Giving it
                      // by position would mean writing out the members that stand before it.
                      Invocation i{Command::Info, "v.avi", {}, kNone, kNone, kNone};
                      // --verbose is accepted beside --info, unlike options such as --start,
                      // --summary or --origin, which the refused rows test.
                      i.verbose = true;
                      return i;
                    }()},
                AcceptedCase{"HelpWinsOverErrors",
                             {"--bogus", "--help"},
                             Invocation{Command::Help, "", {}, kNone, kNone, kNone}},
                AcceptedCase{"Version",
                             {"x", "y", "--version"},
                             Invocation{Command::Version, "", {}, kNone, kNone, kNone}}),
    [](const auto& row) { return std::string(row.param.name); });

// A command line that must be turned down, with enough of the message to tell which rule did it.
struct RefusedCase {
  const char* name;
  friend void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }
  std::vector<std::string> arguments;
  // Looked for as a piece of the message, so the rest of the wording may change freely. The search
  // compares bytes: accents and the spaces inside numbers must be encoded here exactly as in the
  // message.
  const char* messagePart;
};

class RefusedArguments : public ::testing::TestWithParam<RefusedCase> {};

// Checking only that there is an error would let a row pass for the wrong reason, such as a
// missing colour in a row about --fit. The text ties the refusal to the intended rule.
TEST_P(RefusedArguments, SayWhyInFrench) {
  const auto parsed = Parse(GetParam().arguments);
  ASSERT_TRUE(std::holds_alternative<UsageError>(parsed));
  EXPECT_NE(std::get<UsageError>(parsed).message.find(GetParam().messagePart), std::string::npos)
      << std::get<UsageError>(parsed).message;
}

// Several rows are short on purpose and fix the order of the checks. "v.avi --colour 256,0,0"
// lacks a start, yet the message must be about the colour, so a bad value is reported before a
// missing option; likewise a repeated --fit comes before the missing colour. Rules on combinations
// use otherwise complete command lines, so that nothing else can refuse them first. A comma is
// never a decimal sign: "0,0,1,1,1,5" is six parts, not a distance of 1.5.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, RefusedArguments,
    ::testing::Values(
        RefusedCase{"Nothing", {}, "Il manque la vidéo"},
        RefusedCase{"EmptyVideoName", {"", "--info"}, "Le nom de la vidéo est vide"},
        RefusedCase{"EmptyVideoNameAfterDoubleDash",
                    {"--colour", "1,2,3", "--start", "0,0", "--", ""},
                    "Le nom de la vidéo est vide"},
        RefusedCase{"NoColour", {"v.avi", "--start", "1,2"}, "Il manque la couleur"},
        RefusedCase{"BothColours",
                    {"v.avi", "--colour", "1,2,3", "--colour-at", "1,2", "--start", "1,2"},
                    "pas les deux"},
        RefusedCase{"NoStart", {"v.avi", "--colour", "1,2,3"}, "point de départ"},
        RefusedCase{"ColourByteTooLarge", {"v.avi", "--colour", "256,0,0"}, "Couleur invalide"},
        RefusedCase{"ColourTwoParts", {"v.avi", "--colour", "1,2"}, "Couleur invalide"},
        RefusedCase{"ColourTrailingText", {"v.avi", "--colour", "1,2,3x"}, "Couleur invalide"},
        RefusedCase{"StartBeyond16Bits", {"v.avi", "--start", "40000,0"}, "Point invalide"},
        RefusedCase{"StartEmptyPart", {"v.avi", "--start", ",5"}, "Point invalide"},
        RefusedCase{"PictureWithoutName", {"v.avi", "--picture="}, "Il manque le nom du fichier"},
        RefusedCase{"PictureTwice",
                    {"v.avi", "--picture", "a.png", "--picture", "b.png"},
                    "donnée deux fois"},
        RefusedCase{"PictureWithInfo", {"v.avi", "--info", "--picture", "a.png"}, "--info"},
        RefusedCase{"NegativeFirstFrame", {"v.avi", "--first-frame", "-1"}, "Numéro d'image"},
        RefusedCase{"ZeroDistance",
                    {"v.avi", "--scale", "0,0,10,10,0"},
                    "--scale : la distance doit être comprise entre 0.001 et 10 000 m."},
        RefusedCase{"CommaDistance", {"v.avi", "--scale", "0,0,1,1,1,5"}, "Échelle invalide"},
        RefusedCase{"InfiniteDistance", {"v.avi", "--scale", "0,0,1,1,inf"}, "Échelle invalide"},
        RefusedCase{"MissingValue", {"v.avi", "--start"}, "Il manque la valeur"},
        RefusedCase{"Unknown", {"v.avi", "--color", "1,2,3"}, "Option inconnue"},
        RefusedCase{"Twice", {"v.avi", "--start", "1,1", "--start", "2,2"}, "deux fois"},
        RefusedCase{"TwoVideos", {"a.avi", "b.avi", "--info"}, "Une seule vidéo"},
        RefusedCase{"InfoWithOthers", {"v.avi", "--info", "--start", "1,1"}, "--info"},
        RefusedCase{"InfoWithValue", {"v.avi", "--info=yes"}, "--info"},
        RefusedCase{"InfoWithSummary", {"v.avi", "--info", "--summary"}, "--info"},
        RefusedCase{"SummaryWithValue", {"v.avi", "--summary=oui"}, "--summary"},
        RefusedCase{"VerboseWithValue", {"v.avi", "--info", "--verbose=1"}, "--verbose"},
        RefusedCase{
            "InfoVerboseWithOthers", {"v.avi", "--info", "--verbose", "--summary"}, "--info"},
        RefusedCase{"FitZeroWidth", {"v.mp4", "--fit", "0x360"}, "Cadre invalide"},
        RefusedCase{"FitOneNumber", {"v.mp4", "--fit", "640"}, "Cadre invalide"},
        RefusedCase{"FitLetters", {"v.mp4", "--fit", "axb"}, "Cadre invalide"},
        RefusedCase{"FitTwice", {"v.mp4", "--fit", "640x360", "--fit", "320x180"}, "deux fois"},
        RefusedCase{"CaptureRateZero",
                    {"v.mp4", "--capture-rate", "0"},
                    "--capture-rate : la cadence doit être comprise entre 1 et 100 000 images/s."},
        RefusedCase{"CaptureRateNegative",
                    {"v.mp4", "--capture-rate", "-5"},
                    "--capture-rate : la cadence doit être comprise entre 1 et 100 000"},
        RefusedCase{"CaptureRateComma",
                    {"v.mp4", "--capture-rate", "29,97"},
                    "Fréquence de prise de vue invalide"},
        RefusedCase{"CaptureRateTwice",
                    {"v.mp4", "--capture-rate", "240", "--capture-rate", "120"},
                    "deux fois"},
        RefusedCase{"ReadoutNegative",
                    {"v.mp4", "--colour", "1,2,3", "--start", "0,0", "--readout", "-1"},
                    "--readout : le temps de lecture du capteur doit être compris entre 0 et "
                    "1 000 ms."},
        RefusedCase{"ReadoutComma",
                    {"v.mp4", "--colour", "1,2,3", "--start", "0,0", "--readout", "16,5"},
                    "Temps de lecture du capteur invalide"},
        RefusedCase{"CalibrateReadoutWithoutScale",
                    {"v.mp4", "--colour", "1,2,3", "--start", "0,0", "--calibrate-readout"},
                    "demande l'échelle"},
        RefusedCase{"CalibrateReadoutWithReadout",
                    {"v.mp4", "--colour", "1,2,3", "--start", "0,0", "--scale", "0,0,100,0,1",
                     "--calibrate-readout", "--readout", "16"},
                    "ne se combine pas avec --readout"},
        RefusedCase{"CalibrateReadoutWithSummary",
                    {"v.mp4", "--colour", "1,2,3", "--start", "0,0", "--scale", "0,0,100,0,1",
                     "--calibrate-readout", "--summary"},
                    "ne se combine pas avec --summary"},
        RefusedCase{"CalibrateReadoutWithValue",
                    {"v.mp4", "--calibrate-readout=1"},
                    "ne prend pas de valeur"},
        RefusedCase{"TwoColoursOneStart",
                    {"v.avi", "--colour", "1,2,3", "--colour", "4,5,6", "--start", "1,2"},
                    "la couleur est donnée deux fois, le départ est donné une fois"},
        RefusedCase{
            "OneColourThreeStarts",
            {"v.avi", "--colour", "1,2,3", "--start", "1,2", "--start", "3,4", "--start", "5,6"},
            "la couleur est donnée une fois, le départ est donné trois fois"},
        RefusedCase{"TwoStartsNoColour",
                    {"v.avi", "--start", "1,2", "--start", "3,4"},
                    "la couleur n'est pas donnée, le départ est donné deux fois"},
        RefusedCase{"TwoColoursNoStart",
                    {"v.avi", "--colour", "1,2,3", "--colour-at", "3,4"},
                    "le départ n'est pas donné"},
        RefusedCase{"FivePoints",
                    {"v.avi", "--colour", "1,2,3", "--start", "1,1", "--colour", "1,2,3", "--start",
                     "2,2",   "--colour", "1,2,3", "--start", "3,3", "--colour", "1,2,3", "--start",
                     "4,4",   "--colour", "1,2,3", "--start", "5,5"},
                    "Au plus 4 points peuvent être suivis"},
        RefusedCase{"SecondColourInvalid",
                    {"v.avi", "--colour", "1,2,3", "--start", "1,1", "--colour", "1,2,300"},
                    "Couleur invalide"},
        RefusedCase{"CalibrateReadoutWithTwoPoints",
                    {"v.mp4", "--colour", "1,2,3", "--start", "0,0", "--colour", "4,5,6", "--start",
                     "1,1", "--scale", "0,0,100,0,1", "--calibrate-readout"},
                    "un seul point"},
        RefusedCase{"CorrectionsWithoutName", {"v.avi", "--corrections="}, "Il manque le nom"},
        RefusedCase{"CorrectionsTwice",
                    {"v.avi", "--corrections", "a.csv", "--corrections", "b.csv"},
                    "donnée deux fois"},
        RefusedCase{"CorrectionsWithInfo", {"v.avi", "--info", "--corrections", "a.csv"}, "--info"},
        RefusedCase{"OriginOnePart", {"v.avi", "--origin", "10"}, "Point invalide"},
        RefusedCase{"OriginDecimal", {"v.avi", "--origin", "10.5,3"}, "Point invalide"},
        RefusedCase{
            "OriginTwice", {"v.avi", "--origin", "1,1", "--origin", "2,2"}, "donnée deux fois"},
        RefusedCase{"YUpWithValue", {"v.avi", "--y-up=oui"}, "ne prend pas de valeur"},
        RefusedCase{"YUpTwice",
                    {"v.avi", "--colour", "1,2,3", "--start", "0,0", "--y-up", "--y-up"},
                    "deux fois"},
        RefusedCase{"XAxisAtTheOrigin",
                    {"v.avi", "--colour", "1,2,3", "--start", "0,0", "--origin", "40,50",
                     "--x-axis", "40,50"},
                    "Le point de --x-axis (40, 50) est l'origine du repère"},
        RefusedCase{"XAxisAtTheCornerWithoutOrigin",
                    {"v.avi", "--colour", "1,2,3", "--start", "0,0", "--x-axis", "0,0"},
                    "est l'origine du repère"},
        RefusedCase{"MassZero",
                    {"v.avi", "--mass", "0"},
                    "--mass : la masse doit être supérieure à 0 et d'au plus 10 000 kg."},
        RefusedCase{"MassNegative", {"v.avi", "--mass", "-0.2"}, "--mass : la masse doit"},
        RefusedCase{"MassComma", {"v.avi", "--mass", "0,2"}, "Masse invalide"},
        RefusedCase{"MassInfinite", {"v.avi", "--mass", "inf"}, "Masse invalide"},
        RefusedCase{"MassNotANumber", {"v.avi", "--mass", "nan"}, "Masse invalide"},
        RefusedCase{"MassOverflow", {"v.avi", "--mass", "1e999"}, "Masse invalide"},
        RefusedCase{"MoreMassesThanPoints",
                    {"v.avi", "--colour", "1,2,3", "--start", "0,0", "--mass", "1", "--mass", "2"},
                    "2 masses pour 1 point."},
        RefusedCase{"CsvUnknownStyle", {"v.avi", "--csv", "excel"}, "Forme de CSV inconnue"},
        RefusedCase{"CsvTwice", {"v.avi", "--csv", "fr", "--csv", "python"}, "deux fois"},
        RefusedCase{"CalibrateReadoutInAFrame",
                    {"v.mp4", "--colour", "1,2,3", "--start", "0,0", "--scale", "0,0,100,0,1",
                     "--calibrate-readout", "--y-up"},
                    "ne se combine pas avec --y-up"},
        RefusedCase{"CalibrateReadoutWithMass",
                    {"v.mp4", "--colour", "1,2,3", "--start", "0,0", "--scale", "0,0,100,0,1",
                     "--calibrate-readout", "--mass", "1"},
                    "ne se combine pas avec --mass"},
        RefusedCase{"FrameWithInfo", {"v.avi", "--info", "--origin", "1,1"}, "--info"},
        RefusedCase{"SummaryTwice",
                    {"v.avi", "--colour", "1,2,3", "--start", "0,0", "--summary", "--summary"},
                    "deux fois"}),
    [](const auto& row) { return std::string(row.param.name); });

// The whole text has to be one finite number with a dot as decimal sign, and anything else gives
// an empty result rather than the part that could be read.
TEST(ParseDecimal, ReadsDotDecimalsOnly) {
  // The three expected values are exact in binary, so equality does not depend on rounding.
  // Comparing an optional with a double is also false when the optional is empty, which makes a
  // refusal fail here.
  EXPECT_EQ(ParseDecimal("1.5"), 1.5);
  EXPECT_EQ(ParseDecimal("+2"), 2.0);
  EXPECT_EQ(ParseDecimal("-0.125"), -0.125);
  // These are inputs that common number readers let through: strtod skips a leading space and
  // reads "0x10", std::from_chars takes "nan", and removing a plus sign before reading would turn
  // "+-1" into -1. "1,5" and "1 " must not be read as 1 with the rest ignored, and 1e400 is too
  // large for a double.
  for (const char* bad : {"", "+", "+-1", "1,5", " 1", "1 ", "nan", "1e400", "0x10"})
    EXPECT_FALSE(ParseDecimal(bad).has_value()) << bad;
}

// One value of --output and the choice it leads to.
struct OutputCase {
  const char* name;
  friend void PrintTo(const OutputCase& c, std::ostream* out) { *out << c.name; }
  // Empty stands for a command line without --output, which is different from an empty file name.
  std::optional<std::string> output;
  std::optional<OutputChoice> expected;  // empty: refused
};

class OutputChoices : public ::testing::TestWithParam<OutputCase> {};

// A refused row ends early, because there is no expected choice to dereference and no OutputChoice
// in the variant to get.
TEST_P(OutputChoices, FollowTheExtension) {
  const auto chosen = ChooseOutput(GetParam().output);
  if (!GetParam().expected) {
    EXPECT_TRUE(std::holds_alternative<UsageError>(chosen));
    return;
  }
  ASSERT_TRUE(std::holds_alternative<OutputChoice>(chosen));
  // Compares the format and the path together, so a right format with an altered path fails as
  // well.
  EXPECT_EQ(std::get<OutputChoice>(chosen), *GetParam().expected);
}

// No output and "-" give the same default choice. The extension is matched without regard to case,
// but the path is kept as typed: "R.XLSX" gives a workbook named "R.XLSX". Only the last extension
// counts, so "r.xlsx.txt" is refused, and a name made of nothing but the extension, such as
// "dir/.xlsx", is refused because it has no stem.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, OutputChoices,
    ::testing::Values(
        OutputCase{"None", std::nullopt, OutputChoice{}}, OutputCase{"Dash", "-", OutputChoice{}},
        OutputCase{"Csv", "a/r.csv", OutputChoice{OutputFormat::Csv, "a/r.csv"}},
        OutputCase{"XlsxUpperCase", "R.XLSX", OutputChoice{OutputFormat::Workbook, "R.XLSX"}},
        OutputCase{"CsvMixedCase", "r.Csv", OutputChoice{OutputFormat::Csv, "r.Csv"}},
        OutputCase{"Regressi", "a/chute.rw3", OutputChoice{OutputFormat::Regressi, "a/chute.rw3"}},
        OutputCase{"RegressiUpperCase", "C.RW3", OutputChoice{OutputFormat::Regressi, "C.RW3"}},
        OutputCase{"RegressiExtensionOnly", "a/.rw3", kNone},
        OutputCase{"OldWorkbook", "r.xls", kNone}, OutputCase{"NoExtension", "r", kNone},
        OutputCase{"ExtensionOnly", "dir/.xlsx", kNone},
        OutputCase{"OtherLastExtension", "r.xlsx.txt", kNone}),
    [](const auto& row) { return std::string(row.param.name); });

// Each format --output chooses is chosen by its extension, each name --csv takes gives its
// class CSV, and that CSV is the one written in place of the RFC 4180 one.
TEST(OutputFormatTable, IsWhatTheCommandLineChoosesFrom) {
  // Takes the rows from the program's table, so a format whose suffix the command line does not
  // know, or whose CSV name it does not accept, fails here. The two conditions are separate
  // because a row may have one name, both or neither.
  for (const exporting::OutputFormatRow& row : exporting::OutputFormats()) {
    if (!row.outputName.empty()) {
      // The suffix is stored without its dot: a suffix "csv" gives the path "a/r.csv".
      const std::string path = "a/r." + std::string(row.suffix);
      const auto chosen = ChooseOutput(path);
      ASSERT_TRUE(std::holds_alternative<OutputChoice>(chosen)) << path;
      // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so
      // the comma inside them would otherwise split the macro's arguments.
      EXPECT_EQ(std::get<OutputChoice>(chosen), (OutputChoice{row.format, path}));
      // A default Invocation has no CSV style, so the format to write is simply the chosen one.
      EXPECT_EQ(WrittenFormat(Invocation{}, std::get<OutputChoice>(chosen)), row.format);
    }
    if (!row.csvName.empty()) {
      // The other arguments make the command line complete, so an error can come only from the CSV
      // name. The name is copied into a std::string because the argument list holds strings.
      const auto parsed = Parse(
          {"v.mp4", "--colour", "1,2,3", "--start", "0,0", "--csv", std::string(row.csvName)});
      ASSERT_TRUE(std::holds_alternative<Invocation>(parsed)) << row.csvName;
      const Invocation& invocation = std::get<Invocation>(parsed);
      EXPECT_EQ(invocation.csv, row.format);
      // The default choice is the one for standard output. The style asked for must replace that
      // choice's format, which is the opposite case to the check above, where no style is set.
      EXPECT_EQ(WrittenFormat(invocation, OutputChoice{}), row.format);
    }
  }
}

// --csv where no CSV is written is refused; everywhere a CSV is written it is taken.
struct CsvStyleCase {
  const char* name;
  friend void PrintTo(const CsvStyleCase& c, std::ostream* out) { *out << c.name; }
  // Empty means no --output, which ChooseOutput treats like "-".
  std::optional<std::string> output;
  bool summary;
  bool refused;
};

class CsvStyles : public ::testing::TestWithParam<CsvStyleCase> {};

// Fills the Invocation by hand instead of parsing, so the rule is tested alone. The order matters:
// CheckCsvStyle needs the result of ChooseOutput, because the same --csv is fine for one extension
// and refused for another.
TEST_P(CsvStyles, GoWhereACsvIsWritten) {
  const CsvStyleCase& row = GetParam();
  Invocation invocation;
  invocation.csv = exporting::OutputFormat::Spreadsheet;
  invocation.output = row.output;
  invocation.summary = row.summary;
  const auto chosen = ChooseOutput(row.output);
  // Each output in the table is one that ChooseOutput accepts. A failure here means the row never
  // reached the rule it is about.
  ASSERT_TRUE(std::holds_alternative<OutputChoice>(chosen));
  const std::optional<UsageError> refused =
      CheckCsvStyle(invocation, std::get<OutputChoice>(chosen));
  EXPECT_EQ(refused.has_value(), row.refused);
  if (refused) {
    EXPECT_NE(refused->message.find("--csv"), std::string::npos) << refused->message;
  }
  // Runs the same row again without the style. It must then pass in all cases, which shows that a
  // refusal above came from --csv and not from the output or the summary.
  invocation.csv.reset();
  EXPECT_FALSE(CheckCsvStyle(invocation, std::get<OutputChoice>(chosen)).has_value());
}

// A summary alone or with "-" takes the place of the table, so no CSV is left for the style to
// apply to. With "r.csv" the table still goes to the file, and the same summary is accepted. A
// workbook and a .rw3 file are not CSV, so they are refused even without a summary.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, CsvStyles,
    ::testing::Values(CsvStyleCase{"StandardOutput", kNone, false, false},
                      CsvStyleCase{"CsvFile", "r.csv", false, false},
                      CsvStyleCase{"CsvFileAndSummary", "r.csv", true, false},
                      CsvStyleCase{"Workbook", "r.xlsx", false, true},
                      CsvStyleCase{"Regressi", "r.rw3", false, true},
                      CsvStyleCase{"SummaryInsteadOfTheTable", kNone, true, true},
                      CsvStyleCase{"SummaryInsteadOfTheTableDash", "-", true, true}),
    [](const auto& row) { return std::string(row.param.name); });

// The frame's points are placed on the picture as the window's presses are.
struct PlacedPointCase {
  const char* name;
  friend void PrintTo(const PlacedPointCase& c, std::ostream* out) { *out << c.name; }
  std::optional<PixelPoint> origin;
  std::optional<PixelPoint> xAxis;
  const char* messagePart;  // empty: accepted
  // Stands last and has a default, so the rows about the origin and the x axis can leave it out.
  std::optional<ScaleArgument> scale = std::nullopt;
};

class PlacedPoints : public ::testing::TestWithParam<PlacedPointCase> {};

// Calls PointsOffThePicture directly with a size of 160 by 120, so no video has to be opened to
// test the limits.
TEST_P(PlacedPoints, LieOnThePicture) {
  const PlacedPointCase& row = GetParam();
  Invocation invocation;
  // The marker's start at 5,5 lies well inside the picture, so a refusal can only be due to the
  // origin, the x axis point or the scale.
  invocation.points = {{ColourBytes{1, 2, 3}, kNone, {5, 5}}};
  invocation.origin = row.origin;
  invocation.xAxisPoint = row.xAxis;
  invocation.scale = row.scale;
  const std::optional<UsageError> refused = PointsOffThePicture(invocation, FrameSize{160, 120});
  // Looks at the first character because the rows mark acceptance with an empty text, not with a
  // null pointer. Searching for an empty text would succeed in any message and so would prove
  // nothing.
  if (*row.messagePart == '\0') {
    EXPECT_FALSE(refused.has_value()) << refused->message;
    return;
  }
  ASSERT_TRUE(refused.has_value());
  EXPECT_NE(refused->message.find(row.messagePart), std::string::npos) << refused->message;
  // The message has to quote the picture's size as well as the offending point, so the user can
  // see which values would fit.
  EXPECT_NE(refused->message.find("160 × 120"), std::string::npos) << refused->message;
}

// Pixels count from zero, so the last column of 160 is 159 and the last row of 120 is 119: both
// are accepted, while x = 160 or y = 120 is one step too far. Negative coordinates fail on the
// other sides. For a scale the message must say which end is off the picture, P1 or P2.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, PlacedPoints,
    ::testing::Values(
        PlacedPointCase{"FarCorners", PixelPoint{0, 0}, PixelPoint{159, 119}, ""},
        PlacedPointCase{"OriginPastTheRight", PixelPoint{160, 10}, kNone, "--origin (160, 10)"},
        PlacedPointCase{"OriginAbove", PixelPoint{10, -1}, kNone, "--origin (10, -1)"},
        PlacedPointCase{"XAxisBelow", PixelPoint{10, 10}, PixelPoint{20, 120},
                        "--x-axis (20, 120)"},
        PlacedPointCase{"XAxisLeftWithoutOrigin", kNone, PixelPoint{-3, 4}, "--x-axis (-3, 4)"},
        PlacedPointCase{"ScaleAcrossThePicture", kNone, kNone, "",
                        ScaleArgument{{0, 0}, {159, 119}, 1.0}},
        PlacedPointCase{"ScaleP1Above", kNone, kNone, "Le point P1 de --scale (10, -1)",
                        ScaleArgument{{10, -1}, {100, 10}, 1.0}},
        PlacedPointCase{"ScaleP2PastTheRight", kNone, kNone, "Le point P2 de --scale (1000, 0)",
                        ScaleArgument{{0, 0}, {1000, 0}, 1.0}}),
    [](const auto& row) { return std::string(row.param.name); });

// What a class can measure: the ends of each range are taken, a step past them is refused
// with the range, whatever the number (a denormal, a huge one) would have done to the times.
struct RangeCase {
  const char* name;
  friend void PrintTo(const RangeCase& c, std::ostream* out) { *out << c.name; }
  const char* option;
  const char* value;
  // A null pointer marks acceptance here, so this member must be tested before it is passed to a
  // search.
  const char* messagePart;  // null: accepted
};

class NumbersInRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(NumbersInRange, AreTakenOrRefusedWithTheRange) {
  const RangeCase& row = GetParam();
  // The colour and the start are already given, so the only thing left to refuse is the tested
  // value.
  const auto parsed =
      Parse({"v.mp4", "--colour", "1,2,3", "--start", "0,0", row.option, row.value});
  if (!row.messagePart) {
    EXPECT_TRUE(std::holds_alternative<Invocation>(parsed)) << std::get<UsageError>(parsed).message;
    return;
  }
  ASSERT_TRUE(std::holds_alternative<UsageError>(parsed));
  // Refers to the string inside the parsed variant, which lives until the end of the test.
  const std::string& message = std::get<UsageError>(parsed).message;
  EXPECT_NE(message.find(row.messagePart), std::string::npos) << message;
  // A refusal must fit on one line, since UsageErrorText puts it on the line after the program's
  // name and adds its own line break.
  EXPECT_EQ(message.find('\n'), std::string::npos) << message;
}

// The whole sentence is compared, both limits included, so changing a limit in the program without
// changing its message, or the reverse, shows up against the rows below.
constexpr const char* kRateRange =
    "--capture-rate : la cadence doit être comprise entre 1 et 100 000 images/s.";
constexpr const char* kReadoutRange =
    "--readout : le temps de lecture du capteur doit être compris entre 0 et 1 000 ms.";
// The lower limit is open, unlike the others: a mass of 0 is refused, whereas a readout of 0 is
// accepted.
constexpr const char* kMassRange =
    "--mass : la masse doit être supérieure à 0 et d'au plus 10 000 kg.";
constexpr const char* kDistanceRange =
    "--scale : la distance doit être comprise entre 0.001 et 10 000 m.";

// Tiny numbers such as 1e-320 must get the range message and not the one for an unreadable value,
// so the number reader has to accept denormals. Two scale points must be at least 2 pixels apart
// in a straight line: (0,0) to (2,0) passes, (10,10) to (11,11) is about 1.41 and fails. The
// farthest points differ by 65535 on each axis, whose square is 4294836225 and does not fit a
// signed 32-bit integer, so the distance needs wider arithmetic.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, NumbersInRange,
    ::testing::Values(
        RangeCase{"CaptureRateSlowest", "--capture-rate", "1", nullptr},
        RangeCase{"CaptureRateFastest", "--capture-rate", "100000", nullptr},
        RangeCase{"CaptureRateBelowOne", "--capture-rate", "0.999", kRateRange},
        RangeCase{"CaptureRatePastTheFastest", "--capture-rate", "100000.5", kRateRange},
        RangeCase{"CaptureRateDenormal", "--capture-rate", "1e-320", kRateRange},
        RangeCase{"ReadoutNone", "--readout", "0", nullptr},
        RangeCase{"ReadoutLongest", "--readout", "1000", nullptr},
        RangeCase{"ReadoutPastASecond", "--readout", "1000.001", kReadoutRange},
        RangeCase{"ReadoutHuge", "--readout", "1e308", kReadoutRange},
        RangeCase{"MassLight", "--mass", "0.000001", nullptr},
        RangeCase{"MassHeaviest", "--mass", "10000", nullptr},
        RangeCase{"MassPastTenTonnes", "--mass", "10000.5", kMassRange},
        RangeCase{"ScaleTwoPixels", "--scale", "0,0,2,0,1", nullptr},
        RangeCase{"ScaleFarthestPoints", "--scale", "-32768,-32768,32767,32767,1", nullptr},
        RangeCase{"ScalePointsEqual", "--scale", "10,10,10,10,1",
                  "--scale : les points de l'échelle (10, 10) et (10, 10) sont confondus"},
        RangeCase{"ScalePointsDiagonalNeighbours", "--scale", "10,10,11,11,1",
                  "(10, 10) et (11, 11) sont à moins de 2 pixels l'un de l'autre"},
        RangeCase{"ScaleOnePixel", "--scale", "10,10,10,11,1", "sont à moins de 2 pixels"},
        RangeCase{"DistanceSmallest", "--scale", "0,0,100,0,0.001", nullptr},
        RangeCase{"DistanceLongest", "--scale", "0,0,100,0,10000", nullptr},
        RangeCase{"DistanceBelowAMillimetre", "--scale", "0,0,100,0,0.0009", kDistanceRange},
        RangeCase{"DistanceNegative", "--scale", "0,0,100,0,-1", kDistanceRange},
        RangeCase{"DistanceDenormal", "--scale", "0,0,100,0,5e-324", kDistanceRange},
        RangeCase{"DistancePastTenKilometres", "--scale", "0,0,100,0,10001", kDistanceRange}),
    [](const auto& row) { return std::string(row.param.name); });

// A value quoted in a message is shown short and printable, whatever was given.
struct ExcerptCase {
  const char* name;
  friend void PrintTo(const ExcerptCase& c, std::ostream* out) { *out << c.name; }
  // A std::string rather than a plain pointer, because some rows contain NUL bytes and would be
  // cut at the first one.
  std::string given;
  std::string shown;
};

class Excerpts : public ::testing::TestWithParam<ExcerptCase> {};

TEST_P(Excerpts, ShowAtMostSixtyPrintingCharacters) {
  EXPECT_EQ(ShownExcerpt(GetParam().given), GetParam().shown);
}

// Bytes that are not printable text become a backslash, an x and two hex digits: byte 01 is shown
// as four characters. That covers control codes, including the two-byte ones such as C2 85, and
// malformed UTF-8: overlong forms, surrogates and sequences cut short. Valid accents stay. The
// limit counts source characters, not shown ones: sixty pass unchanged, and sixty-one give sixty
// and an ellipsis. Some literals are split in two because a hex or octal escape would swallow the
// digit that follows.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, Excerpts,
    ::testing::Values(
        ExcerptCase{"Plain", "230,80", "230,80"}, ExcerptCase{"AccentsKept", "vidéo €", "vidéo €"},
        ExcerptCase{"Empty", "", ""},
        ExcerptCase{"ControlBytes", std::string("a\x01\tb\x7F\n", 6), "a\\x01\\x09b\\x7F\\x0A"},
        ExcerptCase{"NulByte",
                    std::string("1\0"
                                "2",
                                3),
                    "1\\x002"},
        ExcerptCase{"NoUtf8",
                    "\xFF\xFE"
                    "a",
                    "\\xFF\\xFEa"},
        ExcerptCase{"OverlongSlash", "\xC0\xAF", "\\xC0\\xAF"},
        ExcerptCase{"Surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        ExcerptCase{"C1Control", "\xC2\x85", "\\xC2\\x85"},
        ExcerptCase{"SequenceCutShort", "x\xE2\x82", "x\\xE2\\x82"},
        ExcerptCase{"SixtyCharacters", std::string(60, 'z'), std::string(60, 'z')},
        ExcerptCase{"SixtyOneCharacters", std::string(61, 'z'), std::string(60, 'z') + "…"},
        ExcerptCase{"SixtyAccentedOfMany", std::string(200, 'a').replace(0, 0, "é"),
                    "é" + std::string(59, 'a') + "…"},
        ExcerptCase{"TenMegabytesOfZeros", std::string(10 << 20, '\0'),
                    [] {
                      std::string shown;
                      // Each NUL byte counts as one of the sixty although it is shown as four
                      // characters, so the expected text has 240 characters before the ellipsis,
                      // out of more than ten million bytes given.
                      for (int i = 0; i < 60; ++i)
                        shown += "\\x00";
                      return shown + "…";
                    }()}),
    [](const auto& row) { return std::string(row.param.name); });

// A value pasted by mistake (a whole file, terminal codes) is quoted short and harmless.
TEST(QuotedValues, StayShortAndHarmless) {
  // An escape sequence that clears a terminal, followed by a little over a million digits. It goes
  // through the parser, to show that the colour's error message really uses the excerpt.
  const std::string pasted = "\x1B[2J" + std::string(1 << 20, '7');
  const auto parsed = Parse({"v.avi", "--colour", pasted, "--start", "1,1"});
  ASSERT_TRUE(std::holds_alternative<UsageError>(parsed));
  const std::string& message = std::get<UsageError>(parsed).message;
  // The limit is in bytes and leaves room for the sentence around the quoted value, but none for
  // the pasted text itself.
  EXPECT_LT(message.size(), 300u);
  EXPECT_EQ(message.find('\x1B'), std::string::npos);
  // The start of the value must still be recognisable: the escape byte appears as the four
  // printable characters of its code, and the text after it is unchanged.
  EXPECT_NE(message.find("Couleur invalide « \\x1B[2J777"), std::string::npos) << message;
}

// Compares the complete text, so the program's name in front, the line with the pointer to the
// help and the final line break are all fixed.
TEST(UsageErrorText, IsOneLineAndWhereToLearnMore) {
  EXPECT_EQ(UsageErrorText("Option inconnue --speed."),
            "mobirel-analyse : Option inconnue --speed.\n"
            "Pour en savoir plus : mobirel-analyse --help\n");
}

// Builds the list of expected pieces from OptionRules, so an option added to the rules without
// being described in the help fails here.
TEST(UsageText, NamesEveryOption) {
  const std::string usage = UsageText();
  std::vector<std::string> told;
  // An option that takes a value must be shown with it, separated by exactly one space. One
  // without a value name is looked for by its name alone.
  for (const OptionRule& rule : OptionRules())
    told.push_back(std::string(rule.name) +
                   (rule.valueName.empty() ? "" : " " + std::string(rule.valueName)));
  // What the help says of the corrections file and the output's formats.
  told.insert(told.end(), {"image,point,x,y", ".rw3"});
  for (const std::string& option : told)
    EXPECT_NE(usage.find(option), std::string::npos) << option;
}

}  // namespace
// CheckPictureName returns an error or nothing, so an empty result means the name is accepted.
TEST(PictureName, MustEndWithPngAfterAStem) {
  // The case of the extension does not matter, and folders in front of the name are allowed,
  // including a leading "./".
  for (const char* accepted : {"t.png", "a/b/T.PNG", "./x.Png"})
    EXPECT_FALSE(CheckPictureName(accepted).has_value()) << accepted;
  // Each name fails differently: another extension, no stem with and without a folder, .png not
  // being the last extension, and the letters png without a dot.
  for (const char* refused : {"t.jpg", ".png", "dir/.png", "t.png.txt", "png"}) {
    const std::optional<UsageError> error = CheckPictureName(refused);
    ASSERT_TRUE(error.has_value()) << refused;
    // A name with no stem gets the same message as a wrong extension, so the five names can share
    // this check.
    EXPECT_NE(error->message.find("doit finir par .png"), std::string::npos);
  }
}

}  // namespace mobirel::cli
