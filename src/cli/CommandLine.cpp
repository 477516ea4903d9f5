/*
 * Turns the batch tool's arguments into an Invocation or a refusal in French, and builds the texts
 * the tool prints about its usage. ParseArguments first looks for a request for help or version;
 * without one, an ArgumentReader walks the line once, each option's rule storing its value in the
 * shared `given_`. What depends on the whole line (pairing colours with starts, counting masses,
 * options that exclude each other) waits for Finish. PointsOffThePicture is a separate, later step
 * because it needs the size of the pictures. Values quoted in the messages go through
 * ShownExcerpt, which keeps them short and printable.
 */
#include "cli/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

#include "cli/OptionTable.h"
#include "cli/OptionValues.h"

#ifndef MOBIREL_VERSION
// Stands in when the build defines no version, so that VersionText still compiles; it then ends in
// "0".
#define MOBIREL_VERSION "0"
#endif

namespace mobirel::cli {
namespace {

// Width and height are exclusive bounds: on a 640 × 480 picture (639, 479) is on it and (640, 479)
// is off. A picture of size zero holds no point.
bool OnPicture(PixelPoint point, FrameSize picture) {
  return point.x >= 0 && point.y >= 0 && point.x < picture.width && point.y < picture.height;
}

std::string PictureSizeText(FrameSize picture) {
  return std::to_string(picture.width) + " × " + std::to_string(picture.height);
}

// Leaves the video and the points empty, so the caller has to look at the command before using
// them.
Invocation Only(Command command) {
  Invocation invocation;
  invocation.command = command;
  return invocation;
}

// A plain UsageError converts both to the optional of the checking methods and to the variant of
// Read and Finish, so one helper serves them all.
UsageError Refuse(std::string message) {
  return UsageError{std::move(message)};
}

std::string Quoted(std::string_view text) {
  return QuotedExcerpt(text);
}

// The length of the UTF-8 sequence `text` starts with when it is a whole, shortest-form
// sequence of a character that prints; 0 otherwise.
std::size_t PrintingSequence(std::string_view text) {
  // Through unsigned char, because a plain char may be signed and a byte such as 0xC3 would then
  // compare as a negative number. Byte 0 is read at once, so `text` must not be empty.
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80)
    return lead >= 0x20 && lead != 0x7F ? 1 : 0;
  std::size_t length = 0;
  char32_t code = 0;
  // 0xC0 and 0xC1 could only start an overlong form of an ASCII character, so they are left to the
  // final refusal; this is why `shortest` below accepts a length of 2 without looking at the code.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
  } else {
    return 0;
  }
  // A sequence cut by the end of the text is refused here, before the loop would read past it.
  if (text.size() < length)
    return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80)
      return 0;
    // Each continuation byte adds six bits: for 0xC3 0xA9 the code goes from 0x03 to 0x03 << 6 |
    // 0x29 = 0xE9, which is "é".
    code = code << 6 | (byte(i) & 0x3F);
  }
  // A code that would fit in fewer bytes is refused: 0xE0 0x80 0x80 has length 3 but code 0, below
  // 0x800.
  const bool shortest =
      (length == 3 && code >= 0x800) || (length == 4 && code >= 0x10000) || length == 2;
  // Surrogates are no characters of their own, and 0xF4 0x90 0x80 0x80 gives 0x110000, past the
  // last code point, although its lead byte was accepted.
  const bool character = code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
  // C1 controls do not print either.
  const bool printing = code >= 0xA0;
  return shortest && character && printing ? length : 0;
}

// The command of --help or --version when it comes before any "--": --help wins over
// --version, and both over everything else.
std::optional<Command> AskedCommand(std::span<const std::string> arguments) {
  // The scan does not tell values from options: in "--output --help" the second word still asks
  // for help.
  std::optional<Command> asked;
  for (const std::string& argument : arguments) {
    if (argument == "--")
      break;
    const OptionRule* rule = FindOption(argument);
    if (rule != nullptr && rule->command && (!asked || *rule->command == Command::Help))
      asked = rule->command;
  }
  return asked;
}

// A lone "-" is not an option and is read as a video name. "--" does count as one, so Read has to
// test for it before looking for a rule.
bool IsOption(const std::string& argument) {
  return argument.size() >= 2 && argument.rfind("-", 0) == 0;
}

// An option as given: "--name" or "--name=value".
struct GivenOption {
  std::string name;
  std::optional<std::string> value;
};

