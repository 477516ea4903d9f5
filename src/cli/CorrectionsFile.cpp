/*
 * Turns the text of a hand-corrections file into positions grouped by tracked point, stopping at
 * the first fault with a French message that names the file and line. ParseCorrections judges what
 * the text alone can show: header, field count, whole numbers, known points, duplicates.
 * CorrectionsOffTheAnalysis needs the picture size and image range, so it takes the parsed lines
 * afterwards, and the line number kept in each one lets it still point into the file.
 * CorrectionsByMarker then splits the lines by point and sorts them by image; it reports nothing,
 * so both checks belong before it.
 */
#include "cli/CorrectionsFile.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <utility>

namespace mobirel::cli {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Indexed by column, so the order must match both the header and the order in which values[] fills
// a CorrectionLine.
constexpr const char* kFieldNames[] = {"image", "point", "x", "y"};

std::string_view Trimmed(std::string_view text) {
  const std::size_t from = text.find_first_not_of(" \t");
  if (from == std::string_view::npos)
    return {};
  const std::size_t to = text.find_last_not_of(" \t");
  return text.substr(from, to - from + 1);
}

// Empty fields are kept, so "12,,340,200" still counts four and the fault is reported as an empty
// point field; a line without a comma gives one field. The views point into the caller's text.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = line.find(',', from);
    fields.push_back(
        Trimmed(line.substr(from, comma == std::string_view::npos ? comma : comma - from)));
    if (comma == std::string_view::npos)
      return fields;
    from = comma + 1;
  }
}

std::optional<std::int32_t> WholeNumber(std::string_view text) {
  // from_chars takes no leading '+', which a spreadsheet may write.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-')
    text.remove_prefix(1);
  std::int32_t value = 0;
  const char* end = text.data() + text.size();
  // from_chars ignores the locale and stops at the first character it cannot use: "12.5" stops at
  // the dot, so stop differs from end and the field is refused; "3000000000" does not fit 32 bits
  // and sets error.
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end)
    return std::nullopt;
  return value;
}

std::string Quoted(std::string_view text) {
  return "« " + std::string(text) + " »";
}

// "Fichier de corrections « f.csv », ligne 3 : " and the fault.
UsageError AtLine(std::string_view fileName, int line, const std::string& fault) {
  return UsageError{"Fichier de corrections " + Quoted(fileName) + ", ligne " +
                    std::to_string(line) + " : " + fault};
}

std::string PointsText(int markers) {
  return markers == 1 ? std::string("l'analyse suit le seul point 1")
                      : "l'analyse suit les points 1 à " + std::to_string(markers);
}

}  // namespace

