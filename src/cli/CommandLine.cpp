#include "cli/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "core/InputRanges.h"

#ifndef MOBIREL_VERSION
#define MOBIREL_VERSION "0"
#endif

namespace mobirel::cli {
namespace {

template <typename Integer>
std::optional<Integer> ParseInteger(std::string_view text) {
  Integer value{};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end)
    return std::nullopt;
  return value;
}

std::vector<std::string_view> SplitCommas(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = text.find(',', from);
    parts.push_back(text.substr(from, comma == std::string_view::npos ? comma : comma - from));
    if (comma == std::string_view::npos)
      return parts;
    from = comma + 1;
  }
}

std::optional<PixelPoint> ParsePoint(std::string_view x, std::string_view y) {
  const auto px = ParseInteger<std::int16_t>(x);
  const auto py = ParseInteger<std::int16_t>(y);
  if (!px || !py)
    return std::nullopt;
  return PixelPoint{*px, *py};
}

std::optional<PixelPoint> ParsePoint(std::string_view text) {
  const auto parts = SplitCommas(text);
  if (parts.size() != 2)
    return std::nullopt;
  return ParsePoint(parts[0], parts[1]);
}

std::optional<ColourBytes> ParseColour(std::string_view text) {
  const auto parts = SplitCommas(text);
  if (parts.size() != 3)
    return std::nullopt;
  int bytes[3];
  for (std::size_t i = 0; i < 3; ++i) {
    const auto value = ParseInteger<int>(parts[i]);
    if (!value || *value < 0 || *value > 255)
      return std::nullopt;
    bytes[i] = *value;
  }
  return ColourBytes{bytes[0], bytes[1], bytes[2]};
}

// The form of "X1,Y1,X2,Y2,DISTANCE" alone; what the numbers may be is checked apart.
std::optional<ScaleArgument> ParseScale(std::string_view text) {
  const auto parts = SplitCommas(text);
  if (parts.size() != 5)
    return std::nullopt;
  const auto p1 = ParsePoint(parts[0], parts[1]);
  const auto p2 = ParsePoint(parts[2], parts[3]);
  const auto distance = ParseDecimal(parts[4]);
  if (!p1 || !p2 || !distance)
    return std::nullopt;
  return ScaleArgument{*p1, *p2, *distance};
}

// "WxH" (or "W×H"), both sides positive.
std::optional<FitArgument> ParseFit(std::string_view text) {
  std::size_t cross = text.find('x');
  std::size_t width = 1;
  if (cross == std::string_view::npos) {
    cross = text.find("×");
    width = std::string_view("×").size();
  }
  if (cross == std::string_view::npos)
    return std::nullopt;
  const auto w = ParseInteger<int>(text.substr(0, cross));
  const auto h = ParseInteger<int>(text.substr(cross + width));
  if (!w || !h || *w <= 0 || *h <= 0)
    return std::nullopt;
  return FitArgument{*w, *h};
}

bool OnPicture(PixelPoint point, FrameSize picture) {
  return point.x >= 0 && point.y >= 0 && point.x < picture.width && point.y < picture.height;
}

std::string PictureSizeText(FrameSize picture) {
  return std::to_string(picture.width) + " × " + std::to_string(picture.height);
}

std::string PointText(PixelPoint point) {
  return "(" + std::to_string(point.x) + ", " + std::to_string(point.y) + ")";
}

Invocation Only(Command command) {
  Invocation invocation;
  invocation.command = command;
  return invocation;
}

UsageError Refuse(std::string message) {
  return UsageError{std::move(message)};
}

std::string Quoted(std::string_view text) {
  return QuotedExcerpt(text);
}

// The length of the UTF-8 sequence `text` starts with when it is a whole, shortest-form
// sequence of a character that prints; 0 otherwise.
std::size_t PrintingSequence(std::string_view text) {
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80)
    return lead >= 0x20 && lead != 0x7F ? 1 : 0;
  std::size_t length = 0;
  char32_t code = 0;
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
  if (text.size() < length)
    return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80)
      return 0;
    code = code << 6 | (byte(i) & 0x3F);
  }
  const bool shortest =
      (length == 3 && code >= 0x800) || (length == 4 && code >= 0x10000) || length == 2;
  const bool character = code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
  // C1 controls do not print either.
  const bool printing = code >= 0xA0;
  return shortest && character && printing ? length : 0;
}

