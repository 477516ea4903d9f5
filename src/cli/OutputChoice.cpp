/*
 * Settles where the results go and in which format, and words the refusals in French. ChooseOutput
 * comes first, since CheckCsvStyle and WrittenFormat both work on the choice it returns.
 * Extensions are taken from the exporting format rows, so what is matched and what a refusal lists
 * stay in step.
 */
#include "cli/OutputChoice.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace mobirel::cli {
namespace {

// Compares backwards from the last character. Only `text` is lowered, so `suffix` must already be
// in lower case: ".csv" matches "A.CSV", but ".CSV" would match nothing. The size test keeps the
// comparison from running past the start of `text`.
bool EndsWithNoCase(const std::string& text, const std::string& suffix) {
  if (text.size() < suffix.size())
    return false;
  return std::equal(suffix.rbegin(), suffix.rend(), text.rbegin(), [](char a, char b) {
    return a == std::tolower(static_cast<unsigned char>(b));
  });
}

}  // namespace

std::variant<OutputChoice, UsageError> ChooseOutput(const std::optional<std::string>& output) {
  if (!output || *output == "-")
    return OutputChoice{};
  // The name must have a stem: ".csv" alone is as likely a slip as a wish.
  const std::size_t slash = output->find_last_of('/');
  // Only the part after the last slash counts, so "out/.csv" is refused like ".csv": its name is
  // no longer than the extension.
  const std::string name = slash == std::string::npos ? *output : output->substr(slash + 1);
  std::vector<std::string> endings;
  for (const exporting::OutputFormatRow& row : exporting::OutputFormats()) {
    // A row without an output name is neither matched nor listed in the refusal.
    if (row.outputName.empty())
      continue;
    const std::string extension = "." + std::string(row.suffix);
    if (name.size() > extension.size() && EndsWithNoCase(name, extension))
      return OutputChoice{row.format, *output};
    endings.push_back(extension + " (" + std::string(row.outputName) + ")");
  }
  std::string listed;
  // Three endings read "a, b ou c"; a single one gets no separator, as the first index is tested
  // before the last.
  for (std::size_t i = 0; i < endings.size(); ++i)
    listed += (i == 0 ? "" : i + 1 == endings.size() ? " ou " : ", ") + endings[i];
  return UsageError{"Fichier de sortie « " + *output + " » : son nom doit finir par " + listed +
                    "."};
}

std::optional<UsageError> CheckCsvStyle(const Invocation& invocation, const OutputChoice& output) {
  if (!invocation.csv)
    return std::nullopt;
  if (output.format != OutputFormat::Csv)
    return UsageError{"L'option --csv donne la forme d'un tableau CSV : le fichier de --output « " +
                      output.path.value_or("") + " » n'en est pas un."};
  // With a path, the CSV goes to the file and leaves standard output to the summary, so both
  // options are accepted together.
  if (!output.path && invocation.summary)
    return UsageError{
        "L'option --csv donne la forme du tableau CSV, que --summary remplace sur la sortie "
        "standard : donnez aussi --output FICHIER.csv."};
  return std::nullopt;
}

OutputFormat WrittenFormat(const Invocation& invocation, const OutputChoice& output) {
  // The style given by --csv replaces only a CSV choice; another format is returned unchanged even
  // if --csv is set.
  return output.format == OutputFormat::Csv ? invocation.csv.value_or(OutputFormat::Csv)
                                            : output.format;
}

std::optional<UsageError> CheckPictureName(const std::string& picture) {
  const std::size_t slash = picture.find_last_of('/');
  const std::string name = slash == std::string::npos ? picture : picture.substr(slash + 1);
  const std::string extension =
      "." + std::string(exporting::FormatRow(OutputFormat::Picture).suffix);
  if (name.size() > extension.size() && EndsWithNoCase(name, extension))
    return std::nullopt;
  return UsageError{"Fichier d'image « " + picture + " » : son nom doit finir par " + extension +
                    "."};
}

}  // namespace mobirel::cli
