// The batch tool on what a hostile but ordinary user hands it: corrections files that never
// end or are far too large, bytes that are no text, files that cannot be read, impossible
// scales and numbers, an empty video name. Each run is limited in memory and in time, and
// must end by itself with the usage status and one French line. And the extreme numbers it
// takes: every file it then writes holds finite numbers only, as each file's reader sees it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "support/WorkbookReadBack.h"
#include "tests/cli/ProgramRun.h"

namespace mobirel::testing {
namespace {

// How long a refused run may take, and the resident memory it may reach. The address
// space is limited too, far above what the program maps for its libraries and threads,
// so that a run that grows without end is stopped before it takes the machine's memory.
constexpr std::chrono::seconds kRunTime{5};
constexpr long kMostResidentKilobytes = 200 * 1024;
constexpr rlim_t kAddressSpace = rlim_t{2} << 30;
// AddressSanitizer reserves terabytes of address space for its shadow and keeps much of it
// resident: under it the program runs without the address-space limit, and its resident
// size is not judged (the time limit still stops a run that grows without end).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

struct LimitedRun {
  bool ended = false;  // by itself, within kRunTime, without a signal
  int status = -1;
  std::string out;
  std::string err;
  long residentKilobytes = 0;  // the peak
};

// Reads what is there on `descriptor` into `text`; false at its end.
bool Drain(int descriptor, std::string& text) {
  char buffer[65536];
  const ssize_t count = read(descriptor, buffer, sizeof buffer);
  if (count > 0)
    text.append(buffer, static_cast<std::size_t>(count));
  return count > 0 || (count < 0 && errno == EINTR);
}

// Runs the built mobirel-analyse with `arguments` in a child whose address space is
// limited to kAddressSpace; the child is killed when it runs past kRunTime.
LimitedRun RunLimited(const std::vector<std::string>& arguments) {
  int out[2];
  int err[2];
  LimitedRun run;
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
    return run;
  std::vector<std::string> words{MOBIREL_ANALYSE_PROGRAM};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words)
    argv.push_back(word.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const rlimit limit{kAddressSpace, kAddressSpace};
    if ((!kUnderAddressSanitizer && setrlimit(RLIMIT_AS, &limit) != 0) ||
        dup2(out[1], STDOUT_FILENO) < 0 || dup2(err[1], STDERR_FILENO) < 0)
      _exit(126);
    const int nothing = open("/dev/null", O_RDONLY);
    if (nothing >= 0)
      dup2(nothing, STDIN_FILENO);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  const auto deadline = std::chrono::steady_clock::now() + kRunTime;
  bool outOpen = true;
  bool errOpen = true;
  int status = 0;
  rusage usage{};
  bool reaped = false;
  while (child > 0 && !reaped) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      kill(child, SIGKILL);
      wait4(child, &status, 0, &usage);
      break;
    }
    pollfd ends[2] = {{outOpen ? out[0] : -1, POLLIN, 0}, {errOpen ? err[0] : -1, POLLIN, 0}};
    poll(ends, 2, static_cast<int>(std::min<long>(left.count(), 20)));
    if (outOpen && ends[0].revents != 0)
      outOpen = Drain(out[0], run.out);
    if (errOpen && ends[1].revents != 0)
      errOpen = Drain(err[0], run.err);
    if (!outOpen && !errOpen)
      reaped = wait4(child, &status, WNOHANG, &usage) == child;
  }
  close(out[0]);
  close(err[0]);
  if (!reaped)
    return run;
  run.ended = WIFEXITED(status);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.residentKilobytes = usage.ru_maxrss;
  return run;
}

// One row per hostile run: its arguments after the video ("VIDEO" stands for the sample,
// "{folder}" for the test's folder), the corrections file it makes (none when empty) and
// the part of the one line it must end with.
struct HostileCase {
  const char* name;
  friend void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }
  std::vector<std::string> arguments;
  // Writes the file of --corrections at the path given; empty: none is written.
  std::function<void(const std::string& path)> corrections;
  std::string messagePart;
};

class HostileInputs : public ::testing::TestWithParam<HostileCase> {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.isValid()); }
  QTemporaryDir folder_;
};

