// The export command of the main window: the workbook kept in the results folder, handed
// to the spreadsheet through the launcher, and the messages when that cannot be done.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "app/ExportWiring.h"
#include "app/MainWindow.h"
#include "export/RecordingLauncher.h"
#include "support/RecordingDialogs.h"

namespace mobirel {
namespace {

// Drives the workbook export through a real MainWindow, built anew for each run, with its dialogs
// and launcher replaced by recorders. Export fills the form, runs the command and notes the frame
// rate left in the form; the tests then look at the recorded starts, the messages shown and the
// workbooks found in the results folder. The recorders and the temporary folder belong to the
// fixture, so they outlive each window and gather entries over several runs of one test.
class ExportCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(QDir().mkpath(dir_.filePath("Images")));
    // A plain file, below which no folder can be made: "fichier/Resultats" is refused without any
    // change of permissions.
    QFile blocker(dir_.filePath("fichier"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  }

  // Runs the command on a form with three tracked points and `resultsFolder`.
  void Export(const QString& resultsFolder) {
    MainWindowOptions options;
    options.imagesFolder = dir_.filePath("Images/");
    options.resultsFolder = resultsFolder;
    options.dialogs = &dialogs_;
    options.launcher = &launcher_;
    options.endProgram = [] {};
    MainWindow form(options);
    // Set to 0 before the export, so that a rate corrected in the form itself would show in
    // frameRateAfter_.
    form.video().timing.frameRate = 0;
    for (int i = 1; i <= 3; ++i) {
      form.trajectory().push_back(
          {{static_cast<std::int16_t>(10 * i), 20}, static_cast<std::int16_t>(i)});
    }
    form.ExportWorkbook();
    frameRateAfter_ = form.video().timing.frameRate;
  }

  QStringList Kept() const {
    return QDir(dir_.filePath("Resultats")).entryList({"analyse-*.xlsx"}, QDir::Files);
  }

  QTemporaryDir dir_;
  RecordingDialogs dialogs_;
  exporting::RecordingLauncher launcher_;
  // Starts at -1, so the check against 0 fails if Export never reached its last line.
  double frameRateAfter_ = -1;
};

TEST_F(ExportCommand, HandsEachAnalysisToCalcAsANewDocument) {
  launcher_.installed = {{"soffice", "/o/soffice"}, {"xdg-open", "/x/xdg-open"}};
  Export(dir_.filePath("Resultats"));
  Export(dir_.filePath("Resultats"));

  const QStringList kept = Kept();
  ASSERT_EQ(kept.size(), 2) << "two analyses, two files";
  ASSERT_EQ(launcher_.starts.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(launcher_.starts[i].program, "/o/soffice");
    const QStringList& arguments = launcher_.starts[i].arguments;
    ASSERT_EQ(arguments.size(), 3);
    EXPECT_EQ(arguments.mid(0, 2), QStringList({"--calc", "-n"}));
    EXPECT_TRUE(kept.contains(QFileInfo(arguments[2]).fileName()));
  }
  // Two different paths: the second analysis neither overwrote nor reopened the first one's
  // workbook.
  EXPECT_NE(launcher_.starts[0].arguments[2], launcher_.starts[1].arguments[2]);
  EXPECT_TRUE(dialogs_.shown.empty());
  // The export reads the rate and never changes it; the sheet counts a rate of 0 as 1.
  EXPECT_EQ(frameRateAfter_, 0.0);
}

TEST_F(ExportCommand, TellsWhatWentWrongInFrench) {
  struct Case {
    const char* name;
    QMap<QString, QString> installed;
    const char* resultsFolder;
    QString start;  // program of the one start, or empty for none
    QString message;
  };
  const QString resultats = dir_.filePath("Resultats");
  const Case cases[] = {
      {"desktop application", {{"xdg-open", "/x/xdg-open"}}, "Resultats", "/x/xdg-open", ""},
      {"nothing to show it",
       {},
       "Resultats",
       "",
       "Le tableur n'a pas pu être ouvert. Le classeur est enregistré ici :\n" +
           QDir::toNativeSeparators(resultats) + "/"},
      {"folder refused",
       {{"soffice", "/o/soffice"}},
       "fichier/Resultats",
       "",
       "Le classeur n'a pas pu être enregistré dans le dossier :\n" +
           QDir::toNativeSeparators(dir_.filePath("fichier/Resultats")) +
           "/ : dossier introuvable."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    launcher_.installed = c.installed;
    // The recorders still hold the former case's entries; once cleared, the counts below belong to
    // this case alone.
    launcher_.starts.clear();
    dialogs_.shown.clear();
    Export(dir_.filePath(c.resultsFolder));
    ASSERT_EQ(launcher_.starts.size(), c.start.isEmpty() ? 0u : 1u);
    if (!c.start.isEmpty()) {
      EXPECT_EQ(launcher_.starts[0].program, c.start);
    }
    if (c.message.isEmpty()) {
      EXPECT_TRUE(dialogs_.shown.empty());
    } else {
      ASSERT_EQ(dialogs_.shown.size(), 1u);
      // Only the start is compared: the text expected when nothing can show the workbook stops at
      // the folder's slash, before any file name.
      EXPECT_TRUE(dialogs_.shown[0].text.startsWith(c.message))
          << dialogs_.shown[0].text.toStdString();
    }
  }
  // The first two cases each leave a workbook, even the one with no program to open it, and the
  // refused folder adds none: 1 + 1 + 0 = 2.
  EXPECT_EQ(Kept().size(), 2) << "the workbook is kept whenever the folder takes it";
}

}  // namespace
}  // namespace mobirel
