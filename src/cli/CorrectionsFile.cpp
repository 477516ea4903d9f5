/*
 * Reads hand corrections from CSV, checks them and groups them by marker for the tracking.
 * ParseCorrections cuts a text in memory into lines and ReadCorrectionsFile does so on a file read
 * in chunks; both feed a LineReader, which wants the header first, then one correction per line,
 * and stops at the first fault with its line number. The reader knows the number of markers but
 * not the analysed frames or the picture size, so CorrectionsOffTheAnalysis checks those
 * afterwards. CorrectionsByMarker comes last, because it narrows the numbers to 16 bits without
 * checking them.
 */
#include "cli/CorrectionsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <map>
#include <utility>

#include "core/FileDescriptor.h"
#include "core/FileErrorText.h"

namespace mobirel::cli {
namespace {

// The UTF-8 byte order mark, which some spreadsheets put at the start of a CSV file.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// In the order of the columns: TakeCorrection uses one index for the field, its value and its name
// here.
constexpr const char* kFieldNames[] = {"image", "point", "x", "y"};

// Drops spaces and tabs only; the '\r' of a line ending is removed earlier, by Take. The result is
// a view into `text`.
std::string_view Trimmed(std::string_view text) {
  const std::size_t from = text.find_first_not_of(" \t");
  if (from == std::string_view::npos)
    return {};
  const std::size_t to = text.find_last_not_of(" \t");
  return text.substr(from, to - from + 1);
}

// A comma separates wherever it stands, as quotes have no meaning here. There is one field more
// than there are commas: "12,1,,40" gives four, the third empty, and an empty line gives one empty
// field.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = line.find(',', from);
    // With no comma left, npos is passed as the length and takes the rest of the line.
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
  // The whole field must be read: "12.0" stops at the dot, and 3000000000 is reported as out of
  // range for 32 bits. "+-5" keeps its '+', which from_chars refuses.
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end)
    return std::nullopt;
  return value;
}

// "Fichier de corrections « f.csv », ligne 3 : " and the fault.
UsageError AtLine(std::string_view fileName, std::int64_t line, const std::string& fault) {
  return UsageError{"Fichier de corrections « " + std::string(fileName) + " », ligne " +
                    std::to_string(line) + " : " + fault};
}

std::string PointsText(int markers) {
  return markers == 1 ? std::string("l'analyse suit le seul point 1")
                      : "l'analyse suit les points 1 à " + std::to_string(markers);
}

// The lines of a corrections file, handed over one by one as they are read, each without
// its '\n'; stops at the first fault.
class LineReader {
 public:
  // Keeps a view of the file name, which must outlive the reader. `mostLines` includes the
  // header's line.
  LineReader(int markers, std::string_view fileName, std::int64_t mostLines)
      : markers_(markers), fileName_(fileName), mostLines_(mostLines) {}

  // Takes the next whole line.
  [[nodiscard]] std::optional<UsageError> Take(std::string_view line);
  // The next line already holds more than any line may: the reading stops there.
  [[nodiscard]] UsageError TooLong() const;
  // The end of the file.
  [[nodiscard]] std::variant<std::vector<CorrectionLine>, UsageError> Finish();

 private:
  [[nodiscard]] std::optional<UsageError> TooMany(std::int64_t number) const;
  [[nodiscard]] UsageError LongLine(std::int64_t number) const;
  [[nodiscard]] std::optional<UsageError> TakeHeader(std::string_view line);
  [[nodiscard]] std::optional<UsageError> TakeCorrection(std::string_view line);

  int markers_;
  std::string_view fileName_;
  std::int64_t mostLines_;
  // Lines taken so far, blank ones and the header included, so that messages give the number a
  // text editor shows.
  std::int64_t number_ = 0;
  bool headerRead_ = false;
  std::vector<CorrectionLine> corrections_;
  // The line each image and point was first corrected on.
  std::map<std::pair<std::int32_t, int>, std::int64_t> given_;
};

std::optional<UsageError> LineReader::TooMany(std::int64_t number) const {
  if (number <= mostLines_)
    return std::nullopt;
  return AtLine(fileName_, number,
                "le fichier a plus de lignes que de corrections possibles : une par image et "
                "par point au plus, soit " +
                    std::to_string(mostLines_) + (mostLines_ == 1 ? " ligne" : " lignes") +
                    " avec l'en-tête.");
}

UsageError LineReader::LongLine(std::int64_t number) const {
  return AtLine(fileName_, number,
                "la ligne dépasse " + std::to_string(kMaxCorrectionLineBytes) +
                    " octets : une correction tient en quatre nombres image,point,x,y.");
}

// The line in question never reached Take and is not counted yet, hence the + 1. An excess of
// lines is told before an excess of length, the same order as in Take.
UsageError LineReader::TooLong() const {
  return TooMany(number_ + 1).value_or(LongLine(number_ + 1));
}

