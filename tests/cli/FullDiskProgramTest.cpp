// Every output of the batch tool on hostile disks and targets: a full disk, a disk with a
// few kilobytes left, a file-size limit, a missing folder, a read-only disk, a device, a
// FIFO or a folder in the file's place, a link to /dev/full, and a link to a regular file
// (written through). Each either writes the whole file in place or leaves the old one byte
// for byte, exits 1 and says why in French, with nothing left beside it.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <ostream>
#include <thread>

#include "support/SmallDisk.h"

namespace mobirel::testing {
namespace {

// One output of the tool: the file it writes and the options that ask for it.
struct Outlet {
  const char* name;
  QString file;
  std::function<QStringList(const QString& path)> options;
  // What the file starts with once written.
  QByteArray magic;
  // Its message when it cannot be written, before « : reason. ».
  QString message;
};

const QStringList kAnalysis = {QStringLiteral(MOBIREL_SAMPLE_VIDEO), "--colour", "230,80,40",
                               "--start", "100,60"};

Outlet ResultsOutlet(const char* name, const char* file, QByteArray magic, QStringList more = {}) {
  return {name, QString::fromLatin1(file),
          [more](const QString& path) {
            return QStringList{"--output", path} + more;
          },
          std::move(magic), QStringLiteral("Impossible d'écrire le fichier de résultats « %1 »")};
}

std::vector<Outlet> Outlets() {
  return {
      ResultsOutlet("Csv", "prev.csv", "Temps(s),"),
      ResultsOutlet("Workbook", "prev.xlsx", "PK\x03\x04"),
      ResultsOutlet("Regressi", "prev.rw3", "EVARISTE REGRESSI"),
      ResultsOutlet("ClassCsv", "prev.csv", "\xEF\xBB\xBFTemps", {"--csv", "fr"}),
      // The summary takes the table's place on standard output: only the picture is a file.
      {"Picture", QStringLiteral("prev.png"),
       [](const QString& path) {
         return QStringList{"--picture", path, "--summary"};
       },
       "\x89PNG", QStringLiteral("Impossible d'écrire l'image de la trajectoire « %1 »")},
  };
}

// What stands in the file's place before the run.
enum class Target { OldFile, Nothing, Device, Fifo, Folder, LinkToDevFull, LinkToOldFile };

struct Fault {
  const char* name;
  SmallDisk disk;  // folder set per run
  Target target;
  // The reason said, empty when the file is written.
  QString reason;
  // The outlets this fault applies to; empty: all.
  std::vector<std::string> only{};
  // The file goes into a folder that does not exist.
  bool missingFolder = false;
};

SmallDisk Tmpfs(bool fill, std::size_t freeBytes = 0, bool readOnly = false) {
  SmallDisk disk;
  disk.tmpfsSize = "1m";
  disk.fill = fill;
  disk.freeBytes = freeBytes;
  disk.readOnly = readOnly;
  return disk;
}

SmallDisk SizeLimit(rlim_t bytes) {
  SmallDisk disk;
  disk.fileSizeLimit = bytes;
  return disk;
}

const QString kNoRoom = QStringLiteral("plus de place sur le disque");
const QString kNotAFile = QStringLiteral("ce n'est pas un fichier ordinaire");

std::vector<Fault> Faults() {
  return {
      {"FullDisk", Tmpfs(true), Target::OldFile, kNoRoom},
      {"FullDiskNewFile", Tmpfs(true), Target::Nothing, kNoRoom},
      // A page left: room for the CSV, Regressi's file and the sample's picture (3 KB), not
      // for the workbook, which is cut short there.
      {"FewKilobytesLeft", Tmpfs(true, 4096), Target::OldFile, kNoRoom, {"Workbook"}},
      // Every output is longer than the limit: each is cut short by it.
      {"FileSizeLimit", SizeLimit(512), Target::OldFile, kNoRoom},
      {"MissingFolder", {}, Target::Nothing, QStringLiteral("dossier introuvable"), {}, true},
      {"ReadOnlyDisk", Tmpfs(false, 0, true), Target::OldFile,
       QStringLiteral("le disque est en lecture seule")},
      {"DeviceInPlace", {}, Target::Device, kNotAFile},
      {"FifoInPlace", {}, Target::Fifo, kNotAFile},
      {"FolderInPlace", {}, Target::Folder, kNotAFile},
      {"LinkToDevFull", {}, Target::LinkToDevFull, kNotAFile},
      {"LinkToRegularFile", {}, Target::LinkToOldFile, {}},
  };
}

struct Row {
  Outlet outlet;
  Fault fault;
  friend void PrintTo(const Row& row, std::ostream* out) {
    *out << row.outlet.name << '/' << row.fault.name;
  }
};

std::vector<Row> Rows() {
  std::vector<Row> rows;
  for (const Fault& fault : Faults())
    for (const Outlet& outlet : Outlets())
      if (fault.only.empty() || std::find(fault.only.begin(), fault.only.end(),
                                          std::string(outlet.name)) != fault.only.end())
        rows.push_back({outlet, fault});
  return rows;
}

const QByteArray kOld = "ancien contenu, gardé octet pour octet\n";

// The fields a run in the child hands back.
struct Seen {
  int status = -1;
  QString err;
  QByteArray listing;
  QByteArray file;  // the old file, or the file the link leads to, after the run
  bool devFullStillADevice = false;
};

QByteArray Pack(const Seen& seen) {
  return QByteArray::number(seen.status) + '\0' + seen.err.toUtf8() + '\0' + seen.listing + '\0' +
         (seen.devFullStillADevice ? "1" : "0") + '\0' + seen.file;
}

Seen Unpack(const QByteArray& bytes) {
  Seen seen;
  const QList<QByteArray> fields = bytes.split('\0');
  if (fields.size() < 5)
    return seen;
  seen.status = fields[0].toInt();
  seen.err = QString::fromUtf8(fields[1]);
  seen.listing = fields[2];
  seen.devFullStillADevice = fields[3] == "1";
  seen.file = bytes.mid(fields[0].size() + fields[1].size() + fields[2].size() + 4 + 1);
  return seen;
}

class FullDiskProgram : public ::testing::TestWithParam<Row> {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  QTemporaryDir dir_;
};

TEST_P(FullDiskProgram, WritesTheWholeFileOrKeepsTheOldOneAndSaysWhy) {
  const Outlet& outlet = GetParam().outlet;
  const Fault& fault = GetParam().fault;
  const QString disk = dir_.filePath("disk");
  ASSERT_TRUE(QDir().mkpath(disk));
  const QString folder = fault.missingFolder ? disk + "/absent" : disk;
  const QString path = folder + '/' + outlet.file;
  const QString linked = disk + "/vrai-" + outlet.file;

  SmallDisk small = fault.disk;
  small.folder = disk;
  small.setup = [&] {
    switch (fault.target) {
      case Target::OldFile:
        WriteFile(path, kOld);
        break;
      case Target::Nothing:
        break;
      case Target::Device:
        // The same device as /dev/full, under the file's name.
        (void)::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 7));
        break;
      case Target::Fifo:
        (void)::mkfifo(QFile::encodeName(path).constData(), 0644);
        break;
      case Target::Folder:
        QDir().mkpath(path);
        break;
      case Target::LinkToDevFull:
        QFile::link(QStringLiteral("/dev/full"), path);
        break;
      case Target::LinkToOldFile:
        WriteFile(linked, kOld);
        QFile::link(QFileInfo(linked).fileName(), path);
        break;
    }
  };
  const ChildOutcome outcome = RunOnSmallDisk(small, [&] {
    if (fault.target == Target::Device && !IsCharacterDevice(QFile::encodeName(path)))
      return QByteArray("no device node");
    const QByteArray listingBefore = FolderListing(disk);
    const SpawnedRun run =
        SpawnAndWait(QStringLiteral(MOBIREL_ANALYSE_PROGRAM), kAnalysis + outlet.options(path),
                     dir_.filePath("out"), dir_.filePath("err"));
    Seen seen;
    seen.status = run.status;
    seen.err = QString::fromUtf8(run.err);
    seen.listing = FolderListing(disk);
    // A temporary left behind would show as one more entry.
    if (seen.listing != listingBefore)
      seen.listing = "before:\n" + listingBefore + "\nafter:\n" + seen.listing;
    else
      seen.listing = "same";
    seen.file = ReadFile(fault.target == Target::LinkToOldFile ? linked : path);
    seen.devFullStillADevice = IsCharacterDevice("/dev/full");
    return Pack(seen);
  });
  if (!outcome.skipped.isEmpty())
    GTEST_SKIP() << outcome.skipped.toStdString();
  ASSERT_TRUE(outcome.finished);
  if (outcome.output == "no device node")
    GTEST_SKIP() << "no device node can be made here (needs root)";
  const Seen seen = Unpack(outcome.output);

