// The option table against the parser, the usage text and the manual page that read it:
// a row a reader misreads shows here, whichever option it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/OptionTable.h"

namespace mobirel::cli {
namespace {

// A line on which every option may stand: an analysis of one point.
std::vector<std::string> AnalysisWith(std::vector<std::string> more) {
  std::vector<std::string> arguments = {"v.mp4", "--colour", "1,2,3", "--start", "0,0"};
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

std::string Refusal(const std::vector<std::string>& arguments) {
  const auto parsed = ParseArguments(arguments);
  return std::holds_alternative<UsageError>(parsed) ? std::get<UsageError>(parsed).message
                                                    : std::string();
}

std::vector<std::string> OptionNames() {
  std::vector<std::string> names;
  for (const OptionRule& rule : OptionRules())
    names.emplace_back(rule.name);
  return names;
}

class EveryOption : public ::testing::TestWithParam<std::string> {
 protected:
  const OptionRule& Rule() const { return *FindOption(GetParam()); }
};

TEST_P(EveryOption, TakesItsValueAsTheTableSays) {
  const OptionRule& rule = Rule();
  ASSERT_EQ(&rule, FindOption(rule.name));
  const std::string name(rule.name);
  if (rule.command)
    return;  // asked before anything is read; below
  if (rule.kind == ValueKind::Flag) {
    EXPECT_EQ(Refusal(AnalysisWith({name + "=1"})),
              "L'option " + name + " ne prend pas de valeur.");
  } else {
    EXPECT_EQ(Refusal(AnalysisWith({name})), "Il manque la valeur de l'option " + name + ".");
  }
}

// Given twice with values it takes, an option is refused for being repeated unless it is
// given once per point; the point's options pair into a second point.
TEST_P(EveryOption, IsRepeatedOnlyPerPoint) {
  const OptionRule& rule = Rule();
  if (rule.command)
    return;
  static const std::map<std::string, std::string> kValues = {
      {"--colour", "4,5,6"},     {"--colour-at", "1,1"},     {"--start", "2,2"},
      {"--first-frame", "3"},    {"--scale", "0,0,9,0,1"},   {"--output", "r.csv"},
      {"--csv", "fr"},           {"--picture", "t.png"},     {"--fit", "64x48"},
      {"--capture-rate", "240"}, {"--corrections", "c.csv"}, {"--origin", "3,3"},
      {"--x-axis", "9,9"},       {"--mass", "0.5"},          {"--readout", "16"}};
  const std::string name(rule.name);
  std::vector<std::string> given;
  for (int k = 0; k < 2; ++k) {
    if (rule.kind == ValueKind::Flag) {
      given.push_back(name);
    } else {
      ASSERT_EQ(kValues.count(name), 1u) << name << " needs a value in this test";
      given.push_back(name + "=" + kValues.at(name));
    }
  }
  const std::string refused = Refusal(AnalysisWith(given));
  if (rule.perPoint)
    EXPECT_EQ(refused.find("deux fois"), std::string::npos) << refused;
  else
    EXPECT_EQ(refused, "L'option " + name + " est donnée deux fois.");
}

TEST_P(EveryOption, IsToldByTheUsageWithItsValue) {
  const OptionRule& rule = Rule();
  std::string label = "\n  " + std::string(rule.name);
  if (!rule.valueName.empty())
    label += " " + std::string(rule.valueName);
  const std::string usage = UsageText();
  const std::size_t at = usage.find(label);
  ASSERT_NE(at, std::string::npos) << label;
  // The name stands alone: "--colour" is not read where "--colour-at" stands.
  const char after = usage[at + label.size()];
  EXPECT_TRUE(after == ' ' || after == '\n') << label;
}

// Each paragraph of the manual's OPTIONS section opens on the option it tells, in roff,
// where a '-' is written "\-".
TEST_P(EveryOption, OpensItsManualParagraph) {
  const OptionRule& rule = Rule();
  std::string roff;
  for (const char c : rule.name)
    roff += c == '-' ? std::string("\\-") : std::string(1, c);
  const std::string manual(rule.manual);
  const std::string first = manual.substr(0, manual.find('\n'));
  ASSERT_EQ(first.rfind(".B", 0), 0u) << first;
  const std::size_t space = first.find(' ');
  ASSERT_NE(space, std::string::npos) << first;
  const std::string named = first.substr(space + 1, first.find(' ', space + 1) - space - 1);
  EXPECT_EQ(named, roff) << first;
}

INSTANTIATE_TEST_SUITE_P(OptionTable, EveryOption, ::testing::ValuesIn(OptionNames()),
                         [](const auto& row) {
                           std::string name;
                           for (const char c : row.param)
                             if (c != '-')
                               name += c;
                           return name;
                         });

TEST(OptionTable, NamesEachOptionOnce) {
  std::set<std::string_view> names;
  for (const OptionRule& rule : OptionRules()) {
    EXPECT_TRUE(names.insert(rule.name).second) << rule.name;
    if (!rule.alias.empty()) {
      EXPECT_TRUE(names.insert(rule.alias).second) << rule.alias;
    }
  }
}

// The manual lists each option in a place of its own, so that its order is the table's.
TEST(OptionTable, GivesEachOptionItsOwnPlaceInTheManual) {
  std::vector<int> places;
  for (const OptionRule& rule : OptionRules())
    places.push_back(rule.manualPlace);
  std::sort(places.begin(), places.end());
  for (std::size_t i = 0; i < places.size(); ++i)
    EXPECT_EQ(places[i], static_cast<int>(i));
  const std::string section = ManualOptionsSection();
  std::size_t paragraphs = 0;
  for (std::size_t at = 0; (at = section.find(".TP\n", at)) != std::string::npos; at += 4)
    ++paragraphs;
  EXPECT_EQ(paragraphs, OptionRules().size());
}

// What a rule excludes or takes beside it names options of the table.
TEST(OptionTable, CombinesOnlyWithOptionsItKnows) {
  for (const OptionRule& rule : OptionRules()) {
    for (const std::string_view other : rule.excludes)
      EXPECT_NE(FindOption(other), nullptr) << rule.name << " excludes " << other;
    for (const std::string_view other : rule.companions)
      EXPECT_NE(FindOption(other), nullptr) << rule.name << " takes " << other;
  }
}

struct AskedCase {
  const char* name;
  friend void PrintTo(const AskedCase& c, std::ostream* out) { *out << c.name; }
  std::vector<std::string> arguments;
  Command command;
};

class AskedCommands : public ::testing::TestWithParam<AskedCase> {};

// --help (or -h) and --version win over everything before "--", --help over --version.
TEST_P(AskedCommands, WinOverTheRest) {
  const auto parsed = ParseArguments(GetParam().arguments);
  ASSERT_TRUE(std::holds_alternative<Invocation>(parsed)) << std::get<UsageError>(parsed).message;
  EXPECT_EQ(std::get<Invocation>(parsed).command, GetParam().command);
}

INSTANTIATE_TEST_SUITE_P(
    OptionTable, AskedCommands,
    ::testing::Values(AskedCase{"ShortHelp", {"-h", "--bogus"}, Command::Help},
                      AskedCase{"VersionThenHelp", {"--version", "x", "--help"}, Command::Help},
                      AskedCase{
                          "VersionAmongErrors", {"--fit", "0x0", "--version"}, Command::Version}),
    [](const auto& row) { return std::string(row.param.name); });

struct NotAskedCase {
  const char* name;
  friend void PrintTo(const NotAskedCase& c, std::ostream* out) { *out << c.name; }
  std::vector<std::string> arguments;
  std::string message;
};

class NotAskedCommands : public ::testing::TestWithParam<NotAskedCase> {};

// Written otherwise, or after "--", they are not asked.
TEST_P(NotAskedCommands, AreReadAsTheRest) {
  EXPECT_EQ(Refusal(GetParam().arguments), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    OptionTable, NotAskedCommands,
    ::testing::Values(
        NotAskedCase{"HelpWithAValue", AnalysisWith({"--help=1"}), "Option inconnue : « --help »."},
        NotAskedCase{"ShortHelpWithAValue", AnalysisWith({"-h=1"}), "Option inconnue : « -h »."},
        NotAskedCase{"HelpAfterTheOptions",
                     {"v.mp4", "--colour", "1,2,3", "--start", "0,0", "--", "--help"},
                     "Une seule vidéo à la fois : « --help » est en trop."},
        NotAskedCase{"VersionAfterTheOptions",
                     {"--colour", "1,2,3", "--start", "0,0", "--", "v.mp4", "--version"},
                     "Une seule vidéo à la fois : « --version » est en trop."}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace mobirel::cli
