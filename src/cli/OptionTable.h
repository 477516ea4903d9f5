#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/CommandLine.h"

namespace mobirel::cli {

// A point's colour as given: --colour's bytes or --colour-at's pixel.
using ColourArgument = std::variant<ColourBytes, PixelPoint>;

// What the options read so far have given: the invocation's own fields, and what is
// paired into points or checked only once the whole line is read.
struct GivenValues {
  Invocation invocation;
  bool info = false;
  std::vector<ColourArgument> colours;
  std::vector<PixelPoint> starts;
};

enum class ValueKind {
  Flag,   // "--name" alone; "--name=value" is refused
  Value,  // "--name value" or "--name=value"
};

// One option of the batch tool, described once: how the command line gives it, what it
// does to the invocation, and how the usage text and the manual page tell it.
struct OptionRule {
  std::string_view name;
  // What the usage writes after the name ("R,G,B"); empty for a flag.
  std::string_view valueName{};
  ValueKind kind = ValueKind::Value;
  // Given once per point: the k-th is point k's, so it may be repeated.
  bool perPoint = false;
  // Reads the value (empty for a flag) into `given`; the refusal, in French, when the
  // value is not one the option takes. Null for --help and --version, which are never
  // read: asked anywhere before "--", they win over everything else.
  std::optional<UsageError> (*apply)(GivenValues& given, const std::string& value) = nullptr;
  // For --help and --version: the command they ask for, and the other spelling.
  std::optional<Command> command{};
  std::string_view alias{};
  // The options this one is refused with, in the order the refusal looks for them.
  std::span<const std::string_view> excludes{};
  // The only options this one is taken with; every other is refused. Empty: any.
  std::span<const std::string_view> companions{};
  // The usage text's lines after the name, '\n' between them.
  std::string_view help{};
  // The manual page's paragraph in roff, from the line naming the option.
  std::string_view manual{};
  // Where the manual page lists the option: it groups the options by what they are for,
  // the usage text by when a user reaches for them.
  int manualPlace = 0;
};

// Every option, in the order of the usage text.
[[nodiscard]] std::span<const OptionRule> OptionRules();

// The option the command line names `name` (without its value), or null when there is
// none. --help and --version are found by their aliases too.
[[nodiscard]] const OptionRule* FindOption(std::string_view name);

// The "Options :" part of the usage text: each option's name and value name, then its
// help, the help's lines set in one column.
[[nodiscard]] std::string OptionsUsageText();

// The manual page's OPTIONS section in roff, without its heading: each option's
// paragraph after ".TP", in the manual's order.
[[nodiscard]] std::string ManualOptionsSection();

}  // namespace mobirel::cli
