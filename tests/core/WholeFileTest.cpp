// Writing a file whole: in place once complete, or not at all with the old file kept byte
// for byte and nothing left beside it, whatever stands at the path or whatever the disk
// refuses; and the reasons in French.
#include "core/WholeFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>
#include <ostream>

#include "core/FileErrorText.h"
#include "support/SmallDisk.h"

namespace mobirel {
namespace {

using testing::ChildOutcome;
using testing::FolderListing;
using testing::IsCharacterDevice;
using testing::ReadFile;
using testing::RunOnSmallDisk;
using testing::SmallDisk;
using testing::WriteFile;

// Both contents are told apart by a plain comparison: a refused write must leave these 43 bytes,
// and a successful one must leave all of kNew.
const QByteArray kOld = "l'ancien fichier, qui doit rester tel quel\n";
// 3021 bytes in all: 20 of opening text, 3000 times 'n' and the newline. That is more than the
// 1000 bytes of the FileSizeLimit case and far less than the 64k of the tmpfs cases, so only the
// limit chosen by a case stands in the way. Keep it between the two when changing it.
const QByteArray kNew = QByteArray("le nouveau fichier, ") + QByteArray(3000, 'n') + '\n';

// Makes what stands at `path` in `folder`.
using Setup = std::function<void(const QString& folder, const QString& path)>;

// The rows of kCases fill these fields by position, and the last two may be left out. A new field
// therefore belongs at the end with a default, or every row has to change.
struct WriteCase {
  const char* name;
  Setup setup;
  SmallDisk disk;  // folder set per run
  // 0 when written; the error otherwise.
  int error;
  // Where the path is, relative to the folder.
  QString path = QStringLiteral("resultats.csv");
  // The file whose bytes are checked, relative to the folder; empty: the path.
  QString checked{};
  friend void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }
};

void OldFile(const QString&, const QString& path) {
  WriteFile(path, kOld);
}

void Nothing(const QString&, const QString&) {}

// With `fill` the cases expect ENOSPC, with `readOnly` EROFS. The folder stays unset here because
// the test only knows it once its temporary directory exists.
SmallDisk Tmpfs(bool fill, bool readOnly = false) {
  SmallDisk disk;
  disk.tmpfsSize = "64k";
  disk.fill = fill;
  disk.readOnly = readOnly;
  return disk;
}

// The old file's 43 bytes fit under the 1000 used below, so the setup can still write it and only
// the new contents run into the limit.
SmallDisk SizeLimit(rlim_t bytes) {
  SmallDisk disk;
  disk.fileSizeLimit = bytes;
  return disk;
}

const WriteCase kCases[] = {
    {"NewFile", Nothing, {}, 0},
    {"ReplacesAnOldFile", OldFile, {}, 0},
    {"ThroughALinkToAFile",
     [](const QString& folder, const QString& path) {
       // QFile::link takes the target first and the link's own path second. A relative target is
       // looked up from the folder that holds the link, so this name means the file just written
       // beside it.
       WriteFile(folder + "/vrai.csv", kOld);
       QFile::link("vrai.csv", path);
     },
     {},
     0,
     QStringLiteral("resultats.csv"),
     QStringLiteral("vrai.csv")},
    {"ThroughAChainOfLinks",
     [](const QString& folder, const QString& path) {
       QDir().mkpath(folder + "/sous");
       WriteFile(folder + "/sous/vrai.csv", kOld);
       // Two hops: resultats.csv leads to sous/lien.csv, which leads to vrai.csv. The second
       // target counts from sous, so the end is sous/vrai.csv; a writer that resolved it from the
       // first folder would miss the file that is checked.
       QFile::link("sous/lien.csv", path);
       QFile::link("vrai.csv", folder + "/sous/lien.csv");
     },
     {},
     0,
     QStringLiteral("resultats.csv"),
     QStringLiteral("sous/vrai.csv")},
    {"ThroughALinkToAFileNotYetMade",
     [](const QString&, const QString& path) { QFile::link("nouveau.csv", path); },
     {},
     0,
     QStringLiteral("resultats.csv"),
     QStringLiteral("nouveau.csv")},
    {"MissingFolder", Nothing, {}, ENOENT, QStringLiteral("absent/resultats.csv")},
    {"AFileForAFolder",
     [](const QString& folder, const QString&) { WriteFile(folder + "/fichier", kOld); },
     {},
     ENOTDIR,
     QStringLiteral("fichier/resultats.csv")},
    {"LinkToDevFull",
     [](const QString&, const QString& path) { QFile::link("/dev/full", path); },
     {},
     kNotARegularFile},
    {"Fifo",
     [](const QString&, const QString& path) {
       ::mkfifo(QFile::encodeName(path).constData(), 0644);
     },
     {},
     kNotARegularFile},
    {"AFolderInPlace",
     [](const QString&, const QString& path) { QDir().mkpath(path); },
     {},
     kNotARegularFile},
    {"LinksInALoop",
     [](const QString& folder, const QString& path) {
       // resultats.csv points to b.csv and b.csv back to resultats.csv, so following the links
       // never reaches a file and the expected error is ELOOP.
       QFile::link("b.csv", path);
       QFile::link("resultats.csv", folder + "/b.csv");
     },
     {},
     ELOOP},
    {"FullDisk", OldFile, Tmpfs(true), ENOSPC},
    {"FullDiskNewFile", Nothing, Tmpfs(true), ENOSPC},
    {"FileSizeLimit", OldFile, SizeLimit(1000), EFBIG},
    {"ReadOnlyDisk", OldFile, Tmpfs(false, true), EROFS},
};

class WholeFile : public ::testing::TestWithParam<WriteCase> {};

// Each case runs once per sync mode. The lambda given to RunOnSmallDisk makes no expectation
// itself: it packs what it saw into five fields separated by zero bytes, and the expectations are
// made afterwards on the returned output.
TEST_P(WholeFile, IsWrittenWholeOrLeavesTheOldOneAsItWas) {
  const WriteCase& c = GetParam();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString folder = dir.filePath("disk");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString path = folder + '/' + c.path;
  // For links this names the final target rather than the link. Had the write replaced the link
  // with a plain file, reading the path would show the new bytes, but vrai.csv would still hold
  // the old ones and the case would fail.
  const QString checked = c.checked.isEmpty() ? path : folder + '/' + c.checked;
  SmallDisk disk = c.disk;
  disk.folder = folder;
  // Captured by reference: the case, the folder and the path all outlive both runs of the loop.
  disk.setup = [&] { c.setup(folder, path); };
  for (const FileSync sync : {FileSync::Durable, FileSync::Quick}) {
    SCOPED_TRACE(sync == FileSync::Durable ? "durable" : "quick");
    const ChildOutcome outcome = RunOnSmallDisk(disk, [&] {
      // Read before the write, so that a refused write is compared with what was really there,
      // including when there was no file at all.
      const QByteArray oldBytes = ReadFile(checked);
      const QByteArray before = FolderListing(folder);
      // The contents go in as two pieces, 10 and 3011 bytes, so the result is right only if the
      // pieces are joined in order with nothing lost between them.
      const FileOutcome written = WriteWholeFile(
          path, {QByteArrayView(kNew).first(10), QByteArrayView(kNew).sliced(10)}, sync);
      const QByteArray after = FolderListing(folder);
      const QByteArray now = ReadFile(checked);
      // Fields in order: error number, reason, whether /dev/full is still a device, state of the
      // contents, state of the folder. A new field needs its own separator and a change to the
      // expected size of 5 below.
      QByteArray seen = QByteArray::number(written.error) + '\0';
      seen += written.Reason().toUtf8() + '\0';
      seen += IsCharacterDevice("/dev/full") ? "1" : "0";
      seen += '\0';
      if (written)
        seen += now == kNew ? "new" : "wrong: " + now.left(40);
      else
        seen += now == oldBytes ? "old" : "changed: " + now.left(40);
      seen += '\0';
      // Nothing is left beside the file: a temporary would be a hidden entry.
      QByteArray left;
      // Only hidden entries that were absent before count, so one that the setup had made would
      // not be blamed on the write.
      for (const QByteArray& entry : after.split('\n'))
        if (entry.startsWith('.') && !before.split('\n').contains(entry))
          left += entry + ' ';
      // A refused write must leave the listing identical. A successful one may change it, since a
      // new file appears, so there only the hidden entries are judged.
      seen += left.isEmpty() && (written || before == after) ? QByteArray("clean")
                                                             : before + " -> " + after;
      return seen;
    });
    // Leaves the whole test, so the other sync mode is not tried either once a run is skipped.
    if (!outcome.skipped.isEmpty())
      GTEST_SKIP() << outcome.skipped.toStdString();
    ASSERT_TRUE(outcome.finished);
    const QList<QByteArray> fields = outcome.output.split('\0');
    // An assertion rather than an expectation, because the lines below index the fields up to 4.
    ASSERT_EQ(fields.size(), 5);
    EXPECT_EQ(fields[0].toInt(), c.error);
    // The reason must be empty on success, and otherwise the text FileErrorText gives for the same
    // number with its default access.
    EXPECT_EQ(fields[1].toStdString(),
              c.error == 0 ? std::string() : FileErrorText(c.error).toStdString());
    // Checked in every case, though it matters most for LinkToDevFull: putting a finished file in
    // place of the link's target would turn the device into an ordinary file.
    EXPECT_EQ(fields[2], "1") << "/dev/full stays a device";
    EXPECT_EQ(fields[3], c.error == 0 ? "new" : "old");
    EXPECT_EQ(fields[4], "clean") << fields[4].toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, WholeFile, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<WriteCase>& c) {
                           return std::string(c.param.name);
                         });

// Here the device is named directly, without a link and outside RunOnSmallDisk, through the call
// that takes a single piece and the default sync mode.
TEST(WholeFileOnDevFull, IsRefusedAndTheDeviceStaysADevice) {
  const FileOutcome written = WriteWholeFile(QStringLiteral("/dev/full"), QByteArrayView("x"));
  EXPECT_EQ(written.error, kNotARegularFile);
  EXPECT_TRUE(IsCharacterDevice("/dev/full"));
}

TEST(WholeFilePermissions, AReplacedFileKeepsItsOwn) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("r.csv");
  WriteFile(path, kOld);
  // 0604 lets others read but not the group, which a file created with usual defaults such as 0644
  // or 0600 would not match. chmod sets it exactly, whatever the umask.
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0604), 0);
  ASSERT_TRUE(WriteWholeFile(path, QByteArrayView(kNew)));
  struct stat status {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
  // The mask drops the file type bits that st_mode also carries and keeps the permission bits.
  EXPECT_EQ(status.st_mode & 07777, 0604u);
}

