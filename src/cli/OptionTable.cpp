/*
 * Turns each command-line option's text into a field of GivenValues, and holds the option table
 * from which the usage text and the manual's section are both written. A caller looks a name up
 * with FindOption and gets a row; for an option that carries a setting, the row's handler parses
 * the text, checks its range and stores it, or returns a Refusal holding a message in French. An
 * empty Refusal means the value was accepted. Checks that need the picture or several options
 * together are not made in the handlers, which see one value at a time. The table is constant, so
 * rows may be kept by pointer.
 */
#include "cli/OptionTable.h"

#include <algorithm>
#include <array>
#include <utility>

#include "cli/OptionValues.h"
#include "core/InputRanges.h"

namespace mobirel::cli {
namespace {

using Refusal = std::optional<UsageError>;

// Builds the error that a handler returns; the return turns it into a filled Refusal, whereas
// std::nullopt is the answer for an accepted value.
UsageError Refuse(std::string message) {
  return UsageError{std::move(message)};
}

// User text goes into a message through this function alone, so that a long or unprintable value
// is shown as QuotedExcerpt shows it and not copied raw to the terminal.
std::string Quoted(std::string_view text) {
  return QuotedExcerpt(text);
}

// Adds one reference colour given by its bytes. It shares the list with --colour-at, so the order
// on the command line decides which point a colour belongs to: `--colour 230,80,40 --colour-at
// 120,45` gives point 1 the bytes and point 2 the pixel's colour.
Refusal ApplyColour(GivenValues& given, const std::string& value) {
  const std::optional<ColourBytes> colour = ParseColour(value);
  // Tests whether something was read, not the colour itself, so black, 0,0,0, is not mistaken for
  // a failure here.
  if (!colour)
    return Refuse("Couleur invalide " + Quoted(value) +
                  " : trois octets de 0 à 255 attendus, par exemple 230,80,40.");
  // Appends rather than assigns, since the option may be repeated; the entry's place in the list
  // is the point's index, from 0 for point 1.
  given.colours.emplace_back(*colour);
  return std::nullopt;
}

// --colour-at, --start, --origin and --x-axis: a pixel of the picture.
Refusal ReadPoint(std::string_view name, const std::string& value, PixelPoint& point) {
  // Reads into a local first, so that `point` is untouched when the text is refused. Whether the
  // pixel lies on the picture is not checked here, since no picture size is at hand.
  const std::optional<PixelPoint> read = ParsePoint(value);
  if (!read)
    return Refuse("Point invalide " + Quoted(value) + " pour " + std::string(name) +
                  " : deux entiers X,Y attendus, par exemple 120,45.");
  point = *read;
  return std::nullopt;
}

// Adds a colour to be taken from a pixel. Only the position is stored: the colour itself depends
// on the first analysed image, which this handler does not have.
Refusal ApplyColourAt(GivenValues& given, const std::string& value) {
  PixelPoint point;
  // The condition is true when ReadPoint returned an error, not when it succeeded; the error is
  // then passed on as it is and nothing is added to the list.
  if (Refusal refused = ReadPoint("--colour-at", value, point))
    return refused;
  // Goes into the same list as the colours of --colour, as a PixelPoint instead of a ColourBytes,
  // which keeps both kinds in the order they were given.
  given.colours.emplace_back(point);
  return std::nullopt;
}

// Adds a starting position. The k-th start goes with the k-th colour, but the two lists are filled
// separately, so their lengths can differ until all options are read and must be compared after
// that, not here.
Refusal ApplyStart(GivenValues& given, const std::string& value) {
  PixelPoint point;
  if (Refusal refused = ReadPoint("--start", value, point))
    return refused;
  given.starts.push_back(point);
  return std::nullopt;
}

// Sets the first image to analyse, counted from 0 at the lowest. That the image exists in the
// video cannot be known here.
Refusal ApplyFirstFrame(GivenValues& given, const std::string& value) {
  std::optional<std::int32_t>& first = given.invocation.firstFrame;
  // The number is stored before its sign is tested, so a negative one stays in the invocation
  // after the refusal: once a handler has refused, `given` is not to be used.
  first = ParseInteger<std::int32_t>(value);
  if (!first || *first < 0)
    return Refuse("Numéro d'image invalide " + Quoted(value) + " pour --first-frame.");
  return std::nullopt;
}

Refusal ApplyScale(GivenValues& given, const std::string& value) {
  const std::optional<ScaleArgument> scale = ParseScale(value);
  if (!scale)
    return Refuse("Échelle invalide " + Quoted(value) +
                  " : X1,Y1,X2,Y2,DISTANCE attendus, la distance en mètres avec un point "
                  "décimal, par exemple 10,400,210,400,1.5.");
  // Comes after the parse, so that a number that reads well but is too small or too large gets a
  // message about the range and not one about the form.
  if (!ranges::DistanceInRange(scale->distance))
    return Refuse("--scale : la distance doit être comprise entre 0.001 et 10 000 m.");
  // Points too close together would make the metres per pixel meaningless. The message tells two
  // cases apart: 10,10,10,10,1 has its points merged, while 10,10,11,10,1 has them one pixel
  // apart, under the 2 required.
  if (!ranges::ScalePointsApart(scale->p1, scale->p2))
    return Refuse("--scale : les points de l'échelle " + PointText(scale->p1) + " et " +
                  PointText(scale->p2) +
                  (scale->p1 == scale->p2 ? std::string(" sont confondus")
                                          : std::string(" sont à moins de 2 pixels l'un de "
                                                        "l'autre")) +
                  " : placez-les aux deux bouts d'une longueur connue.");
  // Reached only after all three checks, so a refused scale leaves the invocation's own as it was.
  given.invocation.scale = scale;
  return std::nullopt;
}

// --output, --picture and --corrections: a file's name, never empty.
Refusal ReadFileName(std::string_view name, const std::string& value,
                     std::optional<std::string>& file) {
  // An empty argument, such as the one a shell passes for `--output ""`, would otherwise count as
  // a given file name, because the optional would hold an empty string. Nothing else about the
  // name is checked here, neither its ending nor whether the file can be opened.
  if (value.empty())
    return Refuse("Il manque le nom du fichier de " + std::string(name) + ".");
  file = value;
  return std::nullopt;
}

// Keeps the name as written; the ending that chooses between workbook, CSV and Regressi file is
// not looked at here.
Refusal ApplyOutput(GivenValues& given, const std::string& value) {
  return ReadFileName("--output", value, given.invocation.output);
}

// Stores the picture's name. The rules that the manual gives for it, ending in .png and not being
// the video's own name, are not applied at this point.
Refusal ApplyPicture(GivenValues& given, const std::string& value) {
  return ReadFileName("--picture", value, given.invocation.picture);
}

// Stores the name only. The file is not read here, because checking its lines takes the number of
// points, which is unknown until the whole command line has been read.
Refusal ApplyCorrections(GivenValues& given, const std::string& value) {
  return ReadFileName("--corrections", value, given.invocation.corrections);
}

// Finds the format by its name in the rows of OutputFormats, so the names accepted are those of
// that list. The message and the option's valueName below spell out fr and python by hand: a
// format added to the list with a csvName needs both changed as well.
Refusal ApplyCsv(GivenValues& given, const std::string& value) {
  // Rows without a csvName are passed over. Without that test, `--csv ""` would be equal to the
  // first row with an empty name and choose its format instead of being refused.
  for (const exporting::OutputFormatRow& format : exporting::OutputFormats())
    if (!format.csvName.empty() && format.csvName == value) {
      given.invocation.csv = format.format;
      return std::nullopt;
    }
  return Refuse("Forme de CSV inconnue " + Quoted(value) +
                " pour --csv : fr (point-virgule, virgule décimale) ou python "
                "(point-virgule, point décimal) attendu.");
}

// Stores the frame that pictures are reduced to fit. The parse result goes straight into the
// invocation, and a failed parse leaves the field empty.
Refusal ApplyFit(GivenValues& given, const std::string& value) {
  given.invocation.fit = ParseFit(value);
  if (!given.invocation.fit)
    return Refuse("Cadre invalide " + Quoted(value) +
                  " pour --fit : LARGEURxHAUTEUR attendus, deux entiers positifs, par "
                  "exemple 1024x768.");
  return std::nullopt;
}

// Reads the filming rate of a slow-motion video. Text that is no number and a number outside the
// range get different messages: `abc` is told the expected form, `0.5` is told the limits of 1 and
// 100 000.
Refusal ApplyCaptureRate(GivenValues& given, const std::string& value) {
  std::optional<double>& rate = given.invocation.captureRate;
  rate = ParseDecimal(value);
  if (!rate)
    return Refuse("Fréquence de prise de vue invalide " + Quoted(value) +
                  " pour --capture-rate : un nombre d'images par seconde positif avec un "
                  "point décimal attendu, par exemple 240.");
  if (!ranges::CaptureRateInRange(*rate))
    return Refuse("--capture-rate : la cadence doit être comprise entre 1 et 100 000 images/s.");
  return std::nullopt;
}

// Stores the origin as a pixel of the analysed picture, so after any --fit reduction. Given twice,
// the later value replaces the earlier one here, unlike the options that append to a list.
Refusal ApplyOrigin(GivenValues& given, const std::string& value) {
  PixelPoint point;
  if (Refusal refused = ReadPoint("--origin", value, point))
    return refused;
  given.invocation.origin = point;
  return std::nullopt;
}

// Handlers of flags leave the text argument unnamed because they have no value to read; they keep
// the parameter so that all handlers have the one signature the table's `.apply` takes.
Refusal ApplyYUp(GivenValues& given, const std::string&) {
  given.invocation.yUp = true;
  return std::nullopt;
}

// Stores the pixel that the x axis points to. It must differ from the origin, but that cannot be
// decided here: --origin may come later on the command line, or not at all, in which case the
// origin is the top left corner.
Refusal ApplyXAxis(GivenValues& given, const std::string& value) {
  PixelPoint point;
  if (Refusal refused = ReadPoint("--x-axis", value, point))
    return refused;
  given.invocation.xAxisPoint = point;
  return std::nullopt;
}

// Adds one mass. Masses go to the points in the order given, so a mass for point 2 can only follow
// one for point 1. Whether there are more masses than points is left until the number of points is
// known.
Refusal ApplyMass(GivenValues& given, const std::string& value) {
  const std::optional<double> mass = ParseDecimal(value);
  if (!mass)
    return Refuse("Masse invalide " + Quoted(value) +
                  " pour --mass : un nombre de kilogrammes positif avec un point décimal "
                  "attendu, par exemple 0.25.");
  if (!ranges::MassInRange(*mass))
    return Refuse("--mass : la masse doit être supérieure à 0 et d'au plus 10 000 kg.");
  // The mass is held in a local until both checks have passed, so the list holds no refused value.
  given.invocation.masses.push_back(*mass);
  return std::nullopt;
}

// Reads the sensor's readout time in milliseconds. 0 is accepted and means no correction.
Refusal ApplyReadout(GivenValues& given, const std::string& value) {
  std::optional<double>& readout = given.invocation.readout;
  readout = ParseDecimal(value);
  // Asks whether a number was read, not whether it is non-zero: the optional tells a given 0 from
  // an option that was not given, and `--readout 0` must pass.
  if (!readout)
    return Refuse("Temps de lecture du capteur invalide " + Quoted(value) +
                  " pour --readout : un nombre de millisecondes positif ou nul avec un "
                  "point décimal attendu, par exemple 16.5.");
  if (!ranges::ReadoutInRange(*readout))
    return Refuse(
        "--readout : le temps de lecture du capteur doit être compris entre 0 et 1 000 ms.");
  return std::nullopt;
}

// Only records the request. The options it cannot be combined with are listed in its row of the
// table, and this handler does not look at them, since they may come after it.
Refusal ApplyCalibrateReadout(GivenValues& given, const std::string&) {
  given.invocation.calibrateReadout = true;
  return std::nullopt;
}

// Sets a field of GivenValues itself, unlike the other flags, which set one of the invocation:
// describing the stream is a task other than an analysis.
Refusal ApplyInfo(GivenValues& given, const std::string&) {
  given.info = true;
  return std::nullopt;
}

Refusal ApplySummary(GivenValues& given, const std::string&) {
  given.invocation.summary = true;
  return std::nullopt;
}

Refusal ApplyVerbose(GivenValues& given, const std::string&) {
  given.invocation.verbose = true;
  return std::nullopt;
}

// The calibration measures the fall alone: it writes no results and takes no frame.
constexpr std::string_view kCalibrationExcludesList[] = {"--readout", "--output", "--picture",
                                                         "--summary", "--origin", "--y-up",
                                                         "--x-axis",  "--mass",   "--csv"};
// A row holds a view of the list, not a copy, so the array must have static storage, as it has
// here. The names are spelled again as text: renaming an option in the table means renaming it in
// this list too.
constexpr std::span<const std::string_view> kCalibrationExcludes{kCalibrationExcludesList};
// The description of a stream tells nothing more with any other option.
constexpr std::string_view kInfoCompanionsList[] = {"--verbose"};
// Works the other way round from the excluded list: it names what may go with --info, so an option
// added later is not among its companions unless it is written here.
constexpr std::span<const std::string_view> kInfoCompanions{kInfoCompanionsList};

// The order of the rows is the order of the usage text, while manualPlace gives the order in the
// manual: --picture comes right after --csv here but has place 11 there, after --mass at 10. The
// places run from 0 to 21, each used once, so an option inserted in the manual shifts those after
// it. Fields must be written in the order OptionRule declares them, as C++ requires. The manual
// texts are raw strings because roff needs their backslashes unchanged; each begins with the line
// that names the option and ends without a newline. --help and --version set a command instead of
// a handler.
const OptionRule kRules[] = {
    {
        .name = "--colour",
        .valueName = "R,G,B",
        .perPoint = true,
        .apply = ApplyColour,
        .help = "couleur du point suivi (trois octets de 0 à 255)",
        .manual = R"roff(.BI \-\-colour " R" , G , B
Couleur de référence du point, donnée par ses trois octets rouge, vert et bleu
(0 à 255). Répétée, avec autant de
.BR \-\-start ,
pour suivre plusieurs points. Chaque composante d'un pixel doit s'écarter de moins de 15\ % de celle
de la référence\ ; une composante nulle n'admet que 0 (le rouge pur 255,0,0 ne
reconnaît que des rouges sans vert ni bleu).)roff",
        .manualPlace = 0,
    },
    {
        .name = "--colour-at",
        .valueName = "X,Y",
        .perPoint = true,
        .apply = ApplyColourAt,
        .help = "couleur du pixel (X, Y) de la première image analysée",
        .manual = R"roff(.BI \-\-colour\-at " X" , Y
Prend comme couleur de référence celle du pixel
.RI ( X ,\  Y )
de la première image analysée, comme le ferait la fenêtre de choix du point.
Le point doit être sur l'image.
Remplace
.BR \-\-colour .)roff",
        .manualPlace = 1,
    },
    {
        .name = "--start",
        .valueName = "X,Y",
        .perPoint = true,
        .apply = ApplyStart,
        .help = "position de départ du point, sur l'image\n"
                "(la k-ième couleur et le k-ième départ sont ceux du\n"
                "point k ; avec plusieurs points, le CSV donne le temps\n"
                "puis les positions de chaque point, « Pk » devant celles\n"
                "des points 2 et suivants, et le classeur une feuille par\n"
                "point et la feuille « Tous les points »)",
        .manual = R"roff(.BI \-\-start " X" , Y
Position de départ du point dans la première image analysée, en pixels\ ; elle
doit être sur l'image.
Obligatoire pour une analyse.)roff",
        .manualPlace = 2,
    },
    {
        .name = "--first-frame",
        .valueName = "N",
        .apply = ApplyFirstFrame,
        .help = "première image analysée (par défaut la première du flux)",
        .manual = R"roff(.BI \-\-first\-frame " N"
Numéro de la première image analysée (par défaut, la première du flux).)roff",
        .manualPlace = 3,
    },
    {
        .name = "--scale",
        .valueName = "X1,Y1,X2,Y2,DISTANCE",
        .apply = ApplyScale,
        .help = "deux points de l'échelle, sur l'image, à 2 pixels au\n"
                "moins l'un de l'autre, et leur distance en mètres\n"
                "(point décimal, de 0.001 à 10 000)",
        .manual = R"roff(.BI \-\-scale " X1" , Y1 , X2 , Y2 , DISTANCE
Étalonnage\ : deux points de l'image, en pixels, et la distance réelle qui les
sépare, en mètres, écrite avec un point comme séparateur décimal (par exemple
.BR 0,0,200,0,1.00 ).
Sans cette option, comme dans le programme sans étalonnage, les colonnes en mètres
reprennent les valeurs en pixels (un pixel par mètre).
Les deux points doivent être sur l'image analysée et à au moins 2\ pixels l'un de
l'autre, la distance comprise entre 0.001 et 10\ 000\ m\ ; sinon, c'est une erreur
d'utilisation.)roff",
        .manualPlace = 4,
    },
    {
        .name = "--output",
        .valueName = "FICHIER",
        .apply = ApplyOutput,
        .help = "classeur FICHIER.xlsx, tableau FICHIER.csv ou fichier\n"
                "Regressi FICHIER.rw3 (par défaut : CSV sur la sortie\n"
                "standard) ; le classeur porte aussi l'image de la\n"
                "trajectoire, le fichier Regressi t, x, y (x2, y2...\n"
                "des points suivants) en mètres, le nom de la vidéo en\n"
                "commentaire",
        .manual = R"roff(.BI \-\-output " FICHIER"
Où écrire les résultats. Un nom finissant par
.B .xlsx
donne le même classeur que le programme (titre, en\-têtes, une ligne par image
suivie, vitesses et accélérations en formules), enregistré à l'endroit demandé et
non ouvert. Un nom finissant par
.B .csv
donne un fichier CSV. Sans cette option, le CSV est écrit sur la sortie standard.
Le classeur porte aussi, sous ses graphiques, l'image de la trajectoire décrite à
.BR \-\-picture .
Un nom finissant par
.B .rw3
donne un fichier de Regressi\ : voir
.BR "FICHIER REGRESSI" .
Le fichier est remplacé d'un coup\ : un échec ne laisse pas de fichier à moitié écrit.)roff",
        .manualPlace = 5,
    },
    {
        .name = "--csv",
        .valueName = "fr|python",
        .apply = ApplyCsv,
        .help = "le CSV des outils de la classe, en UTF-8, « ; » entre les\n"
                "cases : fr avec la virgule décimale (tableur français),\n"
                "python avec le point décimal (numpy, pandas)",
        .manual = R"roff(.BR \-\-csv " fr" | python
Le CSV, sur la sortie standard ou dans le fichier
.IB FICHIER .csv
de
.BR \-\-output ,
prend la forme que lisent les outils de la classe au lieu de celle de la RFC\ 4180\ :
voir
.BR "CSV POUR LA CLASSE" .
Refusée avec un classeur ou un fichier Regressi, et avec
.B \-\-summary
sans
.BR \-\-output ,
qui remplace alors le CSV.)roff",
        .manualPlace = 6,
    },
    {
        .name = "--picture",
        .valueName = "IMAGE.png",
        .apply = ApplyPicture,
        .help = "la dernière image analysée, la trajectoire de chaque point\n"
                "dessinée dessus (croix et trait), comme la fenêtre la\n"
                "montre après l'analyse",
        .manual = R"roff(.BI \-\-picture " IMAGE.png"
Écrit une image PNG de la dernière image analysée, la trajectoire du point dessinée
dessus\ : une petite croix par position trouvée, reliées par un trait, dans la couleur
complémentaire de celle du point (blanc ou noir pour un point gris)\ ; avec plusieurs
points, chacun a sa trajectoire, celle du point\ 1 ainsi, celles des suivants chacune
dans une couleur fixe qui lui est propre. C'est ce que la
fenêtre de Mobirel montre à la fin d'une analyse. Le fichier est remplacé d'un coup\ :
un échec ne laisse pas d'image à moitié écrite. Le nom doit finir par
.BR .png
et ne peut pas être celui de la vidéo.)roff",
        .manualPlace = 11,
    },
    {
        .name = "--fit",
        .valueName = "LxH",
        .apply = ApplyFit,
        .help = "analyse les images réduites pour tenir dans L x H pixels,\n"
                "proportions gardées, comme la fenêtre les montre (par\n"
                "défaut : à leur taille)",
        .manual = R"roff(.BI \-\-fit " L" x H
Analyse les images réduites pour tenir dans
.IR L " × " H
pixels, proportions gardées, avec un filtre qui moyenne les pixels, comme la fenêtre de
Mobirel les montre quand elles sont plus grandes qu'elle, quel que soit le format de la
vidéo (AVI compris). Les coordonnées de
.BR \-\-start ,
.B \-\-colour\-at
et
.B \-\-scale
sont alors des pixels de l'image réduite. Par défaut, les images gardent leur taille.)roff",
        .manualPlace = 12,
    },
    {
        .name = "--capture-rate",
        .valueName = "R",
        .apply = ApplyCaptureRate,
        .help = "images par seconde du tournage d'un ralenti (point\n"
                "décimal, de 1 à 100 000) : les temps sont ramenés au\n"
                "temps réel",
        .manual = R"roff(.BI \-\-capture\-rate " R"
Cadence réelle de prise de vue, en images par seconde (point décimal), d'un ralenti
enregistré à sa cadence de lecture\ : chaque temps est multiplié par la cadence du
fichier divisée par
.IR R ,
comprise entre 1 et 100\ 000\ images/s.)roff",
        .manualPlace = 13,
    },
    {
        .name = "--corrections",
        .valueName = "FICHIER.csv",
        .apply = ApplyCorrections,
        .help = "positions mises à la main : un CSV d'en-tête\n"
                "image,point,x,y, une ligne par correction (image\n"
                "numérotée comme --first-frame, point à partir de 1, x et\n"
                "y en pixels de l'image analysée) ; le point y est mis,\n"
                "marqué « corrigé », et la recherche repart de là",
        .manual = R"roff(.BI \-\-corrections " FICHIER" .csv
Des positions mises à la main, là où le suivi a perdu ou mal placé un point\ : un
fichier CSV dont la première ligne est
.B \%image,point,x,y
et chaque ligne suivante une correction de quatre nombres entiers\ : l'image, numérotée
comme
.B \-\-first\-frame
les compte, le point, à partir de 1 dans l'ordre des paires
.BR \-\-colour / \-\-start ,
et sa position en pixels de l'image analysée (après
.BR \-\-fit ).
Sur cette image le point n'est pas cherché\ : il est mis à la position donnée, marqué
«\ corrigé\ » (colonne J du classeur, compté en F1 et par
.BR \-\-summary ),
et la recherche repart de là, le mouvement appris jusque\-là oublié\ : les images
suivantes suivent le point depuis la position corrigée. Les lignes vides sont
sautées\ ; les fins de ligne CRLF, les espaces autour des champs et la marque d'ordre
des octets qu'écrit un tableur sont admis. Une ligne fautive est une erreur
d'utilisation qui donne son numéro\ : en\-tête différent, pas quatre champs, champ qui
n'est pas un nombre entier, point qui n'est pas suivi, position hors de l'image, image
hors des images analysées, même image et même point deux fois.
Le fichier est lu ligne à ligne et refusé dès la première ligne de plus de 4\ 096
octets, ou dès qu'il a plus de lignes que la vidéo n'a d'images × points suivis + 1
(l'en\-tête)\ : un fichier sans fin ou énorme est refusé tout de suite, sans prendre de
mémoire. Le message cite au plus 60 caractères du champ fautif, les octets qui ne
s'affichent pas écrits
.BR \exNN .
Un fichier qui ne peut pas être lu est refusé avec la raison, par exemple
«\ Impossible de lire le fichier de corrections «\ mains.csv\ »\ : fichier introuvable.\ »
(ou «\ permission refusée\ », «\ c'est un dossier\ »).)roff",
        .manualPlace = 15,
    },
    {
        .name = "--origin",
        .valueName = "X,Y",
        .apply = ApplyOrigin,
        .help = "origine du repère des positions en mètres, sur l'image\n"
                "(par défaut : le coin en haut à gauche)",
        .manual = R"roff(.BI \-\-origin " X" , Y
Origine du repère des positions en mètres\ : le pixel
.RI ( X ,\  Y )
de l'image analysée (après
.BR \-\-fit ),
qui doit être sur l'image. Par défaut, l'origine est le coin en haut à gauche de
l'image. Seule, elle garde l'axe
.I y
vers le bas\ ; voir
.BR "REPÈRE ET ÉNERGIES" .)roff",
        .manualPlace = 7,
    },
    {
        .name = "--y-up",
        .kind = ValueKind::Flag,
        .apply = ApplyYUp,
        .help = "axe y vers le haut de l'image (par défaut : vers le bas),\n"
                "avec ou sans --origin : une chute donne alors 2a négatif",
        .manual = R"roff(.B \-\-y\-up
Oriente l'axe
.I y
vers le haut de l'image (par défaut, vers le bas, comme les pixels). Sans
.BR \-\-origin ,
l'origine reste le coin en haut à gauche de l'image et les
.I y
d'un point de l'image sont négatifs.)roff",
        .manualPlace = 8,
    },
    {
        .name = "--x-axis",
        .valueName = "X,Y",
        .apply = ApplyXAxis,
        .help = "incline l'axe x : il va de l'origine vers ce point de\n"
                "l'image (un plan incliné) ; l'axe y lui est\n"
                "perpendiculaire",
        .manual = R"roff(.BI \-\-x\-axis " X" , Y
Incline l'axe
.IR x ,
pour un mobile sur un plan incliné\ : il va de l'origine vers le pixel
.RI ( X ,\  Y )
de l'image analysée, qui doit être sur l'image et ne pas être l'origine (le coin en
haut à gauche sans
.BR \-\-origin ).
L'axe
.I y
lui est perpendiculaire, vers le haut avec
.BR \-\-y\-up ,
vers le bas sinon.)roff",
        .manualPlace = 9,
    },
    {
        .name = "--mass",
        .valueName = "M",
        .perPoint = true,
        .apply = ApplyMass,
        .help = "masse du point en kilogrammes (point décimal, au plus\n"
                "10 000), répétée\n"
                "pour les points suivants, dans l'ordre : les énergies\n"
                "Ec(J), Epp(J) et Em(J) (g = 9,81 N/kg, hauteur comptée\n"
                "vers le haut de l'image depuis l'origine) s'ajoutent\n"
                "au CSV, au classeur et au fichier Regressi",
        .manual = R"roff(.BI \-\-mass " M"
Masse du point en kilogrammes, un nombre positif écrit avec un point décimal (par
exemple
.BR 0.25 ),
d'au plus 10\ 000\ kg.
Répétée, la
.IR k \-ième
masse est celle du point
.IR k \ ;
un point sans masse n'a pas d'énergies, et plus de masses que de points est une
erreur d'utilisation. Le point reçoit ses énergies cinétique, potentielle de pesanteur
et mécanique\ : voir
.BR "REPÈRE ET ÉNERGIES" .)roff",
        .manualPlace = 10,
    },
    {
        .name = "--readout",
        .valueName = "MS",
        .apply = ApplyReadout,
        .help = "millisecondes que le capteur du téléphone met à lire ses\n"
                "lignes, de haut en bas (point décimal, de 0 à 1 000 ;\n"
                "0 : aucune) :\n"
                "chaque temps est corrigé selon la ligne du point",
        .manual = R"roff(.BI \-\-readout " MS"
Temps de lecture du capteur du téléphone, en millisecondes (point décimal\ ; 0\ : aucun),
compris entre 0 et 1\ 000\ ms.
Le capteur d'un téléphone lit les lignes de l'image enregistrée l'une après l'autre, de
haut en bas\ : un point bas dans l'image est vu plus tard qu'un point haut. Chaque temps
devient celui de son image plus (ligne du point dans l'image enregistrée / hauteur de
cette image) ×
.IR MS ,
moins la même part pour la première position\ ; la ligne est comptée dans l'image telle
que le fichier l'enregistre, avant la rotation d'affichage et la réduction. Avec
.BR \-\-capture\-rate ,
la lecture s'ajoute aux temps réels. Les vitesses, les accélérations et le modèle ajusté
utilisent ces temps, et la case F1 du classeur le dit.)roff",
        .manualPlace = 14,
    },
    {
        .name = "--calibrate-readout",
        .kind = ValueKind::Flag,
        .apply = ApplyCalibrateReadout,
        .excludes = kCalibrationExcludes,
        .help = "sur la chute libre d'une vidéo (avec --scale), écrit en\n"
                "JSON sur une ligne le temps de lecture du capteur qui\n"
                "donne 2a = 9,81 m/s² : readout, readoutError (ms)",
        .manual = R"roff(.B \-\-calibrate\-readout
Sur la vidéo d'une chute libre, avec
.BR \-\-scale ,
suit le point comme d'habitude puis écrit sur la sortie standard, en une ligne, l'objet
JSON
.B {"readout":\ \fIMS\fB,\ "readoutError":\ \fIMS\fB}\fR\ :
le temps de lecture du capteur pour lequel l'accélération verticale 2a ajustée vaut
9,81\ m/s², et son incertitude-type, en millisecondes. Une vidéo où le point parcourt
trop peu de lignes du capteur, ou dont le mouvement vertical ne permet pas de le dire,
est refusée avec un message (code 1). Ne mesure qu'un point et ne se combine ni avec
.BR \-\-readout ,
ni avec
.BR \-\-output ,
.B \-\-picture
ou
.BR \-\-summary ,
ni avec le repère et les masses
.RB ( \-\-origin ,
.BR \-\-y\-up ,
.BR \-\-x\-axis ,
.BR \-\-mass ,
.BR \-\-csv ).)roff",
        .manualPlace = 16,
    },
    {
        .name = "--info",
        .kind = ValueKind::Flag,
        .apply = ApplyInfo,
        .companions = kInfoCompanions,
        .help = "décrit le flux vidéo en JSON",
        .manual = R"roff(.B \-\-info
Écrit sur la sortie standard un objet JSON décrivant le premier flux vidéo, sans
rien analyser\ : voir
.BR "INFORMATIONS SUR LA VIDÉO" .)roff",
        .manualPlace = 18,
    },
    {
        .name = "--summary",
        .kind = ValueKind::Flag,
        .apply = ApplySummary,
        .help = "écrit en JSON, sur une ligne de la sortie standard, le\n"
                "modèle ajusté du classeur (à la place du CSV, ou en plus\n"
                "du fichier de --output) : vx, vxError, a, b, c, g2a,\n"
                "g2aError, n, span (unités SI, null si trop peu de points),\n"
                "residual (écart-type des résidus, pixels), doubtful\n"
                "(nombre de points douteux) et missing (images analysées\n"
                "sans le point) ; avec\n"
                "--corrections, corrected (nombre de points corrigés) ;\n"
                "avec plusieurs points, une ligne par point, point donnant\n"
                "son numéro",
        .manual = R"roff(.B \-\-summary
Écrit sur la sortie standard, en une ligne, un objet JSON avec le modèle ajusté aux
positions suivies, le même que celui du classeur\ : voir
.BR "RÉSUMÉ EN JSON" .
Avec plusieurs points, une ligne par point, dans l'ordre.
Sans
.BR \-\-output ,
il remplace le CSV sur la sortie standard\ ; avec, le fichier est écrit aussi.)roff",
        .manualPlace = 17,
    },
    {
        .name = "--verbose",
        .kind = ValueKind::Flag,
        .apply = ApplyVerbose,
        .help = "montre aussi, sur l'erreur standard, les messages de FFmpeg\n"
                "et de l'écriture du classeur (en anglais)",
        .manual = R"roff(.B \-\-verbose
Montre aussi, sur la sortie d'erreur, les messages de FFmpeg sur la vidéo (en
anglais). Sans cette option, la sortie d'erreur ne porte que les messages de
.B mobirel\-analyse
lui\-même.)roff",
        .manualPlace = 19,
    },
    {
        .name = "--help",
        .kind = ValueKind::Flag,
        .command = Command::Help,
        .alias = "-h",
        .help = "affiche cette aide",
        .manual = R"roff(.B \-\-help
Affiche l'aide et termine.)roff",
        .manualPlace = 20,
    },
    {
        .name = "--version",
        .kind = ValueKind::Flag,
        .command = Command::Version,
        .help = "affiche la version",
        .manual = R"roff(.B \-\-version
Affiche la version et termine.)roff",
        .manualPlace = 21,
    },
};