TEST_P(HostileInputs, EndAtOnceWithTheUsageStatusAndOneFrenchLine) {
  const HostileCase& row = GetParam();
  const std::string folder = folder_.path().toStdString();
  const std::string corrections = folder + "/mains.csv";
  std::vector<std::string> arguments;
  for (std::string argument : row.arguments) {
    if (argument == "VIDEO")
      argument = MOBIREL_SAMPLE_VIDEO;
    for (std::size_t at; (at = argument.find("{folder}")) != std::string::npos;)
      argument.replace(at, 8, folder);
    arguments.push_back(argument);
  }
  if (row.corrections) {
    row.corrections(corrections);
    arguments.insert(arguments.end(), {"--corrections", corrections});
  }
  std::string expected = row.messagePart;
  for (std::size_t at; (at = expected.find("{folder}")) != std::string::npos;)
    expected.replace(at, 8, folder);

  const LimitedRun run = RunLimited(arguments);
  ASSERT_TRUE(run.ended) << "the run went past " << kRunTime.count() << " s or was killed";
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_TRUE(run.out.empty()) << run.out;
  if (!kUnderAddressSanitizer) {
    EXPECT_LT(run.residentKilobytes, kMostResidentKilobytes);
  }
  // One line that says what is wrong, one that says where to learn more; nothing else.
  const std::string hint = "Pour en savoir plus : mobirel-analyse --help\n";
  ASSERT_GT(run.err.size(), hint.size()) << run.err;
  EXPECT_EQ(run.err.substr(run.err.size() - hint.size()), hint) << run.err;
  const std::string first = run.err.substr(0, run.err.size() - hint.size());
  EXPECT_EQ(first.rfind("mobirel-analyse : ", 0), 0u) << run.err;
  EXPECT_EQ(first.find('\n'), first.size() - 1) << run.err;
  EXPECT_NE(first.find(expected), std::string::npos) << run.err;
  EXPECT_LT(run.err.size(), 500u) << run.err;
}

// The header and `lines` corrections of point 1 on images 0, 1, ...
std::string GoodLines(int lines) {
  std::string text = "image,point,x,y\n";
  for (int k = 0; k < lines; ++k)
    text += std::to_string(k) + ",1,100,60\n";
  return text;
}

std::function<void(const std::string&)> Writes(std::string text) {
  return [text = std::move(text)](const std::string& path) {
    std::ofstream(path, std::ios::binary) << text;
  };
}

const std::vector<std::string> kSample{"VIDEO", "--colour", "230,80,40", "--start", "100,60"};

