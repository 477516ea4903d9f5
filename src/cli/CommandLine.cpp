#include "cli/CommandLine.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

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

// A distance of 0 would make every position infinite; the scale dialog never leaves one.
std::optional<ScaleArgument> ParseScale(std::string_view text) {
  const auto parts = SplitCommas(text);
  if (parts.size() != 5)
    return std::nullopt;
  const auto p1 = ParsePoint(parts[0], parts[1]);
  const auto p2 = ParsePoint(parts[2], parts[3]);
  const auto distance = ParseDecimal(parts[4]);
  if (!p1 || !p2 || !distance || *distance == 0.0)
    return std::nullopt;
  return ScaleArgument{*p1, *p2, *distance};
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
  return "« " + std::string(text) + " »";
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
  for (const std::string& argument : arguments) {
    if (argument == "--")
      break;
    if (argument == "--help" || argument == "-h")
      return Only(Command::Help);
  }
  for (const std::string& argument : arguments) {
    if (argument == "--")
      break;
    if (argument == "--version")
      return Only(Command::Version);
  }

  Invocation invocation;
  bool info = false;
  bool startGiven = false;
  std::optional<std::string> video;
  std::set<std::string> seen;
  bool optionsEnded = false;

  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (optionsEnded || argument.size() < 2 || argument.rfind("-", 0) != 0) {
      if (video)
        return Refuse("Une seule vidéo à la fois : " + Quoted(argument) + " est en trop.");
      video = argument;
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    std::string name = argument;
    std::optional<std::string> value;
    if (const std::size_t equals = argument.find('='); equals != std::string::npos) {
      name = argument.substr(0, equals);
      value = argument.substr(equals + 1);
    }
    static const std::set<std::string> kValued = {
        "--colour", "--colour-at", "--start", "--first-frame", "--scale", "--output", "--picture"};
    if (name == "--info") {
      if (value)
        return Refuse("L'option --info ne prend pas de valeur.");
    } else if (name == "--summary") {
      if (value)
        return Refuse("L'option --summary ne prend pas de valeur.");
    } else if (kValued.count(name) == 0) {
      return Refuse("Option inconnue : " + Quoted(name) + ".");
    } else if (!value) {
      if (i + 1 >= arguments.size())
        return Refuse("Il manque la valeur de l'option " + name + ".");
      value = arguments[++i];
    }
    if (!seen.insert(name).second)
      return Refuse("L'option " + name + " est donnée deux fois.");

    if (name == "--info") {
      info = true;
    } else if (name == "--summary") {
      invocation.summary = true;
    } else if (name == "--colour") {
      invocation.colour = ParseColour(*value);
      if (!invocation.colour)
        return Refuse("Couleur invalide " + Quoted(*value) +
                      " : trois octets de 0 à 255 attendus, par exemple 230,80,40.");
    } else if (name == "--colour-at" || name == "--start") {
      const auto point = ParsePoint(*value);
      if (!point)
        return Refuse("Point invalide " + Quoted(*value) + " pour " + name +
                      " : deux entiers X,Y attendus, par exemple 120,45.");
      if (name == "--start") {
        invocation.start = *point;
        startGiven = true;
      } else {
        invocation.colourAt = point;
      }
    } else if (name == "--first-frame") {
      invocation.firstFrame = ParseInteger<std::int32_t>(*value);
      if (!invocation.firstFrame || *invocation.firstFrame < 0)
        return Refuse("Numéro d'image invalide " + Quoted(*value) + " pour --first-frame.");
    } else if (name == "--scale") {
      invocation.scale = ParseScale(*value);
      if (!invocation.scale)
        return Refuse("Échelle invalide " + Quoted(*value) +
                      " : X1,Y1,X2,Y2,DISTANCE attendus, la distance en mètres non nulle "
                      "avec un point décimal, par exemple 10,400,210,400,1.5.");
    } else if (name == "--output") {
      if (value->empty())
        return Refuse("Il manque le nom du fichier de --output.");
      invocation.output = *value;
    } else if (name == "--picture") {
      if (value->empty())
        return Refuse("Il manque le nom du fichier de --picture.");
      invocation.picture = *value;
    }
  }

  if (!video)
    return Refuse("Il manque la vidéo à analyser.");
  invocation.video = *video;

  if (info) {
    if (seen.size() > 1)
      return Refuse("L'option --info ne se combine avec aucune autre option.");
    invocation.command = Command::Info;
    return invocation;
  }
  invocation.command = Command::Analyse;
  if (invocation.colour && invocation.colourAt)
    return Refuse("Donnez --colour ou --colour-at, pas les deux.");
  if (!invocation.colour && !invocation.colourAt)
    return Refuse("Il manque la couleur à suivre : --colour R,G,B ou --colour-at X,Y.");
  if (!startGiven)
    return Refuse("Il manque le point de départ : --start X,Y.");
  return invocation;
}

std::string UsageText() {
  return "Usage :\n"
         "  mobirel-analyse VIDÉO --colour R,G,B --start X,Y [--first-frame N]\n"
         "                  [--scale X1,Y1,X2,Y2,DISTANCE] [--output FICHIER]\n"
         "                  [--picture IMAGE.png]\n"
         "  mobirel-analyse VIDÉO --colour-at X,Y --start X,Y [...]\n"
         "  mobirel-analyse VIDÉO --colour R,G,B --start X,Y [...] --summary\n"
         "  mobirel-analyse VIDÉO --info\n"
         "  mobirel-analyse --help | --version\n"
         "\n"
         "Suit un point coloré dans une vidéo AVI, image par image, comme la commande\n"
         "Analyse de Mobirel, et écrit sa trajectoire (temps, positions, vitesses,\n"
         "accélérations). Les coordonnées sont des pixels de l'image, origine en haut à\n"
         "gauche.\n"
         "\n"
         "Options :\n"
         "  --colour R,G,B      couleur du point suivi (trois octets de 0 à 255)\n"
         "  --colour-at X,Y     couleur du pixel (X, Y) de la première image analysée\n"
         "  --start X,Y         position de départ du point\n"
         "  --first-frame N     première image analysée (par défaut la première du flux)\n"
         "  --scale X1,Y1,X2,Y2,DISTANCE\n"
         "                      deux points de l'échelle et leur distance en mètres\n"
         "                      (point décimal)\n"
         "  --output FICHIER    classeur FICHIER.xlsx ou tableau FICHIER.csv (par défaut :\n"
         "                      CSV sur la sortie standard) ; le classeur porte aussi\n"
         "                      l'image de la trajectoire\n"
         "  --picture IMAGE.png la dernière image analysée, la trajectoire du point\n"
         "                      dessinée dessus (croix et trait), comme la fenêtre la\n"
         "                      montre après l'analyse\n"
         "  --info              décrit le flux vidéo en JSON\n"
         "  --summary           écrit en JSON, sur une ligne de la sortie standard, le\n"
         "                      modèle ajusté du classeur (à la place du CSV, ou en plus\n"
         "                      du fichier de --output) : vx, vxError, a, b, c, g2a,\n"
         "                      g2aError, n, span (unités SI, null si trop peu de points)\n"
         "  --help              affiche cette aide\n"
         "  --version           affiche la version\n"
         "\n"
         "Codes de retour : 0 réussite, 1 vidéo illisible, point trouvé sur aucune image\n"
         "ou résultat impossible à écrire, 2 erreur d'utilisation.\n";
}

std::string VersionText() {
  return std::string("mobirel-analyse (Mobirel) ") + MOBIREL_VERSION + "\n";
}

}  // namespace mobirel::cli