// True when one of `names` comes before any "--".
bool AsksFor(std::span<const std::string> arguments,
             std::initializer_list<std::string_view> names) {
  for (const std::string& argument : arguments) {
    if (argument == "--")
      return false;
    for (const std::string_view name : names)
      if (argument == name)
        return true;
  }
  return false;
}

// "--help" wins over "--version", and both over everything else.
std::optional<Command> AskedCommand(std::span<const std::string> arguments) {
  if (AsksFor(arguments, {"--help", "-h"}))
    return Command::Help;
  if (AsksFor(arguments, {"--version"}))
    return Command::Version;
  return std::nullopt;
}

bool IsOption(const std::string& argument) {
  return argument.size() >= 2 && argument.rfind("-", 0) == 0;
}

// An option as given: "--name" or "--name=value".
struct GivenOption {
  std::string name;
  std::optional<std::string> value;
};

GivenOption SplitOption(const std::string& argument) {
  const std::size_t equals = argument.find('=');
  if (equals == std::string::npos)
    return {argument, std::nullopt};
  return {argument.substr(0, equals), argument.substr(equals + 1)};
}

bool TakesValue(const std::string& name) {
  static const std::set<std::string> kValued = {
      "--colour",      "--colour-at", "--start",  "--first-frame",  "--scale",
      "--output",      "--picture",   "--fit",    "--capture-rate", "--readout",
      "--corrections", "--origin",    "--x-axis", "--mass",         "--csv"};
  return kValued.count(name) != 0;
}

// The options given once per point: the k-th colour and the k-th start are point k's, in
// pairs, and so is the k-th mass.
bool RepeatsPerPoint(const std::string& name) {
  return name == "--colour" || name == "--colour-at" || name == "--start" || name == "--mass";
}

// The options that take no value.
bool IsFlag(const std::string& name) {
  return name == "--info" || name == "--summary" || name == "--verbose" ||
         name == "--calibrate-readout" || name == "--y-up";
}

// "une fois", "deux fois"...: how often an option was given, as a sentence says it.
std::string Times(std::size_t count) {
  static const char* const kWords[] = {"zéro", "une", "deux", "trois", "quatre"};
  return (count < std::size(kWords) ? std::string(kWords[count]) : std::to_string(count)) + " fois";
}

// The colour options and starts as given, when they do not pair.
std::string GivenCounts(std::size_t colours, std::size_t starts) {
  return (colours == 0 ? std::string("la couleur n'est pas donnée")
                       : "la couleur est donnée " + Times(colours)) +
         (starts == 0 ? std::string(", le départ n'est pas donné")
                      : ", le départ est donné " + Times(starts));
}

// A point's colour as given: --colour's bytes or --colour-at's pixel.
using ColourArgument = std::variant<ColourBytes, PixelPoint>;

// Reads the arguments one by one into an invocation; refuses at the first mistake.
class ArgumentReader {
 public:
  explicit ArgumentReader(std::span<const std::string> arguments) : arguments_(arguments) {}

  [[nodiscard]] std::variant<Invocation, UsageError> Read();

 private:
  [[nodiscard]] std::optional<UsageError> ReadVideo(const std::string& argument);
  // Completes the option's value from the next argument when it takes one.
  [[nodiscard]] std::optional<UsageError> ReadValue(GivenOption& option, std::size_t& i) const;
  [[nodiscard]] std::optional<UsageError> Apply(const GivenOption& option);
  [[nodiscard]] std::optional<UsageError> ApplyPoint(const std::string& name,
                                                     const std::string& value);
  [[nodiscard]] std::optional<UsageError> ApplyFileName(const std::string& name,
                                                        const std::string& value);
  [[nodiscard]] std::optional<UsageError> ApplyScale(const std::string& value);
  // --origin, --x-axis, --mass and --csv: the class's frame, masses and CSV.
  [[nodiscard]] std::optional<UsageError> ApplyClassOption(const std::string& name,
                                                           const std::string& value);
  [[nodiscard]] std::variant<Invocation, UsageError> Finish();
  // Pairs the colours with the starts, point by point.
  [[nodiscard]] std::optional<UsageError> TakePoints();
  // What the frame and the masses ask that the rest of the line does not allow.
  [[nodiscard]] std::optional<UsageError> CheckClassOptions() const;