std::optional<UsageError> LineReader::Take(std::string_view line) {
  // Counted before any check, so that each fault names the line it is on, starting from 1.
  ++number_;
  if (std::optional<UsageError> refused = TooMany(number_))
    return refused;
  // Done before the length is measured: a line ending in "\r\n" may hold as much as one ending in
  // '\n'.
  if (!line.empty() && line.back() == '\r')
    line.remove_suffix(1);
  if (line.size() > kMaxCorrectionLineBytes)
    return LongLine(number_);
  if (!headerRead_)
    return TakeHeader(line);
  return TakeCorrection(line);
}

std::optional<UsageError> LineReader::TakeHeader(std::string_view line) {
  // Looked for on the header line only, since the mark means something just at the start of a
  // file.
  if (line.substr(0, kByteOrderMark.size()) == kByteOrderMark)
    line.remove_prefix(kByteOrderMark.size());
  // Put together again from the trimmed fields, so that spaces around the names do not matter.
  // Upper and lower case do.
  std::string header;
  for (const std::string_view field : Fields(line))
    header += (header.empty() ? "" : ",") + std::string(field);
  if (header != kCorrectionsHeader)
    return AtLine(fileName_, number_,
                  "l'en-tête " + std::string(kCorrectionsHeader) + " est attendu, " +
                      (Trimmed(line).empty() ? std::string("la ligne est vide")
                                             : QuotedExcerpt(line) + " est écrit") +
                      ".");
  headerRead_ = true;
  return std::nullopt;
}

std::optional<UsageError> LineReader::TakeCorrection(std::string_view line) {
  // A blank line is no fault, yet it has been counted by Take and so uses up one of the lines
  // allowed.
  if (Trimmed(line).empty())
    return std::nullopt;
  const std::vector<std::string_view> fields = Fields(line);
  if (fields.size() != 4)
    return AtLine(fileName_, number_,
                  "quatre champs image,point,x,y sont attendus, " + std::to_string(fields.size()) +
                      (fields.size() == 1 ? " est écrit." : " sont écrits."));
  std::int32_t values[4];
  for (std::size_t k = 0; k < 4; ++k) {
    const std::optional<std::int32_t> value = WholeNumber(fields[k]);
    if (!value)
      return AtLine(fileName_, number_,
                    std::string("le champ ") + kFieldNames[k] +
                        (fields[k].empty()
                             ? std::string(" est vide : un nombre entier est attendu.")
                             : " " + QuotedExcerpt(fields[k]) + " n'est pas un nombre entier."));
    values[k] = *value;
  }
  // Only the point is checked here; the image and the position are kept as read until
  // CorrectionsOffTheAnalysis sees them.
  CorrectionLine correction{static_cast<int>(number_), values[0], values[1], values[2], values[3]};
  if (correction.point < 1 || correction.point > markers_)
    return AtLine(fileName_, number_,
                  "le point " + std::to_string(correction.point) +
                      " n'existe pas : " + PointsText(markers_) + ".");
  const auto [earlier, first] = given_.try_emplace({correction.image, correction.point}, number_);
  if (!first)
    return AtLine(fileName_, number_,
                  "le point " + std::to_string(correction.point) + " de l'image " +
                      std::to_string(correction.image) + " est déjà corrigé à la ligne " +
                      std::to_string(earlier->second) + ".");
  corrections_.push_back(correction);
  return std::nullopt;
}

std::variant<std::vector<CorrectionLine>, UsageError> LineReader::Finish() {
  // A file without a header line: the reading names the missing line.
  if (!headerRead_)
    if (std::optional<UsageError> refused = Take({}))
      return *refused;
  // A member is not moved on return by itself; without std::move the list would be copied. The
  // reader is spent afterwards.
  return std::move(corrections_);
}

// Takes the error as a value, so callers must pass errno before another call can change it.
UsageError Unreadable(const std::string& path, int error) {
  return UsageError{"Impossible de lire le fichier de corrections « " + path +
                    " » : " + FileErrorText(error, FileAccess::Reading).toStdString() + "."};
}

}  // namespace

// One line per picture and marker, plus the header: 100 pictures and 2 markers allow 201. Counts
// below 1 are taken as 1, so that with a video of no pictures a correction can still be read and
// then refused with the more exact message of CorrectionsOffTheAnalysis. The product is computed
// in 64 bits.
std::int64_t MostCorrectionLines(std::int64_t pictures, int markers) {
  return std::max<std::int64_t>(pictures, 1) * std::max(markers, 1) + 1;
}

std::variant<std::vector<CorrectionLine>, UsageError> ParseCorrections(std::string_view text,
                                                                       int markers,
                                                                       std::string_view fileName,
                                                                       std::int64_t mostLines) {
  LineReader reader(markers, fileName, mostLines);
  std::size_t from = 0;
  // Ends with the text, so a final '\n' does not add an empty line: "a\nb\n" is two lines.
  while (from < text.size()) {
    const std::size_t newline = text.find('\n', from);
    const std::string_view line = text.substr(
        from, newline == std::string_view::npos ? std::string_view::npos : newline - from);
    from = newline == std::string_view::npos ? text.size() : newline + 1;
    if (std::optional<UsageError> refused = reader.Take(line))
      return *refused;
  }
  return reader.Finish();
}