// Cuts at the first '=', so "--output=a=b.csv" keeps "a=b.csv" as its value. "--output=" yields an
// empty value, not a missing one, and ReadValue then leaves the next argument alone.
GivenOption SplitOption(const std::string& argument) {
  const std::size_t equals = argument.find('=');
  if (equals == std::string::npos)
    return {argument, std::nullopt};
  return {argument.substr(0, equals), argument.substr(equals + 1)};
}

// The option the reader applies: --help and --version, asked before any reading, are
// unknown to it.
const OptionRule* ReadOption(std::string_view name) {
  // Read calls `apply` without testing it, so a rule that has none must come out as null here.
  const OptionRule* rule = FindOption(name);
  return rule != nullptr && rule->apply != nullptr ? rule : nullptr;
}

// "une fois", "deux fois"...: how often an option was given, as a sentence says it.
std::string Times(std::size_t count) {
  // Indexed by the count itself; from five on the number is written in digits, "5 fois".
  static const char* const kWords[] = {"zéro", "une", "deux", "trois", "quatre"};
  return (count < std::size(kWords) ? std::string(kWords[count]) : std::to_string(count)) + " fois";
}

// The colour options and starts as given, when they do not pair.
std::string GivenCounts(std::size_t colours, std::size_t starts) {
  // Two colours and one start give "la couleur est donnée deux fois, le départ est donné une
  // fois".
  return (colours == 0 ? std::string("la couleur n'est pas donnée")
                       : "la couleur est donnée " + Times(colours)) +
         (starts == 0 ? std::string(", le départ n'est pas donné")
                      : ", le départ est donné " + Times(starts));
}

// Reads the arguments one by one into an invocation; refuses at the first mistake.
class ArgumentReader {
 public:
  // Only a view of the arguments is kept: the strings must outlive the reader.
  explicit ArgumentReader(std::span<const std::string> arguments) : arguments_(arguments) {}

  // To be called once, as the members keep what was read.
  [[nodiscard]] std::variant<Invocation, UsageError> Read();

 private:
  [[nodiscard]] std::optional<UsageError> ReadVideo(const std::string& argument);
  // Completes the option's value from the next argument when it takes one.
  [[nodiscard]] std::optional<UsageError> ReadValue(const OptionRule& rule, GivenOption& option,
                                                    std::size_t& i) const;
  // Makes the checks that need the whole line, and picks the command.
  [[nodiscard]] std::variant<Invocation, UsageError> Finish();
  // Pairs the colours with the starts, point by point.
  [[nodiscard]] std::optional<UsageError> TakePoints();
  // What the frame and the masses ask that the rest of the line does not allow.
  [[nodiscard]] std::optional<UsageError> CheckClassOptions() const;
  // The refusal of a given option beside `rule`'s when `rule` excludes it or takes only
  // its companions.
  [[nodiscard]] std::optional<UsageError> RefusedBeside(const OptionRule& rule) const;

  std::span<const std::string> arguments_;
  GivenValues given_;
  // Refers into `given_`, so that what the rules store and what the reader adds end up in one
  // invocation. `given_` is declared first so that it exists when this is bound; a copied reader
  // would still refer to the original's invocation.
  Invocation& invocation_ = given_.invocation;
  std::optional<std::string> video_;
  // Names only, without their values: used to notice repeats while reading, then by RefusedBeside
  // to know what else was given.
  std::set<std::string> seen_;
};

std::variant<Invocation, UsageError> ArgumentReader::Read() {
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments_.size(); ++i) {
    const std::string& argument = arguments_[i];
    // After "--" even an argument starting with '-' is the video, which is how a file named
    // "-essai.avi" can be given.
    if (optionsEnded || !IsOption(argument)) {
      if (std::optional<UsageError> refused = ReadVideo(argument))
        return *refused;
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    GivenOption option = SplitOption(argument);
    const OptionRule* rule = ReadOption(option.name);
    if (rule == nullptr)
      return Refuse("Option inconnue : " + Quoted(option.name) + ".");
    // May move `i` on to the argument it takes as the value, so that the loop does not read that
    // one again.
    if (std::optional<UsageError> refused = ReadValue(*rule, option, i))
      return *refused;
    // The name is recorded even for an option that may be repeated for each point, since the
    // checks in Finish look it up too.
    if (!seen_.insert(option.name).second && !rule->perPoint)
      return Refuse("L'option " + option.name + " est donnée deux fois.");
    if (std::optional<UsageError> refused = rule->apply(given_, option.value.value_or("")))
      return *refused;
  }
  return Finish();
}

