#include "cli/CorrectionsFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace mobirel::cli {
namespace {

// One row per corrections file read for an analysis of `markers` points: either the
// lines it gives, or the part of the refusal that names the line and the fault.
struct ParseCase {
  const char* name;
  friend void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.name; }
  std::string text;
  int markers = 2;
  std::vector<CorrectionLine> expected{};
  const char* refusal = nullptr;
  std::int64_t mostLines = std::numeric_limits<std::int64_t>::max();
};

class CorrectionsFiles : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CorrectionsFiles, GiveTheLinesOrNameTheFaultyOne) {
  const ParseCase& row = GetParam();
  const auto parsed = ParseCorrections(row.text, row.markers, "mains.csv", row.mostLines);
  if (row.refusal) {
    ASSERT_TRUE(std::holds_alternative<UsageError>(parsed));
    const std::string& message = std::get<UsageError>(parsed).message;
    EXPECT_NE(message.find("Fichier de corrections « mains.csv »"), std::string::npos) << message;
    EXPECT_NE(message.find(row.refusal), std::string::npos) << message;
    return;
  }
  ASSERT_TRUE(std::holds_alternative<std::vector<CorrectionLine>>(parsed))
      << std::get<UsageError>(parsed).message;
  EXPECT_EQ(std::get<std::vector<CorrectionLine>>(parsed), row.expected);
}

// Read from a file as a stream, the text gives what it gives read whole.
TEST_P(CorrectionsFiles, ReadFromAFileAlike) {
  const ParseCase& row = GetParam();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string path = QDir(folder.path()).filePath("mains.csv").toStdString();
  std::ofstream(path, std::ios::binary) << row.text;
  const auto read = ReadCorrectionsFile(path, row.markers, row.mostLines);
  const auto parsed = ParseCorrections(row.text, row.markers, path, row.mostLines);
  ASSERT_EQ(read.index(), parsed.index());
  if (const auto* refused = std::get_if<UsageError>(&parsed))
    EXPECT_EQ(std::get<UsageError>(read).message, refused->message);
  else
    EXPECT_EQ(std::get<std::vector<CorrectionLine>>(read),
              std::get<std::vector<CorrectionLine>>(parsed));
}

// A field of a thousand letters is quoted by its first sixty.
const std::string kLongFieldRefusal =
    "ligne 2 : le champ image « " + std::string(60, 'x') + "… » n'est pas un nombre entier.";

// "1,1,1,1" padded with spaces to `bytes` bytes.
std::string PaddedLine(std::size_t bytes) {
  std::string line = "1,1,1,1";
  line.resize(bytes, ' ');
  return line;
}