// Holds one chunk and one line at a time and stops at the first fault, so even an endless input is
// given up once a line is too long or the lines are too many.
std::variant<std::vector<CorrectionLine>, UsageError> ReadCorrectionsFile(const std::string& path,
                                                                          int markers,
                                                                          std::int64_t mostLines) {
  // O_NOCTTY keeps a terminal given as the path from becoming the process's controlling terminal;
  // O_CLOEXEC keeps the descriptor out of programs started by exec.
  const FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0)
    return Unreadable(path, errno);
  struct stat facts {};
  if (fstat(file.get(), &facts) != 0)
    return Unreadable(path, errno);
  // Opening a directory for reading succeeds, so it has to be recognised here to be told as such
  // before any reading.
  if (S_ISDIR(facts.st_mode))
    return Unreadable(path, EISDIR);
  LineReader reader(markers, path, mostLines);
  // The line being read, its '\r' included: never more than a line may hold.
  std::string line;
  line.reserve(kMaxCorrectionLineBytes + 1);
  std::array<char, 64 * 1024> buffer{};
  while (true) {
    const ssize_t count = read(file.get(), buffer.data(), buffer.size());
    // A signal arrived before any byte was read: nothing is lost, and the read is simply made
    // again.
    if (count < 0 && errno == EINTR)
      continue;
    if (count < 0)
      return Unreadable(path, errno);
    if (count == 0)
      break;
    std::string_view chunk(buffer.data(), static_cast<std::size_t>(count));
    // A chunk may hold many lines or only part of one; `line` carries an unfinished piece over to
    // the next read.
    while (!chunk.empty()) {
      const std::size_t newline = chunk.find('\n');
      const std::string_view piece = chunk.substr(0, newline);
      // Tested before the append, so that `line` never outgrows what was reserved. The extra byte
      // is room for a '\r'; a line that fills it with something else is refused by Take instead.
      if (line.size() + piece.size() > kMaxCorrectionLineBytes + 1)
        return reader.TooLong();
      line.append(piece);
      if (newline == std::string_view::npos)
        break;
      if (std::optional<UsageError> refused = reader.Take(line))
        return *refused;
      line.clear();
      chunk.remove_prefix(newline + 1);
    }
  }
  // The last line may lack its '\n'. When the file ends in one, `line` is empty here and no extra
  // line is counted.
  if (!line.empty())
    if (std::optional<UsageError> refused = reader.Take(line))
      return *refused;
  return reader.Finish();
}

// Both `first` and `last` belong to the analysis; `last` below `first` stands for no frames. The
// first fault in the order of the list is told, under the line number kept in the correction.
std::optional<UsageError> CorrectionsOffTheAnalysis(const std::vector<CorrectionLine>& corrections,
                                                    std::string_view fileName, FrameSize picture,
                                                    std::int32_t first, std::int32_t last) {
  for (const CorrectionLine& correction : corrections) {
    // Inside the loop on purpose: without any correction, a video with no frames is not refused
    // here.
    if (last < first)
      return AtLine(fileName, correction.line,
                    "l'image " + std::to_string(correction.image) +
                        " n'est pas dans la vidéo, qui n'a aucune image à analyser.");
    if (correction.image < first || correction.image > last)
      return AtLine(fileName, correction.line,
                    "l'image " + std::to_string(correction.image) +
                        " n'est pas parmi les images analysées, qui vont de " +
                        std::to_string(first) + " à " + std::to_string(last) + ".");
    // Pixels count from 0, so on a picture 640 wide x = 639 is accepted and x = 640 is refused.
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
  // One list per marker, even if it stays empty: the list at index 0 is point 1's.
  std::vector<std::vector<tracking::FramePosition>> byMarker(
      static_cast<std::size_t>(std::max(markers, 0)));
  for (const CorrectionLine& correction : corrections) {
    // Keeps the index below within the lists; a point outside 1 to `markers` is left out without a
    // message.
    if (correction.point < 1 || correction.point > markers)
      continue;
    // The casts keep a value only if it fits in 16 bits: image 40000 would become -25536. The
    // caller has to have checked frames and positions against bounds that fit.
    byMarker[static_cast<std::size_t>(correction.point - 1)].push_back(
        {static_cast<std::int16_t>(correction.image),
         PixelPoint{static_cast<std::int16_t>(correction.x),
                    static_cast<std::int16_t>(correction.y)}});
  }
  // The file may list the images in any order, while each marker's list comes out by rising frame.
  // Entries with the same frame would keep the order they were given in.
  for (auto& positions : byMarker)
    std::stable_sort(positions.begin(), positions.end(),
                     [](const tracking::FramePosition& a, const tracking::FramePosition& b) {
                       return a.frame < b.frame;
                     });
  return byMarker;
}

}  // namespace mobirel::cli