std::variant<std::vector<CorrectionLine>, UsageError> ParseCorrections(std::string_view text,
                                                                       int markers,
                                                                       std::string_view fileName) {
  // Left in place, the mark would stick to "image" and the header comparison would fail.
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
    text.remove_prefix(kByteOrderMark.size());
  std::vector<CorrectionLine> corrections;
  // The line each image and point was first corrected on.
  std::map<std::pair<std::int32_t, int>, int> given;
  bool headerRead = false;
  int number = 0;
  std::size_t from = 0;
  while (from < text.size() || !headerRead) {
    const std::size_t newline = text.find('\n', from);
    std::string_view line = text.substr(
        from, newline == std::string_view::npos ? std::string_view::npos : newline - from);
    from = newline == std::string_view::npos ? text.size() : newline + 1;
    ++number;
    // Trimmed strips only spaces and tabs, so a '\r' left here would make the last field fail as a
    // number.
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    if (!headerRead) {
      // Rebuilt from the trimmed fields so that "image, point, x, y" matches too; letter case
      // still counts.
      std::string header;
      for (const std::string_view field : Fields(line))
        header += (header.empty() ? "" : ",") + std::string(field);
      if (header != kCorrectionsHeader)
        return AtLine(fileName, number,
                      "l'en-tête " + std::string(kCorrectionsHeader) + " est attendu, " +
                          (Trimmed(line).empty() ? std::string("la ligne est vide")
                                                 : Quoted(line) + " est écrit") +
                          ".");
      headerRead = true;
      continue;
    }
    // Skipped only after the count went up, so later messages keep the file's real line numbers.
    if (Trimmed(line).empty())
      continue;
    const std::vector<std::string_view> fields = Fields(line);
    if (fields.size() != 4)
      return AtLine(fileName, number,
                    "quatre champs image,point,x,y sont attendus, " +
                        std::to_string(fields.size()) +
                        (fields.size() == 1 ? " est écrit." : " sont écrits."));
    std::int32_t values[4];
    for (std::size_t k = 0; k < 4; ++k) {
      const std::optional<std::int32_t> value = WholeNumber(fields[k]);
      if (!value)
        return AtLine(
            fileName, number,
            std::string("le champ ") + kFieldNames[k] +
                (fields[k].empty() ? std::string(" est vide : un nombre entier est attendu.")
                                   : " " + Quoted(fields[k]) + " n'est pas un nombre entier."));
      values[k] = *value;
    }
    CorrectionLine correction{number, values[0], values[1], values[2], values[3]};
    if (correction.point < 1 || correction.point > markers)
      return AtLine(fileName, number,
                    "le point " + std::to_string(correction.point) +
                        " n'existe pas : " + PointsText(markers) + ".");
    const auto [earlier, first] = given.try_emplace({correction.image, correction.point}, number);
    if (!first)
      return AtLine(fileName, number,
                    "le point " + std::to_string(correction.point) + " de l'image " +
                        std::to_string(correction.image) + " est déjà corrigé à la ligne " +
                        std::to_string(earlier->second) + ".");
    corrections.push_back(correction);
  }
  return corrections;
}

std::optional<UsageError> CorrectionsOffTheAnalysis(const std::vector<CorrectionLine>& corrections,
                                                    std::string_view fileName, FrameSize picture,
                                                    std::int32_t first, std::int32_t last) {
  for (const CorrectionLine& correction : corrections) {
    // An empty range is handled apart, as the next message would name a range that runs backwards.
    if (last < first)
      return AtLine(fileName, correction.line,
                    "l'image " + std::to_string(correction.image) +
                        " n'est pas dans la vidéo, qui n'a aucune image à analyser.");
    if (correction.image < first || correction.image > last)
      return AtLine(fileName, correction.line,
                    "l'image " + std::to_string(correction.image) +
                        " n'est pas parmi les images analysées, qui vont de " +
                        std::to_string(first) + " à " + std::to_string(last) + ".");
    // On a picture 640 pixels wide, x may be 0 to 639; 640 is refused.
    if (correction.x < 0 || correction.y < 0 || correction.x >= picture.width ||
        correction.y >= picture.height)
      return AtLine(fileName, correction.line,
                    "la position (" + std::to_string(correction.x) + ", " +
                        std::to_string(correction.y) + ") est hors de l'image, qui mesure " +
                        std::to_string(picture.width) + " × " + std::to_string(picture.height) +
                        " pixels.");
  }
  return std::nullopt;
}

std::vector<std::vector<tracking::FramePosition>> CorrectionsByMarker(
    const std::vector<CorrectionLine>& corrections, int markers) {
  // A negative count would become a huge size once cast, hence the floor at 0. Points without
  // corrections keep an empty list, so the index stays point - 1.
  std::vector<std::vector<tracking::FramePosition>> byMarker(
      static_cast<std::size_t>(std::max(markers, 0)));
  for (const CorrectionLine& correction : corrections) {
    if (correction.point < 1 || correction.point > markers)
      continue;
    byMarker[static_cast<std::size_t>(correction.point - 1)].push_back(
        {static_cast<std::int16_t>(correction.image),
         PixelPoint{static_cast<std::int16_t>(correction.x),
                    static_cast<std::int16_t>(correction.y)}});
  }
  for (auto& positions : byMarker)
    std::stable_sort(positions.begin(), positions.end(),
                     [](const tracking::FramePosition& a, const tracking::FramePosition& b) {
                       return a.frame < b.frame;
                     });
  return byMarker;
}

}  // namespace mobirel::cli