struct ReasonCase {
  int error;
  FileAccess access;
  const char* text;
};

// The same number can need two texts: ENOENT is a missing folder when writing but a missing file
// when reading. The last case, 9999, checks that a number without a text of its own is still
// shown.
TEST(FileErrorText, SaysTheReasonInFrench) {
  const ReasonCase cases[] = {
      {ENOSPC, FileAccess::Writing, "plus de place sur le disque"},
      {EDQUOT, FileAccess::Writing, "plus de place sur le disque"},
      {EFBIG, FileAccess::Writing, "plus de place sur le disque"},
      {ENOENT, FileAccess::Writing, "dossier introuvable"},
      {ENOENT, FileAccess::Reading, "fichier introuvable"},
      {EACCES, FileAccess::Writing, "permission refusée"},
      {EPERM, FileAccess::Reading, "permission refusée"},
      {EROFS, FileAccess::Writing, "le disque est en lecture seule"},
      {kNotARegularFile, FileAccess::Writing, "ce n'est pas un fichier ordinaire"},
      {EISDIR, FileAccess::Writing, "ce n'est pas un fichier ordinaire"},
      {EISDIR, FileAccess::Reading, "c'est un dossier"},
      {ENOTDIR, FileAccess::Writing, "dossier introuvable"},
      {ENOTDIR, FileAccess::Reading, "un élément du chemin n'est pas un dossier"},
      {kUnknownWriteError, FileAccess::Writing, "erreur d'écriture"},
      {9999, FileAccess::Writing, "erreur du système n° 9999"},
  };
  for (const ReasonCase& c : cases) {
    SCOPED_TRACE(c.error);
    // Compared as UTF-8 bytes, so the accents count and a failure prints readable text.
    EXPECT_EQ(FileErrorText(c.error, c.access).toStdString(), std::string(c.text));
  }
}

}  // namespace
}  // namespace mobirel
