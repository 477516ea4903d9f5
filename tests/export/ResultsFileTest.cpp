// Where workbooks are kept and how they are named: never one over another.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "export/ProgramLauncher.h"
#include "export/RecordingLauncher.h"
#include "export/ResultsFile.h"

namespace mobirel::exporting {
namespace {

// Pins down the path a new workbook gets and the way it is handed to a spreadsheet program. The
// naming and reserving tests share this one fixed moment, so expected names can be spelled out and
// repeated reservations collide on purpose. Reservations work on real temporary folders, while the
// opening tests go through a RecordingLauncher, which starts nothing and keeps the program and
// arguments it was given.
const QDateTime kWhen(QDate(2026, 1, 2), QTime(3, 4, 5));

// The first attempt carries no number; later ones append it, so attempt 2 ends in "-2". Month, day
// and time are padded to two digits: 3:04:05 becomes 030405.
TEST(ResultsFile, NamesWorkbooksAfterLocalTimeAndAttempt) {
  EXPECT_EQ(WorkbookFileName(kWhen, 1), "analyse-20260102-030405.xlsx");
  EXPECT_EQ(WorkbookFileName(kWhen, 2), "analyse-20260102-030405-2.xlsx");
  EXPECT_EQ(WorkbookFileName(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)), 11),
            "analyse-20261231-235959-11.xlsx");
}

TEST(ResultsFile, ReservesANewFileEachTimeWithinTheSameSecond) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString folder = dir.filePath("Resultats/plus/loin");
  const QString first = ReserveWorkbookFile(folder, kWhen);
  ASSERT_EQ(first, QDir(folder).filePath("analyse-20260102-030405.xlsx")) << "folder made";

  QFile existing(first);
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.write("keep");
  existing.close();
  // The test writes nothing to the "-2" file, yet the third call moves on to "-3": reserving must
  // itself take the name.
  const QString second = ReserveWorkbookFile(folder, kWhen);
  const QString third = ReserveWorkbookFile(folder, kWhen);
  EXPECT_EQ(second, QDir(folder).filePath("analyse-20260102-030405-2.xlsx"));
  EXPECT_EQ(third, QDir(folder).filePath("analyse-20260102-030405-3.xlsx"));
  ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
  EXPECT_EQ(existing.readAll(), "keep") << "an existing file is never replaced";
}

TEST(ResultsFile, RefusesAFolderThatCannotBeMade) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A plain file stands where a parent folder is needed, so creation fails whatever the user's
  // rights are. Failure comes back as an empty path.
  QFile blocker(dir.filePath("fichier"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EXPECT_EQ(ReserveWorkbookFile(dir.filePath("fichier/Resultats"), kWhen), "");
  EXPECT_EQ(ReserveWorkbookFile("", kWhen), "");
}

TEST(OpenInSpreadsheet, StartsCalcOrTheDesktopsApplicationWithoutAShell) {
  struct Case {
    const char* name;
    QMap<QString, QString> installed;
    QStringList failing;
    bool opened;
    QStringList starts;  // program then arguments, one start per entry joined by '|'
  };
  const QString file = "/tmp/r/analyse-20260102-030405.xlsx";
  const Case cases[] = {
      {"LibreOffice",
       {{"soffice", "/o/soffice"}, {"xdg-open", "/x/xdg-open"}},
       {},
       true,
       {"/o/soffice|--calc|-n|" + file}},
      {"LibreOffice under its other name",
       {{"libreoffice", "/o/libreoffice"}},
       {},
       true,
       {"/o/libreoffice|--calc|-n|" + file}},
      {"no LibreOffice", {{"xdg-open", "/x/xdg-open"}}, {}, true, {"/x/xdg-open|" + file}},
      {"LibreOffice fails to start",
       {{"soffice", "/o/soffice"}, {"xdg-open", "/x/xdg-open"}},
       {"/o/soffice"},
       true,
       {"/o/soffice|--calc|-n|" + file, "/x/xdg-open|" + file}},
      {"nothing installed", {}, {}, false, {}},
      {"nothing starts",
       {{"xdg-open", "/x/xdg-open"}},
       {"/x/xdg-open"},
       false,
       {"/x/xdg-open|" + file}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingLauncher launcher;
    launcher.installed = c.installed;
    launcher.failing = c.failing;
    EXPECT_EQ(OpenInSpreadsheet(file, launcher), c.opened);
    QStringList starts;
    // A failed start is recorded too, which is why "LibreOffice fails to start" expects two
    // entries.
    for (const auto& start : launcher.starts)
      starts << (QStringList{start.program} + start.arguments).join('|');
    EXPECT_EQ(starts, c.starts);
  }
}

TEST(OpenInSpreadsheet, HandsOverAnAbsolutePath) {
  RecordingLauncher launcher;
  launcher.installed = {{"xdg-open", "/x/xdg-open"}};
  // A relative name starting with a dash could be taken for an option by the program; an absolute
  // path cannot.
  ASSERT_TRUE(OpenInSpreadsheet("-fichier.xlsx", launcher));
  ASSERT_EQ(launcher.starts.size(), 1u);
  EXPECT_EQ(launcher.starts[0].arguments, QStringList{QDir::current().filePath("-fichier.xlsx")});
}

}  // namespace
}  // namespace mobirel::exporting