std::optional<UsageError> ArgumentReader::ReadVideo(const std::string& argument) {
  if (video_)
    return Refuse("Une seule vidéo à la fois : " + Quoted(argument) + " est en trop.");
  // An empty argument would otherwise count as a video and be reported only when the file is
  // opened.
  if (argument.empty())
    return Refuse("Le nom de la vidéo est vide : donnez le fichier à analyser.");
  video_ = argument;
  return std::nullopt;
}

std::optional<UsageError> ArgumentReader::ReadValue(const OptionRule& rule, GivenOption& option,
                                                    std::size_t& i) const {
  // A flag written "--name=value" is refused rather than having its value dropped unnoticed.
  if (rule.kind == ValueKind::Flag) {
    if (option.value)
      return Refuse("L'option " + option.name + " ne prend pas de valeur.");
    return std::nullopt;
  }
  if (option.value)
    return std::nullopt;
  if (i + 1 >= arguments_.size())
    return Refuse("Il manque la valeur de l'option " + option.name + ".");
  // The next argument is taken whatever it looks like, so a value such as "-5,3" reaches the
  // option's rule instead of being read as an option.
  option.value = arguments_[++i];
  return std::nullopt;
}

// Counts the points, so it has to run after TakePoints has filled them. Fewer masses than points
// is accepted: with three points and one mass, the mass is point 1's.
std::optional<UsageError> ArgumentReader::CheckClassOptions() const {
  const std::size_t points = invocation_.points.size();
  if (invocation_.masses.size() > points)
    return Refuse("Une masse (--mass) par point au plus, dans l'ordre : " +
                  std::to_string(invocation_.masses.size()) + " masses pour " +
                  std::to_string(points) + (points == 1 ? " point." : " points."));
  // Without --origin the frame's origin is the picture's top-left corner.
  if (invocation_.xAxisPoint &&
      *invocation_.xAxisPoint == invocation_.origin.value_or(PixelPoint{}))
    return Refuse("Le point de --x-axis " + PointText(*invocation_.xAxisPoint) +
                  " est l'origine du repère : donnez un autre point de l'axe x.");
  return std::nullopt;
}

std::optional<UsageError> ArgumentReader::RefusedBeside(const OptionRule& rule) const {
  const std::string name(rule.name);
  // `companions` is a list of what is allowed and `excludes` of what is not. An empty `companions`
  // sets no limit; it does not mean that the option stands alone.
  if (!rule.companions.empty()) {
    for (const std::string& other : seen_)
      if (other != name &&
          std::find(rule.companions.begin(), rule.companions.end(), other) == rule.companions.end())
        return Refuse("L'option " + name + " ne se combine avec aucune autre option.");
  }
  for (const std::string_view other : rule.excludes)
    if (seen_.count(std::string(other)) != 0)
      return Refuse("L'option " + name + " ne se combine pas avec " + std::string(other) + ".");
  return std::nullopt;
}

std::variant<Invocation, UsageError> ArgumentReader::Finish() {
  if (!video_)
    return Refuse("Il manque la vidéo à analyser.");
  invocation_.video = *video_;
  // Settled before TakePoints, which would refuse the line for its lack of a colour and a start.
  if (given_.info) {
    if (std::optional<UsageError> refused = RefusedBeside(*FindOption("--info")))
      return *refused;
    invocation_.command = Command::Info;
    return invocation_;
  }
  invocation_.command = Command::Analyse;
  if (std::optional<UsageError> refused = TakePoints())
    return *refused;
  if (std::optional<UsageError> refused = CheckClassOptions())
    return *refused;
  // Both conditions rest on the points already paired: at least one is there by now, so only a
  // surplus has to be refused.
  if (invocation_.calibrateReadout) {
    if (invocation_.points.size() > 1)
      return Refuse(
          "L'option --calibrate-readout mesure un seul point : donnez une seule couleur et un "
          "seul départ.");
    if (!invocation_.scale)
      return Refuse(
          "L'option --calibrate-readout demande l'échelle : --scale X1,Y1,X2,Y2,DISTANCE.");
  }
  // Each given option is checked from its own side, so an exclusion written in just one of the two
  // rules is enough.
  for (const OptionRule& rule : OptionRules())
    if (seen_.count(std::string(rule.name)) != 0)
      if (std::optional<UsageError> refused = RefusedBeside(rule))
        return *refused;
  return invocation_;
}