INSTANTIATE_TEST_SUITE_P(
    CorrectionsFile, CorrectionsFiles,
    ::testing::Values(
        ParseCase{"OneLine", "image,point,x,y\n12,1,40,50\n", 1, {{2, 12, 1, 40, 50}}},
        ParseCase{"HeaderOnly", "image,point,x,y\n", 1, {}},
        ParseCase{"NoFinalNewline", "image,point,x,y\n3,2,0,7", 2, {{2, 3, 2, 0, 7}}},
        // As a spreadsheet program saves a CSV: a byte order mark, CRLF, spaces, a plus.
        ParseCase{"AsASpreadsheetSavesIt",
                  "\xEF\xBB\xBFimage, point, x, y\r\n 5 ,2,+10, 20\r\n\r\n7,1,11,21\r\n",
                  2,
                  {{2, 5, 2, 10, 20}, {4, 7, 1, 11, 21}}},
        ParseCase{"SameImageOtherPoint",
                  "image,point,x,y\n5,1,1,1\n5,2,2,2\n",
                  2,
                  {{2, 5, 1, 1, 1}, {3, 5, 2, 2, 2}}},
        ParseCase{"Empty", "", 1, {}, "ligne 1 : l'en-tête image,point,x,y est attendu"},
        ParseCase{"WrongHeader",
                  "frame,point,x,y\n1,1,1,1\n",
                  1,
                  {},
                  "ligne 1 : l'en-tête image,point,x,y est attendu, « frame,point,x,y »"},
        ParseCase{"HeaderMissing", "12,1,40,50\n", 1, {}, "ligne 1 : l'en-tête"},
        ParseCase{"ThreeFields",
                  "image,point,x,y\n1,1,1,1\n2,1,5\n",
                  1,
                  {},
                  "ligne 3 : quatre champs image,point,x,y sont attendus, 3 sont écrits"},
        ParseCase{"FiveFields", "image,point,x,y\n2,1,5,6,7\n", 1, {}, "ligne 2 : quatre champs"},
        ParseCase{"SemicolonSeparated",
                  "image,point,x,y\n2;1;5;6\n",
                  1,
                  {},
                  "ligne 2 : quatre champs image,point,x,y sont attendus, 1 est écrit."},
        ParseCase{"DecimalPosition",
                  "image,point,x,y\n2,1,5.5,6\n",
                  1,
                  {},
                  "ligne 2 : le champ x « 5.5 » n'est pas un nombre entier"},
        ParseCase{
            "EmptyField", "image,point,x,y\n2,1,5,\n", 1, {}, "ligne 2 : le champ y est vide"},
        ParseCase{"WordForImage",
                  "image,point,x,y\ndix,1,5,6\n",
                  1,
                  {},
                  "ligne 2 : le champ image « dix »"},
        ParseCase{"PointZero",
                  "image,point,x,y\n2,0,5,6\n",
                  2,
                  {},
                  "ligne 2 : le point 0 n'existe pas : l'analyse suit les points 1 à 2"},
        ParseCase{"PointNotFollowed",
                  "image,point,x,y\n2,1,5,6\n3,2,5,6\n",
                  1,
                  {},
                  "ligne 3 : le point 2 n'existe pas : l'analyse suit le seul point 1"},
        ParseCase{"SameImageAndPointTwice",
                  "image,point,x,y\n4,2,5,6\n\n4,2,8,9\n",
                  2,
                  {},
                  "ligne 4 : le point 2 de l'image 4 est déjà corrigé à la ligne 2"},
        ParseCase{"LineOfTheMostBytes",
                  "image,point,x,y\n" + PaddedLine(4096) + "\n",
                  1,
                  {{2, 1, 1, 1, 1}}},
        ParseCase{"LineOfTheMostBytesEndingInCrLf",
                  "image,point,x,y\r\n" + PaddedLine(4096) + "\r\n",
                  1,
                  {{2, 1, 1, 1, 1}}},
        ParseCase{"LineOneByteTooLong",
                  "image,point,x,y\n" + PaddedLine(4097) + "\n",
                  1,
                  {},
                  "ligne 2 : la ligne dépasse 4096 octets : une correction tient en quatre "
                  "nombres image,point,x,y."},
        ParseCase{"LastLineTooLongWithoutItsEnd",
                  "image,point,x,y\n2,1,1,1\n" + std::string(5000, '7'),
                  1,
                  {},
                  "ligne 3 : la ligne dépasse 4096 octets"},
        ParseCase{
            "HeaderTooLong", std::string(10000, 'x') + "\n", 1, {}, "ligne 1 : la ligne dépasse"},
        ParseCase{"AsManyLinesAsAllowed",
                  "image,point,x,y\n1,1,1,1\n2,1,1,1\n",
                  1,
                  {{2, 1, 1, 1, 1}, {3, 2, 1, 1, 1}},
                  nullptr,
                  3},
        ParseCase{"OneLineTooMany",
                  "image,point,x,y\n1,1,1,1\n2,1,1,1\n3,1,1,1\n",
                  1,
                  {},
                  "ligne 4 : le fichier a plus de lignes que de corrections possibles : une par "
                  "image et par point au plus, soit 3 lignes avec l'en-tête.",
                  3},
        ParseCase{"BlankLinesCount",
                  "image,point,x,y\n\n\n\n",
                  1,
                  {},
                  "ligne 4 : le fichier a plus de lignes",
                  3},
        ParseCase{"LongFieldQuotedShort",
                  "image,point,x,y\n" + std::string(1000, 'x') + ",1,1,1\n",
                  1,
                  {},
                  kLongFieldRefusal.c_str()},
        ParseCase{"EscapeSequenceInAField",
                  "image,point,x,y\n2,1,\x1B[31m,1\n",
                  1,
                  {},
                  "ligne 2 : le champ x « \\x1B[31m » n'est pas un nombre entier."},
        ParseCase{"PictureForHeader",
                  std::string("\x89PNG\r\n\x1A\n\0\0", 10),
                  1,
                  {},
                  "ligne 1 : l'en-tête image,point,x,y est attendu, « \\x89PNG » est écrit."}),
    [](const auto& row) { return std::string(row.param.name); });

