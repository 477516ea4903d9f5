/*
 * Decides from the command line where the results go and in what format, by file name alone,
 * without touching the disk. ChooseOutput comes first, because CheckCsvStyle needs the format and
 * path it settles; CheckPictureName stands apart. Refusals are returned as a UsageError in French.
 */
#include "cli/OutputChoice.h"

#include <algorithm>
#include <cctype>

namespace mobirel::cli {
namespace {

// Compares from the last character backwards. Only `text` is lowered, so `suffix` must be given in
// lower case.
bool EndsWithNoCase(const std::string& text, const std::string& suffix) {
  if (text.size() < suffix.size())
    return false;
  return std::equal(suffix.rbegin(), suffix.rend(), text.rbegin(), [](char a, char b) {
    // tolower is undefined for most negative values, which a plain char can hold for accented
    // letters, hence the cast.
    return a == std::tolower(static_cast<unsigned char>(b));
  });
}

}  // namespace

std::variant<OutputChoice, UsageError> ChooseOutput(const std::optional<std::string>& output) {
  if (!output || *output == "-")
    return OutputChoice{};
  // The name must have a stem: ".csv" alone is as likely a slip as a wish.
  const std::size_t slash = output->find_last_of('/');
  // Only the part after the last slash counts: "out/.csv" gives ".csv", 4 characters, and fails
  // the > 4 test, while "out/a.csv" passes.
  const std::string name = slash == std::string::npos ? *output : output->substr(slash + 1);
  if (name.size() > 5 && EndsWithNoCase(name, ".xlsx"))
    return OutputChoice{OutputFormat::Xlsx, *output};
  if (name.size() > 4 && EndsWithNoCase(name, ".csv"))
    return OutputChoice{OutputFormat::Csv, *output};
  if (name.size() > 4 && EndsWithNoCase(name, ".rw3"))
    return OutputChoice{OutputFormat::Rw3, *output};
  return UsageError{"Fichier de sortie « " + *output +
                    " » : son nom doit finir par .xlsx (classeur), .csv (tableau CSV) ou .rw3 "
                    "(fichier Regressi)."};
}

std::optional<UsageError> CheckCsvStyle(const Invocation& invocation, const OutputChoice& output) {
  if (!invocation.csv)
    return std::nullopt;
  if (output.format != OutputFormat::Csv)
    return UsageError{"L'option --csv donne la forme d'un tableau CSV : le fichier de --output « " +
                      output.path.value_or("") + " » n'en est pas un."};
  // With a path, the table goes to the file and the summary to standard output, so only the case
  // without one conflicts.
  if (!output.path && invocation.summary)
    return UsageError{
        "L'option --csv donne la forme du tableau CSV, que --summary remplace sur la sortie "
        "standard : donnez aussi --output FICHIER.csv."};
  return std::nullopt;
}

std::optional<UsageError> CheckPictureName(const std::string& picture) {
  const std::size_t slash = picture.find_last_of('/');
  const std::string name = slash == std::string::npos ? picture : picture.substr(slash + 1);
  if (name.size() > 4 && EndsWithNoCase(name, ".png"))
    return std::nullopt;
  return UsageError{"Fichier d'image « " + picture + " » : son nom doit finir par .png."};
}

}  // namespace mobirel::cli