  std::span<const std::string> arguments_;
  Invocation invocation_;
  bool info_ = false;
  std::vector<ColourArgument> colours_;
  std::vector<PixelPoint> starts_;
  std::optional<std::string> video_;
  std::set<std::string> seen_;
};

std::variant<Invocation, UsageError> ArgumentReader::Read() {
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments_.size(); ++i) {
    const std::string& argument = arguments_[i];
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
    if (std::optional<UsageError> refused = ReadValue(option, i))
      return *refused;
    if (!seen_.insert(option.name).second && !RepeatsPerPoint(option.name))
      return Refuse("L'option " + option.name + " est donnée deux fois.");
    if (std::optional<UsageError> refused = Apply(option))
      return *refused;
  }
  return Finish();
}

std::optional<UsageError> ArgumentReader::ReadVideo(const std::string& argument) {
  if (video_)
    return Refuse("Une seule vidéo à la fois : " + Quoted(argument) + " est en trop.");
  if (argument.empty())
    return Refuse("Le nom de la vidéo est vide : donnez le fichier à analyser.");
  video_ = argument;
  return std::nullopt;
}

std::optional<UsageError> ArgumentReader::ReadValue(GivenOption& option, std::size_t& i) const {
  if (IsFlag(option.name)) {
    if (option.value)
      return Refuse("L'option " + option.name + " ne prend pas de valeur.");
    return std::nullopt;
  }
  if (!TakesValue(option.name))
    return Refuse("Option inconnue : " + Quoted(option.name) + ".");
  if (option.value)
    return std::nullopt;
  if (i + 1 >= arguments_.size())
    return Refuse("Il manque la valeur de l'option " + option.name + ".");
  option.value = arguments_[++i];
  return std::nullopt;
}

std::optional<UsageError> ArgumentReader::Apply(const GivenOption& option) {
  const std::string& name = option.name;
  if (name == "--info") {
    info_ = true;
    return std::nullopt;
  }
  if (name == "--summary") {
    invocation_.summary = true;
    return std::nullopt;
  }
  if (name == "--verbose") {
    invocation_.verbose = true;
    return std::nullopt;
  }
  if (name == "--calibrate-readout") {
    invocation_.calibrateReadout = true;
    return std::nullopt;
  }
  if (name == "--y-up") {
    invocation_.yUp = true;
    return std::nullopt;
  }
  const std::string& value = *option.value;
  if (name == "--colour") {
    const std::optional<ColourBytes> colour = ParseColour(value);
    if (!colour)
      return Refuse("Couleur invalide " + Quoted(value) +
                    " : trois octets de 0 à 255 attendus, par exemple 230,80,40.");
    colours_.emplace_back(*colour);
  } else if (name == "--colour-at" || name == "--start") {
    return ApplyPoint(name, value);
  } else if (name == "--first-frame") {
    invocation_.firstFrame = ParseInteger<std::int32_t>(value);
    if (!invocation_.firstFrame || *invocation_.firstFrame < 0)
      return Refuse("Numéro d'image invalide " + Quoted(value) + " pour --first-frame.");
  } else if (name == "--scale") {
    return ApplyScale(value);
  } else if (name == "--fit") {
    invocation_.fit = ParseFit(value);
    if (!invocation_.fit)
      return Refuse("Cadre invalide " + Quoted(value) +
                    " pour --fit : LARGEURxHAUTEUR attendus, deux entiers positifs, par "
                    "exemple 1024x768.");
  } else if (name == "--capture-rate") {
    invocation_.captureRate = ParseDecimal(value);
    if (!invocation_.captureRate)
      return Refuse("Fréquence de prise de vue invalide " + Quoted(value) +
                    " pour --capture-rate : un nombre d'images par seconde positif avec un "
                    "point décimal attendu, par exemple 240.");
    if (!ranges::CaptureRateInRange(*invocation_.captureRate))
      return Refuse("--capture-rate : la cadence doit être comprise entre 1 et 100 000 images/s.");
  } else if (name == "--readout") {
    invocation_.readout = ParseDecimal(value);
    if (!invocation_.readout)
      return Refuse("Temps de lecture du capteur invalide " + Quoted(value) +
                    " pour --readout : un nombre de millisecondes positif ou nul avec un "
                    "point décimal attendu, par exemple 16.5.");
    if (!ranges::ReadoutInRange(*invocation_.readout))
      return Refuse(
          "--readout : le temps de lecture du capteur doit être compris entre 0 et 1 000 ms.");
  } else if (name == "--origin" || name == "--x-axis" || name == "--mass" || name == "--csv") {
    return ApplyClassOption(name, value);
  } else {
    return ApplyFileName(name, value);
  }
  return std::nullopt;
}