  EXPECT_TRUE(seen.devFullStillADevice);
  if (fault.reason.isEmpty()) {
    EXPECT_EQ(seen.status, 0) << seen.err.toStdString();
    EXPECT_TRUE(seen.file.startsWith(outlet.magic))
        << "written through the link: " << seen.file.left(40).toStdString();
    EXPECT_EQ(seen.listing, "same") << "the link stays a link " << seen.listing.toStdString();
    return;
  }
  EXPECT_EQ(seen.status, 1);
  EXPECT_EQ(seen.err.toStdString(),
            ("mobirel-analyse : " + outlet.message.arg(path) + " : " + fault.reason + ".\n")
                .toStdString());
  EXPECT_EQ(seen.listing, "same") << seen.listing.toStdString();
  if (fault.target == Target::OldFile) {
    EXPECT_EQ(seen.file, kOld) << "the old file, byte for byte";
  }
  if (fault.target == Target::Device || fault.target == Target::Fifo ||
      fault.target == Target::Folder) {
    EXPECT_TRUE(seen.file.isEmpty());
  }
}

INSTANTIATE_TEST_SUITE_P(Outlets, FullDiskProgram, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<Row>& row) {
                           return std::string(row.param.outlet.name) + "_" + row.param.fault.name;
                         });

// Standard output as the results' outlet: a device that refuses every byte, or a file on a
// full disk; the tool says it, exit 1, in French.
struct StdoutCase {
  const char* name;
  bool fullDisk;  // else /dev/full
  QStringList options;
  QString message;
  friend void PrintTo(const StdoutCase& c, std::ostream* out) { *out << c.name; }
};