// The order of the checks chooses the message. Once all have passed, there are as many colours as
// starts, from 1 to kMaxMarkers.
std::optional<UsageError> ArgumentReader::TakePoints() {
  const std::size_t colours = given_.colours.size();
  const std::size_t starts = given_.starts.size();
  // With several starts and no colour the line falls through to the messages that give both
  // counts, which tell more than "a colour is missing".
  if (colours == 0 && starts <= 1)
    return Refuse("Il manque la couleur à suivre : --colour R,G,B ou --colour-at X,Y.");
  if (starts == 0 && colours <= 1)
    return Refuse("Il manque le point de départ : --start X,Y.");
  // Comes before the comparison of the counts, so that too many colours with a single start is
  // told as too many points, not as a bad pairing.
  if (std::max(colours, starts) > static_cast<std::size_t>(kMaxMarkers))
    return Refuse("Au plus " + std::to_string(kMaxMarkers) +
                  " points peuvent être suivis : " + GivenCounts(colours, starts) + ".");
  if (colours != starts)
    return Refuse(
        "Une couleur (--colour ou --colour-at, pas les deux) et un départ (--start) par point, "
        "dans l'ordre : " +
        GivenCounts(colours, starts) + ".");
  for (std::size_t k = 0; k < colours; ++k) {
    MarkerArgument marker;
    // The entry holds either a typed colour or a picture point, so exactly one of `colour` and
    // `colourAt` is set, as MarkerArgument requires.
    if (const auto* bytes = std::get_if<ColourBytes>(&given_.colours[k]))
      marker.colour = *bytes;
    else
      marker.colourAt = std::get<PixelPoint>(given_.colours[k]);
    marker.start = given_.starts[k];
    invocation_.points.push_back(marker);
  }
  return std::nullopt;
}

}  // namespace

// The whole text has to be a number: "1.5" is read, while "1,5" stops at the comma and gives
// nothing. from_chars also accepts "inf" and "nan", which the test for a finite value turns down.
std::optional<double> ParseDecimal(std::string_view text) {
  // from_chars takes no leading '+', which a user may well type.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    // Without this test the "-5" left of "+-5" would be read as a valid number.
    if (!text.empty() && text.front() == '-')
      return std::nullopt;
  }
  double value = 0.0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end || !std::isfinite(value))
    return std::nullopt;
  return value;
}

// Asking for help first lets it work on a line that has mistakes elsewhere or no video.
std::variant<Invocation, UsageError> ParseArguments(std::span<const std::string> arguments) {
  if (const std::optional<Command> asked = AskedCommand(arguments))
    return Only(*asked);
  return ArgumentReader(arguments).Read();
}

// The options' descriptions come from OptionsUsageText; the synopsis, the limit of 4 points and
// the exit statuses are typed here and must be kept in step with kMaxMarkers and the constants of
// cli/BatchRun.h.
std::string UsageText() {
  return "Usage :\n"
         "  mobirel-analyse VIDÉO --colour R,G,B --start X,Y [--first-frame N]\n"
         "                  [--scale X1,Y1,X2,Y2,DISTANCE] [--output FICHIER]\n"
         "                  [--picture IMAGE.png] [--fit LxH] [--capture-rate R]\n"
         "                  [--readout MS] [--corrections FICHIER.csv]\n"
         "                  [--origin X,Y] [--y-up] [--x-axis X,Y] [--mass M]\n"
         "                  [--csv fr|python]\n"
         "  mobirel-analyse VIDÉO --colour-at X,Y --start X,Y [...]\n"
         "  mobirel-analyse VIDÉO --colour R,G,B --start X,Y --colour R,G,B --start X,Y\n"
         "                  [...]\n"
         "  mobirel-analyse VIDÉO --colour R,G,B --start X,Y [...] --summary\n"
         "  mobirel-analyse VIDÉO --colour R,G,B --start X,Y [...] --calibrate-readout\n"
         "  mobirel-analyse VIDÉO --info [--verbose]\n"
         "  mobirel-analyse --help | --version\n"
         "\n"
         "Suit un point coloré dans une vidéo (MP4, MOV, M4V, 3GP, Matroska, WebM ou AVI),\n"
         "image par image, comme la commande Analyse de Mobirel, et écrit sa trajectoire\n"
         "(temps, positions, vitesses, accélérations). Jusqu'à 4 points sont suivis\n"
         "ensemble : une couleur (--colour ou --colour-at) et un départ (--start) par\n"
         "point, dans l'ordre. Les coordonnées des options sont des pixels de l'image,\n"
         "redressée, origine en haut à gauche, y vers le bas ; les positions en mètres\n"
         "sont dans ce même repère, ou dans celui de --origin, --y-up et --x-axis.\n"
         "\n" +
         OptionsUsageText() +
         "\n"
         "Codes de retour : 0 réussite, 1 vidéo illisible, point trouvé sur aucune image\n"
         "ou résultat impossible à écrire, 2 erreur d'utilisation.\n";
}