// Where the usage sets the help: after the name, or under it when the name is longer.
constexpr std::size_t kHelpColumn = 22;

}  // namespace

// The span refers to the table itself, which lives as long as the program, so callers may keep it
// and pointers to its rows.
std::span<const OptionRule> OptionRules() {
  return kRules;
}

// Compares whole names only: `-h` finds --help, while `--col` finds nothing. The result points
// into the table and is null for an unknown name, which the caller must test before using it.
const OptionRule* FindOption(std::string_view name) {
  // The alias is compared only when there is one. Otherwise an empty argument would equal the
  // missing alias of the first row and be taken for --colour.
  for (const OptionRule& rule : kRules)
    if (rule.name == name || (!rule.alias.empty() && rule.alias == name))
      return &rule;
  return nullptr;
}

// Lays out the options in two columns, the name with its value on the left and the help from
// kHelpColumn on. Aliases are not shown in the label.
std::string OptionsUsageText() {
  const std::string indent(kHelpColumn, ' ');
  std::string text = "Options :\n";
  for (const OptionRule& rule : kRules) {
    // Widths are counted in bytes, which equals columns on the screen only while names and value
    // names are plain ASCII, as they are in the table; an accented letter there would shift the
    // help.
    std::string label = "  " + std::string(rule.name);
    if (!rule.valueName.empty())
      label += " " + std::string(rule.valueName);
    // `--fit LxH` makes a label of 11 characters and gets 11 spaces, and `--calibrate-readout`, 21
    // long, still gets one. The `--scale` label has 30, so its help starts on the next line. The
    // comparison is strict because a label of exactly 22 would touch its help, and it also keeps
    // the unsigned subtraction from wrapping, since that branch runs only for shorter labels.
    text += label.size() < kHelpColumn ? label + std::string(kHelpColumn - label.size(), ' ')
                                       : label + "\n" + indent;
    // A view of its own that the loop shortens from the front, leaving the table's text as it is.
    std::string_view help = rule.help;
    // Writes each line of the help that is followed by another, then indents for the next one.
    // `end` gets its value in the condition, before the body and the step use it; the step drops
    // the line together with its newline.
    for (std::size_t end; (end = help.find('\n')) != std::string_view::npos;
         help.remove_prefix(end + 1))
      text += std::string(help.substr(0, end)) + "\n" + indent;
    // Writes what is left after the last newline, or the whole help when it has just one line. A
    // help text must therefore not end in a newline, which would add a line of spaces.
    text += std::string(help) + "\n";
  }
  return text;
}

// Builds the roff text that the manual tool puts in place of the marker line. It ends in a
// newline, so the page's next line starts on a line of its own.
std::string ManualOptionsSection() {
  std::vector<const OptionRule*> listed;
  for (const OptionRule& rule : kRules)
    listed.push_back(&rule);
  // Sorts pointers, since the table is constant and its own order serves the usage text. The
  // stable sort keeps table order should two rows ever have the same place.
  std::stable_sort(listed.begin(), listed.end(), [](const OptionRule* a, const OptionRule* b) {
    return a->manualPlace < b->manualPlace;
  });
  std::string section;
  // `.TP` makes the first line of the manual text the label and indents the rest under it. The
  // newline added after each text matters: roff reads a request only at the start of a line, so
  // without it the next `.TP` would be printed as words.
  for (const OptionRule* rule : listed)
    section += ".TP\n" + std::string(rule->manual) + "\n";
  return section;
}

}  // namespace mobirel::cli