class FullStandardOutput : public ::testing::TestWithParam<StdoutCase> {};

TEST_P(FullStandardOutput, IsAFailureWithItsReason) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString disk = dir.filePath("disk");
  ASSERT_TRUE(QDir().mkpath(disk));
  SmallDisk small = GetParam().fullDisk ? Tmpfs(true) : SmallDisk{};
  small.folder = disk;
  const QString out = GetParam().fullDisk ? disk + "/sortie.csv" : QStringLiteral("/dev/full");
  const ChildOutcome outcome = RunOnSmallDisk(small, [&] {
    const SpawnedRun run = SpawnAndWait(QStringLiteral(MOBIREL_ANALYSE_PROGRAM), GetParam().options,
                                        out, dir.filePath("err"));
    Seen seen;
    seen.status = run.status;
    seen.err = QString::fromUtf8(run.err);
    seen.devFullStillADevice = IsCharacterDevice("/dev/full");
    return Pack(seen);
  });
  if (!outcome.skipped.isEmpty())
    GTEST_SKIP() << outcome.skipped.toStdString();
  ASSERT_TRUE(outcome.finished);
  const Seen seen = Unpack(outcome.output);
  EXPECT_EQ(seen.status, 1);
  EXPECT_EQ(seen.err.toStdString(),
            ("mobirel-analyse : " + GetParam().message + " : plus de place sur le disque.\n")
                .toStdString());
  EXPECT_TRUE(seen.devFullStillADevice);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, FullStandardOutput,
    ::testing::Values(StdoutCase{"ResultsOnDevFull", false, kAnalysis,
                                 "impossible d'écrire les résultats sur la sortie standard"},
                      StdoutCase{"ResultsOnAFullDisk", true, kAnalysis,
                                 "impossible d'écrire les résultats sur la sortie standard"},
                      StdoutCase{"SummaryOnDevFull", false, kAnalysis + QStringList{"--summary"},
                                 "impossible d'écrire le résumé sur la sortie standard"},
                      StdoutCase{"InfoOnDevFull",
                                 false,
                                 {QStringLiteral(MOBIREL_SAMPLE_VIDEO), "--info"},
                                 "impossible d'écrire sur la sortie standard"}),
    [](const ::testing::TestParamInfo<StdoutCase>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace mobirel::testing

namespace mobirel::testing {
namespace {

// The library that writes workbooks prints English lines of its own when its scratch files
// fail (a full /tmp): the user reads only the tool's French line, unless --verbose.
TEST(FullScratchDisk, ShowsTheLibrarysOwnLinesOnlyWithVerbose) {
  // The child covers /tmp with a full tmpfs, and the project's build may itself lie under
  // /tmp: the tool is run through a descriptor opened before, and writes off /tmp.
  QTemporaryDir dir(QStringLiteral("/var/tmp/mobirel-scratch-XXXXXX"));
  ASSERT_TRUE(dir.isValid());
  const int tool = ::open(MOBIREL_ANALYSE_PROGRAM, O_PATH);
  ASSERT_GE(tool, 0);
  const QString program = QStringLiteral("/proc/self/fd/%1").arg(tool);
  QTemporaryDir videos(QStringLiteral("/var/tmp/mobirel-video-XXXXXX"));
  ASSERT_TRUE(videos.isValid());
  const QString video = videos.filePath(QStringLiteral("chute-libre.avi"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(MOBIREL_SAMPLE_VIDEO), video));
  SmallDisk disk;
  disk.tmpfsSize = "64k";
  disk.folder = QStringLiteral("/tmp");
  disk.fill = true;
  const QString workbook = dir.filePath("r.xlsx");
  const ChildOutcome outcome = RunOnSmallDisk(disk, [&] {
    QByteArray seen;
    for (const bool verbose : {false, true}) {
      QStringList arguments = kAnalysis + QStringList{"--output", workbook};
      arguments[0] = video;
      if (verbose)
        arguments << "--verbose";
      const SpawnedRun run =
          SpawnAndWait(program, arguments, dir.filePath("out"), dir.filePath("err"));
      seen += QByteArray::number(run.status) + '\0' + run.err + '\0';
    }
    return seen;
  });
  ::close(tool);
  if (!outcome.skipped.isEmpty())
    GTEST_SKIP() << outcome.skipped.toStdString();
  ASSERT_TRUE(outcome.finished);
  const QList<QByteArray> fields = outcome.output.split('\0');
  ASSERT_GE(fields.size(), 4);
  const std::string line = ("mobirel-analyse : Impossible d'écrire le fichier de résultats « " +
                            workbook + " » : plus de place sur le disque.\n")
                               .toStdString();
  EXPECT_EQ(fields[0], "1");
  EXPECT_EQ(fields[1].toStdString(), line);
  EXPECT_EQ(fields[2], "1");
  EXPECT_TRUE(fields[3].contains("[WARNING]") || fields[3].contains("[ERROR]"))
      << fields[3].toStdString();
  EXPECT_TRUE(fields[3].toStdString().find(line) != std::string::npos);
  EXPECT_FALSE(QFile::exists(workbook));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList({"err", "out"}))
      << "no scratch folder";
}

}  // namespace
}  // namespace mobirel::testing

