#pragma once

#include <QString>
#include <optional>
#include <string>
#include <variant>

#include "cli/CommandLine.h"
#include "core/WholeFile.h"

namespace mobirel::cli {

using exporting::OutputFormat;

// Where the results go: a file of the given format, or CSV on standard output when no
// path is set.
struct OutputChoice {
  OutputFormat format = OutputFormat::Csv;
  std::optional<std::string> path;
  friend bool operator==(const OutputChoice&, const OutputChoice&) = default;
};

// What became of one output: written whole, or why not, in French to follow a colon.
struct OutputOutcome {
  bool written = false;
  QString reason;
  [[nodiscard]] explicit operator bool() const { return written; }
  [[nodiscard]] static OutputOutcome Of(const FileOutcome& outcome) {
    return {static_cast<bool>(outcome), outcome.Reason()};
  }
};

// By the file name's extension, in any letter case, among the formats --output chooses
// (exporting::OutputFormatRow::outputName): ".xlsx" a workbook, ".csv" a CSV file, ".rw3"
// a Regressi file; no file (or "-") standard output. Any other name is refused rather
// than guessed.
[[nodiscard]] std::variant<OutputChoice, UsageError> ChooseOutput(
    const std::optional<std::string>& output);

// The refusal of "--csv" where no CSV is written: into a workbook or a Regressi file, or
// when --summary takes the table's place on standard output. Empty when it is acceptable
// or not given.
[[nodiscard]] std::optional<UsageError> CheckCsvStyle(const Invocation& invocation,
                                                      const OutputChoice& output);

// The format the results are written in: the class CSV of --csv in place of the RFC 4180
// one (CheckCsvStyle accepted it), the chosen file's format otherwise.
[[nodiscard]] OutputFormat WrittenFormat(const Invocation& invocation, const OutputChoice& output);

// The refusal of a --picture file name: it must end with ".png" in any letter case, after
// a stem. Empty when the name is acceptable.
[[nodiscard]] std::optional<UsageError> CheckPictureName(const std::string& picture);

}  // namespace mobirel::cli