std::vector<std::string> Sample(std::vector<std::string> more) {
  std::vector<std::string> arguments = kSample;
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

INSTANTIATE_TEST_SUITE_P(
    HostileInputsProgram, HostileInputs,
    ::testing::Values(
        HostileCase{"CorrectionsFromDevZero",
                    Sample({"--corrections", "/dev/zero"}),
                    {},
                    "Fichier de corrections « /dev/zero », ligne 1 : la ligne dépasse 4096 "
                    "octets"},
        // 21 lines a spreadsheet writes, then zeros up to 169 MB, which the file system
        // holds without writing them.
        HostileCase{"CorrectionsOf169MegabytesCutByZeros", Sample({}),
                    [](const std::string& path) {
                      Writes(GoodLines(20))(path);
                      ASSERT_EQ(truncate(path.c_str(), off_t{169} << 20), 0);
                    },
                    "ligne 22 : la ligne dépasse 4096 octets"},
        HostileCase{"CorrectionsWithATenMegabyteLine", Sample({}),
                    Writes(GoodLines(3) + std::string(10 << 20, '9') + "\n"),
                    "ligne 5 : la ligne dépasse 4096 octets"},
        // The sample has 30 pictures: a 31st correction of its one point is one too many.
        HostileCase{"CorrectionsMoreThanThePictures", Sample({}), Writes(GoodLines(31)),
                    "ligne 32 : le fichier a plus de lignes que de corrections possibles : une "
                    "par image et par point au plus, soit 31 lignes avec l'en-tête."},
        HostileCase{
            "CorrectionsLongField", Sample({}),
            Writes("image,point,x,y\n0,1," + std::string(3000, 'y') + ",5\n"),
            "ligne 2 : le champ x « " + std::string(60, 'y') + "… » n'est pas un nombre entier."},
        HostileCase{"CorrectionsOfTerminalCodes", Sample({}), Writes("\x1B[2J\x07\n"),
                    "ligne 1 : l'en-tête image,point,x,y est attendu, « \\x1B[2J\\x07 » est "
                    "écrit."},
        HostileCase{"CorrectionsMissing",
                    Sample({"--corrections", "{folder}/absente.csv"}),
                    {},
                    "Impossible de lire le fichier de corrections « {folder}/absente.csv » : "
                    "fichier introuvable."},
        HostileCase{"CorrectionsAFolder",
                    Sample({"--corrections", "{folder}"}),
                    {},
                    "Impossible de lire le fichier de corrections « {folder} » : c'est un "
                    "dossier."},
        HostileCase{"EmptyVideoNameForInfo", {"", "--info"}, {}, "Le nom de la vidéo est vide"},
        HostileCase{"EmptyVideoNameForAnalysis",
                    {"", "--colour", "230,80,40", "--start", "100,60"},
                    {},
                    "Le nom de la vidéo est vide"},
        HostileCase{"ScalePointsEqual",
                    Sample({"--scale", "10,10,10,10,1"}),
                    {},
                    "--scale : les points de l'échelle (10, 10) et (10, 10) sont confondus"},
        HostileCase{"ScalePointsOnePixelApart",
                    Sample({"--scale", "10,10,11,10,1"}),
                    {},
                    "sont à moins de 2 pixels l'un de l'autre"},
        HostileCase{"ScaleNegativeDistance",
                    Sample({"--scale", "340,440,540,440,-1"}),
                    {},
                    "--scale : la distance doit être comprise entre 0.001 et 10 000 m."},
        HostileCase{"ScalePointOffThePicture",
                    Sample({"--scale", "340,440,640,440,1"}),
                    {},
                    "Le point P2 de --scale (640, 440) est hors de l'image, qui mesure 640 × "
                    "480 pixels"},
        HostileCase{"CaptureRateDenormal",
                    Sample({"--capture-rate", "1e-320"}),
                    {},
                    "--capture-rate : la cadence doit être comprise entre 1 et 100 000 "
                    "images/s."},
        HostileCase{"ReadoutHuge",
                    Sample({"--readout", "1e308"}),
                    {},
                    "--readout : le temps de lecture du capteur doit être compris entre 0 et "
                    "1 000 ms."},
        HostileCase{"MassOfTwentyTonnes",
                    Sample({"--mass", "20000"}),
                    {},
                    "--mass : la masse doit être supérieure à 0 et d'au plus 10 000 kg."},
        HostileCase{"UnknownOption", Sample({"--speed", "2"}), {}, "Option inconnue"}),
    [](const auto& row) { return std::string(row.param.name); });

// What one set of numbers makes the tool write: every cell of every file as its reader
// sees it, by file and place, the summary's lines, and whether the workbook's stored
// values are all numbers in the file's form.
struct Written {
  std::map<QString, QString> cells;
  QString summary;
  bool storedAsNumbers = false;
  bool calcRead = false;
  QString calcMissing;
};

// What a reader shows for a number that is none: Regressi's "Nan", an infinite value, a
// spreadsheet's error.
const QRegularExpression kNoNumber(QStringLiteral("\\b(nan|inf|infinity)\\b|#NUM!|#DIV/0!|"
                                                  "#VALUE!|Err:|#N/A"),
                                   QRegularExpression::CaseInsensitiveOption);

// A number as the files and Calc's read-back write it, with a decimal point or comma.
bool IsNumber(const QString& cell) {
  static const QRegularExpression number(
      QStringLiteral("^\\s*[-+]?[0-9]+([.,][0-9]+)?([eE][-+]?[0-9]+)?\\s*$"));
  return number.match(cell).hasMatch();
}

QString FileText(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void AddCells(std::map<QString, QString>& cells, const QString& file,
              const std::vector<QStringList>& rows) {
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (qsizetype c = 0; c < rows[r].size(); ++c)
      cells[QStringLiteral("%1 %2:%3").arg(file).arg(r + 1).arg(c + 1)] = rows[r][c];
}

std::vector<QStringList> SplitRows(const QString& text, const QRegularExpression& between) {
  std::vector<QStringList> rows;
  for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r?\n"))))
    rows.push_back(line.split(between));
  return rows;
}

// Runs the sample with `numbers` once per file kind, into `folder`.
Written WriteAll(const QStringList& numbers, const QString& folder) {
  const QStringList common = QStringList{QStringLiteral(MOBIREL_SAMPLE_VIDEO), "--colour",
                                         "230,80,40", "--start", "100,60"}
                             << numbers;
  const QDir dir(folder);
  const QString csv = dir.filePath("r.csv");
  const QString classCsv = dir.filePath("classe.csv");
  const QString regressi = dir.filePath("r.rw3");
  const QString workbook = dir.filePath("r.xlsx");
  Written written;
  for (const QStringList& arguments : {QStringList(common) << "--output" << csv << "--summary",
                                       QStringList(common) << "--output" << classCsv << "--csv"
                                                           << "fr",
                                       QStringList(common) << "--output" << regressi,
                                       QStringList(common) << "--output" << workbook}) {
    const ProgramResult run = RunAnalyseProgram(arguments);
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    written.summary += run.out;
  }
  AddCells(written.cells, "csv", ParseCsv(FileText(csv)));
  AddCells(written.cells, "csv fr", SplitRows(FileText(classCsv), QRegularExpression(";")));
  QFile rw3(regressi);
  AddCells(written.cells, "rw3",
           SplitRows(rw3.open(QIODevice::ReadOnly) ? QString::fromLatin1(rw3.readAll()) : QString(),
                     QRegularExpression(" ")));
  const auto stored = StoredNumbers(workbook);
  written.storedAsNumbers = stored.has_value() && !stored->isEmpty();
  if (stored)
    for (auto cell = stored->cbegin(); cell != stored->cend(); ++cell)
      if (!IsFileFormNumber(cell.value().text))
        written.storedAsNumbers = false;
  const auto sheets = CalcReadBackSheets(workbook, dir.filePath("calc"), &written.calcMissing);
  written.calcRead = sheets.has_value();
  if (sheets)
    for (auto sheet = sheets->cbegin(); sheet != sheets->cend(); ++sheet)
      AddCells(written.cells, "xlsx " + sheet.key(), sheet.value());
  return written;
}

// The same run with numbers well inside the ranges: where its files have no number (a
// velocity on the first picture, a position where the point was not found), a run at
// the ends of the ranges may have none; everywhere else it has a value too.
const Written& OrdinaryRun() {
  static QTemporaryDir folder;
  static const Written written = WriteAll(
      {"--capture-rate", "240", "--readout", "16", "--scale", "340,440,540,440,1", "--mass", "1"},
      folder.path());
  return written;
}

// One row per run at the ends of the ranges the tool takes: no file holds an infinite
// value, a value that is no number or a spreadsheet error where the ordinary run has a
// number.
struct ExtremeCase {
  const char* name;
  friend void PrintTo(const ExtremeCase& c, std::ostream* out) { *out << c.name; }
  QStringList numbers;
};

class ExtremeNumbers : public ::testing::TestWithParam<ExtremeCase> {};

TEST_P(ExtremeNumbers, GiveFilesOfFiniteNumbersOnly) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const Written& ordinary = OrdinaryRun();
  const Written extreme = WriteAll(GetParam().numbers, folder.path());
  EXPECT_FALSE(extreme.summary.isEmpty());
  EXPECT_FALSE(extreme.summary.contains(QRegularExpression(
      QStringLiteral("\\b(nan|inf|infinity)\\b"), QRegularExpression::CaseInsensitiveOption)))
      << extreme.summary.toStdString();
  EXPECT_TRUE(extreme.storedAsNumbers);
  QStringList faults;
  std::size_t compared = 0;
  for (const auto& [place, cell] : extreme.cells) {
    const auto same = ordinary.cells.find(place);
    const bool ordinaryHasNone = same != ordinary.cells.end() && same->second.contains(kNoNumber);
    const bool ordinaryNumber = same != ordinary.cells.end() && IsNumber(same->second);
    if (cell.contains(kNoNumber) && !ordinaryHasNone)
      faults << place + " « " + cell + " »";
    if (ordinaryNumber && !IsNumber(cell))
      faults << place + " « " + cell + " » for « " + same->second + " »";
    compared += ordinaryNumber ? 1 : 0;
  }
  EXPECT_TRUE(faults.isEmpty()) << "no number at " << faults.join(", ").left(2000).toStdString();
  // No empty comparison: the files were read and hold their numbers.
  EXPECT_GT(compared, 500u);
  if (!extreme.calcRead)
    GTEST_SKIP() << extreme.calcMissing.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    HostileInputsProgram, ExtremeNumbers,
    ::testing::Values(ExtremeCase{"SlowestCaptureLongestReadoutHeaviestMass",
                                  {"--capture-rate", "1", "--readout", "1000", "--scale",
                                   "340,440,540,440,1", "--mass", "10000"}},
                      ExtremeCase{"FastestCaptureShortestScaleLongestDistance",
                                  {"--capture-rate", "100000", "--readout", "0", "--scale",
                                   "340,440,342,440,10000", "--mass", "0.000001"}},
                      ExtremeCase{"LongestScaleShortestDistance",
                                  {"--capture-rate", "100000", "--readout", "1000", "--scale",
                                   "0,0,639,479,0.001", "--mass", "10000"}}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace mobirel::testing