namespace mobirel::testing {
namespace {

// A tool stopped at any moment (Ctrl-C, a kill, a killed session) leaves beside its
// workbook either nothing or the whole workbook: no scratch folder, no temporary, no half
// file.
TEST(StoppedTool, LeavesNoScratchAndNoHalfWorkbook) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString workbook = dir.filePath("r.xlsx");
  for (const int signal : {SIGTERM, SIGINT, SIGKILL}) {
    for (int delay = 0; delay <= 400; delay += 25) {
      SCOPED_TRACE(std::to_string(signal) + " after " + std::to_string(delay) + " ms");
      QFile::remove(workbook);
      QProcess tool;
      tool.start(QStringLiteral(MOBIREL_ANALYSE_PROGRAM),
                 kAnalysis + QStringList{"--output", workbook});
      ASSERT_TRUE(tool.waitForStarted(10000));
      std::this_thread::sleep_for(std::chrono::milliseconds(delay));
      ::kill(static_cast<pid_t>(tool.processId()), signal);
      ASSERT_TRUE(tool.waitForFinished(30000));
      const QStringList left =
          QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
      ASSERT_TRUE(left.isEmpty() || left == QStringList{"r.xlsx"}) << left.join(' ').toStdString();
      if (!left.isEmpty()) {
        const QByteArray bytes = ReadFile(workbook);
        EXPECT_TRUE(bytes.startsWith("PK\x03\x04"));
        // The end of a zip's central directory closes every whole workbook.
        EXPECT_TRUE(bytes.right(22).startsWith("PK\x05\x06")) << "a whole workbook";
      }
    }
  }
}

}  // namespace
}  // namespace mobirel::testing