std::optional<UsageError> ArgumentReader::ApplyPoint(const std::string& name,
                                                     const std::string& value) {
  const auto point = ParsePoint(value);
  if (!point)
    return Refuse("Point invalide " + Quoted(value) + " pour " + name +
                  " : deux entiers X,Y attendus, par exemple 120,45.");
  if (name == "--start")
    starts_.push_back(*point);
  else
    colours_.emplace_back(*point);
  return std::nullopt;
}

std::optional<UsageError> ArgumentReader::ApplyScale(const std::string& value) {
  const std::optional<ScaleArgument> scale = ParseScale(value);
  if (!scale)
    return Refuse("Échelle invalide " + Quoted(value) +
                  " : X1,Y1,X2,Y2,DISTANCE attendus, la distance en mètres avec un point "
                  "décimal, par exemple 10,400,210,400,1.5.");
  if (!ranges::DistanceInRange(scale->distance))
    return Refuse("--scale : la distance doit être comprise entre 0.001 et 10 000 m.");
  if (!ranges::ScalePointsApart(scale->p1, scale->p2))
    return Refuse("--scale : les points de l'échelle " + PointText(scale->p1) + " et " +
                  PointText(scale->p2) +
                  (scale->p1 == scale->p2 ? std::string(" sont confondus")
                                          : std::string(" sont à moins de 2 pixels l'un de "
                                                        "l'autre")) +
                  " : placez-les aux deux bouts d'une longueur connue.");
  invocation_.scale = scale;
  return std::nullopt;
}

// --output, --picture or --corrections.
std::optional<UsageError> ArgumentReader::ApplyFileName(const std::string& name,
                                                        const std::string& value) {
  if (value.empty())
    return Refuse("Il manque le nom du fichier de " + name + ".");
  if (name == "--output")
    invocation_.output = value;
  else if (name == "--picture")
    invocation_.picture = value;
  else
    invocation_.corrections = value;
  return std::nullopt;
}

std::optional<UsageError> ArgumentReader::ApplyClassOption(const std::string& name,
                                                           const std::string& value) {
  if (name == "--mass") {
    const std::optional<double> mass = ParseDecimal(value);
    if (!mass)
      return Refuse("Masse invalide " + Quoted(value) +
                    " pour --mass : un nombre de kilogrammes positif avec un point décimal "
                    "attendu, par exemple 0.25.");
    if (!ranges::MassInRange(*mass))
      return Refuse("--mass : la masse doit être supérieure à 0 et d'au plus 10 000 kg.");
    invocation_.masses.push_back(*mass);
    return std::nullopt;
  }
  if (name == "--csv") {
    if (value == "fr")
      invocation_.csv = ClassCsvArgument::French;
    else if (value == "python")
      invocation_.csv = ClassCsvArgument::Python;
    else
      return Refuse("Forme de CSV inconnue " + Quoted(value) +
                    " pour --csv : fr (point-virgule, virgule décimale) ou python "
                    "(point-virgule, point décimal) attendu.");
    return std::nullopt;
  }
  const auto point = ParsePoint(value);
  if (!point)
    return Refuse("Point invalide " + Quoted(value) + " pour " + name +
                  " : deux entiers X,Y attendus, par exemple 120,45.");
  if (name == "--origin")
    invocation_.origin = *point;
  else
    invocation_.xAxisPoint = *point;
  return std::nullopt;
}