// One row per corrections file line checked against an analysis of images 10..20 on
// 64 x 48 pictures.
struct RangeCase {
  const char* name;
  friend void PrintTo(const RangeCase& c, std::ostream* out) { *out << c.name; }
  CorrectionLine line;
  // Matched as a substring, like the refusals of the parse rows.
  const char* refusal;  // empty: applied
};

class CorrectionsOnTheAnalysis : public ::testing::TestWithParam<RangeCase> {};

TEST_P(CorrectionsOnTheAnalysis, LieOnThePictureWithinTheRange) {
  const RangeCase& row = GetParam();
  // The first line sits on the lowest image and the top left pixel, so it must pass in every row.
  // It proves that both lower bounds are inclusive, and that the check goes on past a good line to
  // reach the row's own.
  const std::vector<CorrectionLine> lines{{2, 10, 1, 0, 0}, row.line};
  const std::optional<UsageError> refused =
      CorrectionsOffTheAnalysis(lines, "mains.csv", {64, 48}, 10, 20);
  if (!row.refusal) {
    EXPECT_FALSE(refused.has_value()) << refused->message;
    return;
  }
  ASSERT_TRUE(refused.has_value());
  EXPECT_NE(refused->message.find(row.refusal), std::string::npos) << refused->message;
}

// The upper bounds differ in kind: image 20 is the last one included, while x and y must stay
// below 64 and 48, which makes (63, 47) the last pixel. Beyond16Bits expects 70000 in the message
// as it was written; cut to 16 bits it would read 4464.
INSTANTIATE_TEST_SUITE_P(
    CorrectionsFile, CorrectionsOnTheAnalysis,
    ::testing::Values(
        RangeCase{"LastPixelOfTheLastImage", {3, 20, 1, 63, 47}, nullptr},
        RangeCase{"ImageBeforeTheFirst",
                  {3, 9, 1, 5, 5},
                  "ligne 3 : l'image 9 n'est pas parmi les images analysées, qui vont de 10 à 20"},
        RangeCase{"ImageAfterTheLast", {3, 21, 1, 5, 5}, "ligne 3 : l'image 21"},
        RangeCase{"ImageNegative", {3, -1, 1, 5, 5}, "ligne 3 : l'image -1"},
        RangeCase{"RightOfThePicture",
                  {3, 12, 1, 64, 5},
                  "ligne 3 : la position (64, 5) est hors de l'image, qui mesure 64 × 48 pixels"},
        RangeCase{"BelowThePicture", {3, 12, 1, 5, 48}, "ligne 3 : la position (5, 48)"},
        RangeCase{"LeftOfThePicture", {3, 12, 1, -1, 5}, "ligne 3 : la position (-1, 5)"},
        RangeCase{"Beyond16Bits", {3, 12, 1, 70000, 5}, "ligne 3 : la position (70000, 5)"}),
    [](const auto& row) { return std::string(row.param.name); });

// First 0 and last -1 describe an empty range, which has a wording of its own because there are no
// bounds to quote. With no correction lines there is nothing to refuse, even for such a video.
TEST(CorrectionsFile, FitNoVideoWithoutPictures) {
  const std::optional<UsageError> refused =
      CorrectionsOffTheAnalysis({{4, 0, 1, 0, 0}}, "mains.csv", {}, 0, -1);
  ASSERT_TRUE(refused.has_value());
  EXPECT_NE(refused->message.find("ligne 4 : l'image 0 n'est pas dans la vidéo, qui n'a aucune "
                                  "image à analyser"),
            std::string::npos)
      << refused->message;
  EXPECT_FALSE(CorrectionsOffTheAnalysis({}, "mains.csv", {}, 0, -1).has_value());
}

TEST(CorrectionsFile, GivesEachPointItsCorrectionsInImageOrder) {
  const std::vector<CorrectionLine> lines{
      {2, 30, 2, 1, 2}, {3, 12, 1, 3, 4}, {4, 11, 2, 5, 6}, {5, 40, 1, 7, 8}};
  const auto byMarker = CorrectionsByMarker(lines, 3);
  ASSERT_EQ(byMarker.size(), 3u);
  EXPECT_EQ(byMarker[0],
            (std::vector<tracking::FramePosition>{{12, PixelPoint{3, 4}}, {40, PixelPoint{7, 8}}}));
  EXPECT_EQ(byMarker[1],
            (std::vector<tracking::FramePosition>{{11, PixelPoint{5, 6}}, {30, PixelPoint{1, 2}}}));
  EXPECT_TRUE(byMarker[2].empty());
}

