// The window's outputs on hostile disks and targets: every "Exporter" file (Regressi's
// file, the two class CSVs) and the workbook of "Resultats", on a full disk, under a
// file-size limit, on a read-only disk, in a missing folder, and over a device, a FIFO, a
// folder or a link to /dev/full; a link to a regular file is written through. Each is
// written whole or not at all, the old file kept byte for byte and the reason said once.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <ostream>

#include "app/ClassFilesWiring.h"
#include "app/ExportWiring.h"
#include "export/RecordingLauncher.h"
#include "support/RecordingDialogs.h"
#include "support/SmallDisk.h"

namespace mobirel {
namespace {

using testing::ChildOutcome;
using testing::FolderListing;
using testing::ReadFile;
using testing::RunOnSmallDisk;
using testing::SmallDisk;
using testing::WriteFile;

// Crosses the window's outputs with the faults that apply to them and runs each pair on a small or
// limited disk. Rows makes the pairs; the test prepares the target in the disk's setup step,
// exports through the same wiring classes as the window, and gets back one byte string with fields
// parted by NULs: message count, messages, folder comparison, device check and file contents. The
// assertions on the result are made outside that run, from these fields. The contents come last
// because they may hold NULs themselves.
struct Outlet {
  const char* name;
  std::optional<ClassFile> kind;  // empty: the workbook of "Resultats"
  QString file;
  QByteArray magic;
};

// magic is how each file must begin once written. The workbook has no file name here because the
// export chooses it; the test finds it by its pattern.
std::vector<Outlet> Outlets() {
  return {{"Regressi", ClassFile::Regressi, QStringLiteral("chute.rw3"), "EVARISTE REGRESSI"},
          {"SpreadsheetCsv", ClassFile::Spreadsheet, QStringLiteral("chute.csv"), "\xEF\xBB\xBF"},
          {"PythonCsv", ClassFile::Python, QStringLiteral("chute.csv"), "Temps(s);"},
          {"Workbook", std::nullopt, {}, "PK\x03\x04"}};
}

// What stands at the file's path before the export. It means nothing for the workbook, whose setup
// returns before the switch.
enum class Target { OldFile, Nothing, Fifo, Folder, LinkToDevFull, LinkToOldFile };

struct Fault {
  const char* name;
  SmallDisk disk;
  Target target;
  QString reason;  // empty: written
  // Set for faults of the disk or of the folder. A fault placed at the file's own path cannot be
  // prepared for the workbook, whose name is not known beforehand.
  bool workbookToo = false;
  bool missingFolder = false;
};

SmallDisk Tmpfs(bool fill, bool readOnly = false) {
  SmallDisk disk;
  disk.tmpfsSize = "1m";
  disk.fill = fill;
  disk.readOnly = readOnly;
  return disk;
}

// Limits the size of a file and not the room on the disk, yet the same reason as for a full disk
// is expected.
SmallDisk SizeLimit(rlim_t bytes) {
  SmallDisk disk;
  disk.fileSizeLimit = bytes;
  return disk;
}

const QString kNoRoom = QStringLiteral("plus de place sur le disque");
const QString kNotAFile = QStringLiteral("ce n'est pas un fichier ordinaire");

// The last row is the only one without a reason, so the only one where the export must succeed;
// the other seven must each give one message.
std::vector<Fault> Faults() {
  return {
      {"FullDisk", Tmpfs(true), Target::OldFile, kNoRoom, true},
      {"FileSizeLimit", SizeLimit(200), Target::OldFile, kNoRoom, true},
      {"ReadOnlyDisk", Tmpfs(false, true), Target::OldFile,
       QStringLiteral("le disque est en lecture seule"), true},
      {"MissingFolder", {}, Target::Nothing, QStringLiteral("dossier introuvable"), true, true},
      {"FifoInPlace", {}, Target::Fifo, kNotAFile},
      {"FolderInPlace", {}, Target::Folder, kNotAFile},
      {"LinkToDevFull", {}, Target::LinkToDevFull, kNotAFile},
      {"LinkToRegularFile", {}, Target::LinkToOldFile, {}},
  };
}

struct Row {
  Outlet outlet;
  Fault fault;
  // gtest finds this through the argument's type, so a failing row prints as Regressi/FullDisk
  // instead of as raw bytes.
  friend void PrintTo(const Row& row, std::ostream* out) {
    *out << row.outlet.name << '/' << row.fault.name;
  }
};

// Eight faults for three class files give 24 rows, and the four faults with workbookToo add one
// each: 28 in all.
std::vector<Row> Rows() {
  std::vector<Row> rows;
  for (const Fault& fault : Faults())
    for (const Outlet& outlet : Outlets())
      if (outlet.kind || fault.workbookToo)
        rows.push_back({outlet, fault});
  return rows;
}

const QByteArray kOld = "ancien contenu, gardé octet pour octet\n";

// Twelve points, x going from 10 to 65 in steps of 5 and y from 20 to 141 as 20 + i * i. The files
// made from them must stay larger than the 200 bytes of FileSizeLimit, or that fault would no
// longer strike.
ExportRequest FallRequest() {
  ExportRequest request;
  for (int i = 0; i < 12; ++i)
    request.measurement.points[0].trajectory.push_back(
        {{static_cast<std::int16_t>(10 + 5 * i), static_cast<std::int16_t>(20 + i * i)},
         static_cast<std::int16_t>(i)});
  request.measurement.timing.frameRate = 25;
  return request;
}

class FullDiskWindow : public ::testing::TestWithParam<Row> {};

TEST_P(FullDiskWindow, WritesTheWholeFileOrKeepsTheOldOneAndSaysWhyOnce) {
  const Outlet& outlet = GetParam().outlet;
  const Fault& fault = GetParam().fault;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString disk = dir.filePath("disk");
  ASSERT_TRUE(QDir().mkpath(disk));
  // The workbook's folder: missing, it cannot be made where a file stands.
  const QString results = fault.missingFolder ? disk + "/fichier/Resultats" : disk + "/Resultats";
  const QString folder = fault.missingFolder ? disk + "/absent" : disk;
  const QString path = folder + '/' + outlet.file;
  const QString linked = disk + "/vrai-" + outlet.file;

  SmallDisk small = fault.disk;
  small.folder = disk;
  // Handed over as a step instead of being run here: the target has to be made on the small disk
  // itself, while that disk still takes writes.
  small.setup = [&] {
    // For a missing folder, a plain file stands where the parent of the results folder should be,
    // so it cannot be made. Otherwise the folder is made now, as a full or read-only disk might
    // not take it later.
    if (!outlet.kind) {
      if (fault.missingFolder)
        WriteFile(disk + "/fichier", kOld);
      else
        QDir().mkpath(results);
      return;
    }
    switch (fault.target) {
      case Target::OldFile:
        WriteFile(path, kOld);
        break;
      case Target::Nothing:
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
        // The link holds the bare file name, which is resolved from the link's own folder, where
        // the real file stands too.
        QFile::link(QFileInfo(linked).fileName(), path);
        break;
    }
  };
  const ChildOutcome outcome = RunOnSmallDisk(small, [&] {
    // Listed after the setup and before the export, so a difference from the second listing comes
    // from the export.
    const QByteArray before = FolderListing(outlet.kind ? disk : results);
    RecordingDialogs dialogs;
    const ExportRequest request = FallRequest();
    if (outlet.kind) {
      dialogs.saveAnswers.push_back(path);
      // The folder the save dialog opens in stays off the small disk.
      ClassFilesWiring wiring(dialogs, dir.filePath("Resultats"));
      (void)wiring.Export(*outlet.kind, request, QStringLiteral("chute.avi"));
    } else {
      exporting::RecordingLauncher launcher = exporting::RecordingLauncher::WithSpreadsheet();
      ExportWiring wiring(dialogs, &launcher, results);
      wiring.ExportWorkbook(request);
    }
    QByteArrayList messages;
    for (const RecordingDialogs::Shown& shown : dialogs.shown)
      messages << shown.text.toUtf8();
    const QByteArray after = FolderListing(outlet.kind ? disk : results);
    QByteArray written = ReadFile(fault.target == Target::LinkToOldFile ? linked : path);
    // Exactly one workbook is read back; none or several give empty contents.
    if (!outlet.kind) {
      const QStringList kept = QDir(results).entryList({"analyse-*.xlsx"}, QDir::Files);
      written = kept.size() == 1 ? ReadFile(QDir(results).filePath(kept[0])) : QByteArray();
    }
    // An export that replaced what the link leads to, instead of refusing it, would leave a
    // regular file at /dev/full; S_ISCHR tells the two apart.
    struct stat full {};
    const bool device = ::stat("/dev/full", &full) == 0 && S_ISCHR(full.st_mode);
    return QByteArray::number(messages.size()) + '\0' + messages.join('\n') + '\0' +
           (before == after ? QByteArray("same") : "before:\n" + before + "\nafter:\n" + after) +
           '\0' + (device ? "1" : "0") + '\0' + written;
  });
  // Asked before finished, so that a machine unable to set up the fault counts as skipped and not
  // as failed.
  if (!outcome.skipped.isEmpty())
    GTEST_SKIP() << outcome.skipped.toStdString();
  ASSERT_TRUE(outcome.finished);
  const QList<QByteArray> fields = outcome.output.split('\0');
  // At least five and not exactly five: NULs inside the file's contents split the last field
  // further.
  ASSERT_GE(fields.size(), 5);
  const int messages = fields[0].toInt();
  const QString message = QString::fromUtf8(fields[1]);
  const QByteArray listing = fields[2];
  // Cut by position, since the split may have broken the contents up. The 3 stands for the
  // separators after the first three fields, the 2 for the one-character device flag and its
  // separator. With "1", a message of 40 bytes and "same", the contents start at 1 + 40 + 4 + 3 +
  // 2 = 50.
  const QByteArray written =
      outcome.output.mid(fields[0].size() + fields[1].size() + fields[2].size() + 3 + 2);
  EXPECT_EQ(fields[3], "1") << "/dev/full is still a device";

  if (fault.reason.isEmpty()) {
    EXPECT_EQ(messages, 0) << message.toStdString();
    EXPECT_TRUE(written.startsWith(outlet.magic)) << "written through the link";
    EXPECT_EQ(listing, "same") << "the link stays a link " << listing.toStdString();
    return;
  }
  ASSERT_EQ(messages, 1) << "said once";
  // The message names the file for a class file, whose path the user chose, and the folder for the
  // workbook. It is compared whole, up to the final full stop.
  const QString expected = outlet.kind
                               ? kFileNotWritten.arg(QDir::toNativeSeparators(path))
                               : "Le classeur n'a pas pu être enregistré dans le dossier :\n" +
                                     QDir::toNativeSeparators(results);
  EXPECT_EQ(message.toStdString(), (expected + " : " + fault.reason + ".").toStdString());
  if (outlet.kind) {
    EXPECT_EQ(listing, "same") << listing.toStdString();
  } else {
    // No workbook, and no reserved name left empty.
    EXPECT_TRUE(listing == "same" || fault.missingFolder) << listing.toStdString();
  }
  // kOld stands at path only for a class file with this target; elsewhere there is no old content
  // to compare.
  if (fault.target == Target::OldFile && outlet.kind) {
    EXPECT_EQ(written, kOld) << "the old file, byte for byte";
  }
}

// Joined by an underscore, as in Workbook_FullDisk: gtest refuses the slash of PrintTo in a test's
// name.
INSTANTIATE_TEST_SUITE_P(Outlets, FullDiskWindow, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<Row>& row) {
                           return std::string(row.param.outlet.name) + "_" + row.param.fault.name;
                         });

}  // namespace
}  // namespace mobirel