std::optional<UsageError> ArgumentReader::CheckClassOptions() const {
  const std::size_t points = 1 + invocation_.furtherPoints.size();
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

std::variant<Invocation, UsageError> ArgumentReader::Finish() {
  if (!video_)
    return Refuse("Il manque la vidéo à analyser.");
  invocation_.video = *video_;
  if (info_) {
    if (seen_.size() > (invocation_.verbose ? 2u : 1u))
      return Refuse("L'option --info ne se combine avec aucune autre option.");
    invocation_.command = Command::Info;
    return invocation_;
  }
  invocation_.command = Command::Analyse;
  if (std::optional<UsageError> refused = TakePoints())
    return *refused;
  if (std::optional<UsageError> refused = CheckClassOptions())
    return *refused;
  if (invocation_.calibrateReadout) {
    if (!invocation_.furtherPoints.empty())
      return Refuse(
          "L'option --calibrate-readout mesure un seul point : donnez une seule couleur et un "
          "seul départ.");
    if (!invocation_.scale)
      return Refuse(
          "L'option --calibrate-readout demande l'échelle : --scale X1,Y1,X2,Y2,DISTANCE.");
    for (const char* other : {"--readout", "--output", "--picture", "--summary", "--origin",
                              "--y-up", "--x-axis", "--mass", "--csv"}) {
      if (seen_.count(other) != 0)
        return Refuse(std::string("L'option --calibrate-readout ne se combine pas avec ") + other +
                      ".");
    }
  }
  return invocation_;
}

std::optional<UsageError> ArgumentReader::TakePoints() {
  const std::size_t colours = colours_.size();
  const std::size_t starts = starts_.size();
  if (colours == 0 && starts <= 1)
    return Refuse("Il manque la couleur à suivre : --colour R,G,B ou --colour-at X,Y.");
  if (starts == 0 && colours <= 1)
    return Refuse("Il manque le point de départ : --start X,Y.");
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
    if (const auto* bytes = std::get_if<ColourBytes>(&colours_[k]))
      marker.colour = *bytes;
    else
      marker.colourAt = std::get<PixelPoint>(colours_[k]);
    marker.start = starts_[k];
    if (k == 0) {
      invocation_.colour = marker.colour;
      invocation_.colourAt = marker.colourAt;
      invocation_.start = marker.start;
    } else {
      invocation_.furtherPoints.push_back(marker);
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<double> ParseDecimal(std::string_view text) {
  // from_chars takes no leading '+', which a user may well type.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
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

std::variant<Invocation, UsageError> ParseArguments(std::span<const std::string> arguments) {
  if (const std::optional<Command> asked = AskedCommand(arguments))
    return Only(*asked);
  return ArgumentReader(arguments).Read();
}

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
         "\n"
         "Options :\n"
         "  --colour R,G,B      couleur du point suivi (trois octets de 0 à 255)\n"
         "  --colour-at X,Y     couleur du pixel (X, Y) de la première image analysée\n"
         "  --start X,Y         position de départ du point, sur l'image\n"
         "                      (la k-ième couleur et le k-ième départ sont ceux du\n"
         "                      point k ; avec plusieurs points, le CSV donne le temps\n"
         "                      puis les positions de chaque point, « Pk » devant celles\n"
         "                      des points 2 et suivants, et le classeur une feuille par\n"
         "                      point et la feuille « Tous les points »)\n"
         "  --first-frame N     première image analysée (par défaut la première du flux)\n"
         "  --scale X1,Y1,X2,Y2,DISTANCE\n"
         "                      deux points de l'échelle, sur l'image, à 2 pixels au\n"
         "                      moins l'un de l'autre, et leur distance en mètres\n"
         "                      (point décimal, de 0.001 à 10 000)\n"
         "  --output FICHIER    classeur FICHIER.xlsx, tableau FICHIER.csv ou fichier\n"
         "                      Regressi FICHIER.rw3 (par défaut : CSV sur la sortie\n"
         "                      standard) ; le classeur porte aussi l'image de la\n"
         "                      trajectoire, le fichier Regressi t, x, y (x2, y2...\n"
         "                      des points suivants) en mètres, le nom de la vidéo en\n"
         "                      commentaire\n"
         "  --csv fr|python     le CSV des outils de la classe, en UTF-8, « ; » entre les\n"
         "                      cases : fr avec la virgule décimale (tableur français),\n"
         "                      python avec le point décimal (numpy, pandas)\n"
         "  --picture IMAGE.png la dernière image analysée, la trajectoire de chaque point\n"
         "                      dessinée dessus (croix et trait), comme la fenêtre la\n"
         "                      montre après l'analyse\n"
         "  --fit LxH           analyse les images réduites pour tenir dans L x H pixels,\n"
         "                      proportions gardées, comme la fenêtre les montre (par\n"
         "                      défaut : à leur taille)\n"
         "  --capture-rate R    images par seconde du tournage d'un ralenti (point\n"
         "                      décimal, de 1 à 100 000) : les temps sont ramenés au\n"
         "                      temps réel\n"
         "  --corrections FICHIER.csv\n"
         "                      positions mises à la main : un CSV d'en-tête\n"
         "                      image,point,x,y, une ligne par correction (image\n"
         "                      numérotée comme --first-frame, point à partir de 1, x et\n"
         "                      y en pixels de l'image analysée) ; le point y est mis,\n"
         "                      marqué « corrigé », et la recherche repart de là\n"
         "  --origin X,Y        origine du repère des positions en mètres, sur l'image\n"
         "                      (par défaut : le coin en haut à gauche)\n"
         "  --y-up              axe y vers le haut de l'image (par défaut : vers le bas),\n"
         "                      avec ou sans --origin : une chute donne alors 2a négatif\n"
         "  --x-axis X,Y        incline l'axe x : il va de l'origine vers ce point de\n"
         "                      l'image (un plan incliné) ; l'axe y lui est\n"
         "                      perpendiculaire\n"
         "  --mass M            masse du point en kilogrammes (point décimal, au plus\n"
         "                      10 000), répétée\n"
         "                      pour les points suivants, dans l'ordre : les énergies\n"
         "                      Ec(J), Epp(J) et Em(J) (g = 9,81 N/kg, hauteur comptée\n"
         "                      vers le haut de l'image depuis l'origine) s'ajoutent\n"
         "                      au CSV, au classeur et au fichier Regressi\n"
         "  --readout MS        millisecondes que le capteur du téléphone met à lire ses\n"
         "                      lignes, de haut en bas (point décimal, de 0 à 1 000 ;\n"
         "                      0 : aucune) :\n"
         "                      chaque temps est corrigé selon la ligne du point\n"
         "  --calibrate-readout sur la chute libre d'une vidéo (avec --scale), écrit en\n"
         "                      JSON sur une ligne le temps de lecture du capteur qui\n"
         "                      donne 2a = 9,81 m/s² : readout, readoutError (ms)\n"
         "  --info              décrit le flux vidéo en JSON\n"
         "  --summary           écrit en JSON, sur une ligne de la sortie standard, le\n"
         "                      modèle ajusté du classeur (à la place du CSV, ou en plus\n"
         "                      du fichier de --output) : vx, vxError, a, b, c, g2a,\n"
         "                      g2aError, n, span (unités SI, null si trop peu de points),\n"
         "                      residual (écart-type des résidus, pixels), doubtful\n"
         "                      (nombre de points douteux) et missing (images analysées\n"
         "                      sans le point) ; avec\n"
         "                      --corrections, corrected (nombre de points corrigés) ;\n"
         "                      avec plusieurs points, une ligne par point, point donnant\n"
         "                      son numéro\n"
         "  --verbose           montre aussi, sur l'erreur standard, les messages de FFmpeg\n"
         "                      et de l'écriture du classeur (en anglais)\n"
         "  --help              affiche cette aide\n"
         "  --version           affiche la version\n"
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
    if (characters == kExcerptCharacters)
      return shown + "…";
    const std::size_t length = PrintingSequence(text);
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

std::vector<MarkerArgument> Markers(const Invocation& invocation) {
  std::vector<MarkerArgument> markers{{invocation.colour, invocation.colourAt, invocation.start}};
  markers.insert(markers.end(), invocation.furtherPoints.begin(), invocation.furtherPoints.end());
  return markers;
}

std::optional<UsageError> PointsOffThePicture(const Invocation& invocation, FrameSize picture) {
  const std::vector<MarkerArgument> markers = Markers(invocation);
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