std::string UsageErrorText(std::string_view message) {
  return "mobirel-analyse : " + std::string(message) +
         "\nPour en savoir plus : mobirel-analyse --help\n";
}

std::string ShownExcerpt(std::string_view text) {
  std::string shown;
  std::size_t characters = 0;
  while (!text.empty()) {
    // Tested only while text remains: exactly 60 characters are shown whole, 61 give the first 60
    // and "…".
    if (characters == kExcerptCharacters)
      return shown + "…";
    const std::size_t length = PrintingSequence(text);
    // On 0 a single byte is escaped and the reading resumes at the next one, so a stray byte does
    // not swallow the valid characters after it. A newline becomes \x0A, and an escape counts as
    // one character although it prints four.
    if (length == 0) {
      static const char kDigits[] = "0123456789ABCDEF";
      const auto byte = static_cast<unsigned char>(text.front());
      shown += "\\x";
      shown += kDigits[byte >> 4];
      shown += kDigits[byte & 0x0F];
      text.remove_prefix(1);
    } else {
      shown.append(text.substr(0, length));
      text.remove_prefix(length);
    }
    ++characters;
  }
  return shown;
}

std::string QuotedExcerpt(std::string_view text) {
  return "« " + ShownExcerpt(text) + " »";
}

std::string VersionText() {
  return std::string("mobirel-analyse (Mobirel) ") + MOBIREL_VERSION + "\n";
}

// The reference points into `invocation`, which has to outlive it.
const std::vector<MarkerArgument>& Markers(const Invocation& invocation) {
  return invocation.points;
}

// Tells the first fault only: marker by marker, the colour's point before the start, then the
// frame's points and the scale's.
std::optional<UsageError> PointsOffThePicture(const Invocation& invocation, FrameSize picture) {
  const std::vector<MarkerArgument>& markers = Markers(invocation);
  for (std::size_t k = 0; k < markers.size(); ++k) {
    // With one marker the option names it; with several, the point's number does.
    const std::string which =
        markers.size() == 1 ? std::string() : " (point " + std::to_string(k + 1) + ")";
    const MarkerArgument& marker = markers[k];
    if (marker.colourAt && !OnPicture(*marker.colourAt, picture))
      return UsageError{"Le point de --colour-at " + PointText(*marker.colourAt) + which +
                        " est hors de l'image, qui mesure " + PictureSizeText(picture) +
                        " pixels : choisissez un point de l'image."};
    if (!OnPicture(marker.start, picture))
      return UsageError{"Le point de départ --start " + PointText(marker.start) + which +
                        " est hors de l'image, qui mesure " + PictureSizeText(picture) +
                        " pixels : choisissez un point de l'image."};
  }
  const std::optional<ScaleArgument>& scale = invocation.scale;
  // Options that were not given stay empty here and are skipped by the loop, so one message serves
  // all four points.
  const std::pair<const char*, std::optional<PixelPoint>> placed[] = {
      {"de --origin", invocation.origin},
      {"de --x-axis", invocation.xAxisPoint},
      {"P1 de --scale", scale ? std::optional(scale->p1) : std::nullopt},
      {"P2 de --scale", scale ? std::optional(scale->p2) : std::nullopt}};
  for (const auto& [which, point] : placed)
    if (point && !OnPicture(*point, picture))
      return UsageError{std::string("Le point ") + which + " " + PointText(*point) +
                        " est hors de l'image, qui mesure " + PictureSizeText(picture) +
                        " pixels : choisissez un point de l'image."};
  return std::nullopt;
}

}  // namespace mobirel::cli