// What a reading in a child process came to: ended by itself within the time limit and
// the address space it was given, and the refusal it gave.
struct BoundedReading {
  bool ended = false;
  std::string message;
};

// The address space the reading may take beyond what the process holds, and its time.
constexpr rlim_t kReadingGrowth = rlim_t{200} << 20;
constexpr std::chrono::seconds kReadingTime{5};

// The bytes of address space this process holds, from /proc/self/status.
rlim_t AddressSpace() {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word)
    if (word == "VmSize:") {
      rlim_t kilobytes = 0;
      status >> kilobytes;
      return kilobytes << 10;
    }
  return 0;
}

// Runs `read` in a forked child whose address space may grow by kReadingGrowth at most
// (setrlimit), as another user when `asNobody` and the tests run as root; the child is
// killed when it runs past kReadingTime.
BoundedReading ReadInABoundedChild(const std::function<std::string()>& read,
                                   bool asNobody = false) {
  int channel[2];
  if (pipe(channel) != 0)
    return {};
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    const rlimit limit{AddressSpace() + kReadingGrowth, AddressSpace() + kReadingGrowth};
    if (setrlimit(RLIMIT_AS, &limit) != 0)
      _exit(3);
    if (asNobody && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
      _exit(4);
    const std::string message = read();
    const bool written =
        write(channel[1], message.data(), message.size()) == static_cast<ssize_t>(message.size());
    _exit(written ? 0 : 5);
  }
  close(channel[1]);
  BoundedReading reading;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + kReadingTime;
  while (child > 0 && waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      close(channel[0]);
      return reading;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  char buffer[4096];
  ssize_t count = 0;
  while ((count = ::read(channel[0], buffer, sizeof buffer)) > 0)
    reading.message.append(buffer, static_cast<std::size_t>(count));
  close(channel[0]);
  reading.ended = child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return reading;
}

// The refusal ReadCorrectionsFile gives, or "" when it reads the file.
std::string RefusalReading(const std::string& path, int markers, std::int64_t mostLines) {
  const auto read = ReadCorrectionsFile(path, markers, mostLines);
  const auto* refused = std::get_if<UsageError>(&read);
  return refused ? refused->message : std::string();
}

// Writes `line(k)` for k = 0, 1, ... into a pipe from a thread, until the process ends.
std::string EndlessPipe(std::function<std::string(long)> line) {
  int ends[2];
  if (pipe(ends) != 0)
    return "/dev/null";
  std::thread([writer = ends[1], line = std::move(line)] {
    for (long k = 0;; ++k) {
      const std::string text = line(k);
      if (write(writer, text.data(), text.size()) < 0)
        return;
    }
  }).detach();
  return "/proc/self/fd/" + std::to_string(ends[0]);
}

// One row per input that never ends or is far larger than any corrections file: each is
// refused at its first faulty line, within the time and the memory the reading is given.
struct EndlessCase {
  const char* name;
  friend void PrintTo(const EndlessCase& c, std::ostream* out) { *out << c.name; }
  // Makes the input in the child, in `folder`; gives its path.
  std::function<std::string(const QString& folder)> input;
  int markers;
  std::int64_t mostLines;
  const char* refusal;
};

class EndlessInputs : public ::testing::TestWithParam<EndlessCase> {};

TEST_P(EndlessInputs, AreRefusedAtOnceInBoundedMemory) {
  const EndlessCase& row = GetParam();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const BoundedReading reading = ReadInABoundedChild(
      [&] { return RefusalReading(row.input(folder.path()), row.markers, row.mostLines); });
  ASSERT_TRUE(reading.ended) << "the reading ran past its time or its memory";
  EXPECT_NE(reading.message.find(row.refusal), std::string::npos) << reading.message;
  EXPECT_LT(reading.message.size(), 400u) << reading.message;
}

INSTANTIATE_TEST_SUITE_P(
    CorrectionsFile, EndlessInputs,
    ::testing::Values(
        EndlessCase{"DevZero", [](const QString&) { return std::string("/dev/zero"); }, 1,
                    MostCorrectionLines(32767, 1),
                    "Fichier de corrections « /dev/zero », ligne 1 : la ligne dépasse 4096 "
                    "octets"},
        // 41 lines as a spreadsheet writes them, then 169 MB of zeros the file system
        // holds without writing them.
        EndlessCase{"FileOf169MegabytesCutShortByZeros",
                    [](const QString& folder) {
                      const std::string path = QDir(folder).filePath("zeros.csv").toStdString();
                      {
                        std::ofstream file(path, std::ios::binary);
                        file << "image,point,x,y\n";
                        for (int k = 0; k < 40; ++k)
                          file << k << ",1,10,10\n";
                      }
                      if (truncate(path.c_str(), off_t{169} << 20) != 0)
                        return std::string("/nonexistent");
                      return path;
                    },
                    1, MostCorrectionLines(100, 1), "ligne 42 : la ligne dépasse 4096 octets"},
        EndlessCase{
            "EndlessLine",
            [](const QString&) { return EndlessPipe([](long) { return std::string(1000, 'a'); }); },
            1, MostCorrectionLines(100, 1), "ligne 1 : la ligne dépasse 4096 octets"},
        EndlessCase{"EndlessBlankLines",
                    [](const QString&) {
                      return EndlessPipe([](long k) {
                        return k == 0 ? std::string("image,point,x,y\n") : std::string(100, '\n');
                      });
                    },
                    2, MostCorrectionLines(100, 2),
                    "ligne 202 : le fichier a plus de lignes que de corrections possibles : une "
                    "par image et par point au plus, soit 201 lignes avec l'en-tête."},
        // Every image and point of the longest video, then more: the reading holds all
        // the corrections it may, and no more.
        EndlessCase{"EndlessCorrections",
                    [](const QString&) {
                      return EndlessPipe([](long k) {
                        return k == 0 ? std::string("image,point,x,y\n")
                                      : std::to_string((k - 1) / 4) + "," +
                                            std::to_string((k - 1) % 4 + 1) + ",5,5\n";
                      });
                    },
                    4, MostCorrectionLines(32767, 4),
                    "ligne 131070 : le fichier a plus de lignes"}),
    [](const auto& row) { return std::string(row.param.name); });

// One row per file that cannot be read: the refusal says why, in French.
struct UnreadableCase {
  const char* name;
  friend void PrintTo(const UnreadableCase& c, std::ostream* out) { *out << c.name; }
  // Makes what the path names in `folder`; gives the path.
  std::function<std::string(const QString& folder)> input;
  const char* reason;
  bool asNobody = false;
};

class UnreadableFiles : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(UnreadableFiles, SayWhy) {
  const UnreadableCase& row = GetParam();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string path = row.input(folder.path());
  const BoundedReading reading =
      ReadInABoundedChild([&] { return RefusalReading(path, 1, 100); }, row.asNobody);
  ASSERT_TRUE(reading.ended);
  EXPECT_EQ(reading.message,
            "Impossible de lire le fichier de corrections « " + path + " » : " + row.reason + ".");
}

std::string Touched(const QString& folder, const char* name) {
  const std::string path = QDir(folder).filePath(QString::fromUtf8(name)).toStdString();
  std::ofstream(path) << "image,point,x,y\n";
  return path;
}

INSTANTIATE_TEST_SUITE_P(
    CorrectionsFile, UnreadableFiles,
    ::testing::Values(
        UnreadableCase{
            "Missing",
            [](const QString& folder) { return QDir(folder).filePath("absent.csv").toStdString(); },
            "fichier introuvable"},
        UnreadableCase{"InAMissingFolder",
                       [](const QString& folder) {
                         return QDir(folder).filePath("nulle-part/mains.csv").toStdString();
                       },
                       "fichier introuvable"},
        UnreadableCase{"Folder", [](const QString& folder) { return folder.toStdString(); },
                       "c'est un dossier"},
        UnreadableCase{"ThroughAFile",
                       [](const QString& folder) { return Touched(folder, "f.csv") + "/x.csv"; },
                       "un élément du chemin n'est pas un dossier"},
        UnreadableCase{"LinkToItself",
                       [](const QString& folder) {
                         const std::string path = QDir(folder).filePath("boucle.csv").toStdString();
                         return symlink(path.c_str(), path.c_str()) == 0 ? path : std::string();
                       },
                       "trop de liens symboliques"},
        UnreadableCase{"NotAllowed",
                       [](const QString& folder) {
                         const std::string path = Touched(folder, "secret.csv");
                         chmod(path.c_str(), 0);
                         chmod(folder.toLocal8Bit().constData(), 0755);
                         return path;
                       },
                       "permission refusée", true}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace mobirel::cli
