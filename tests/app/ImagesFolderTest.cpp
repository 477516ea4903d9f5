/*
 * Checks where frames and workbooks are kept. The choosing functions take the test of whether a
 * folder is usable as an argument, so most checks pass a fixed answer and need no such folders on
 * disk; the last two tests use a temporary folder to try the real probes. Chosen paths must end in
 * exactly one slash, because file names are appended to them.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "app/ImagesFolder.h"

namespace mobirel {
namespace {

TEST(ImagesFolder, PrefersTheFolderBesideTheProgramWhenUsable) {
  struct Case {
    bool usable;
    const char* expected;
  };
  for (const Case c : {Case{true, "/opt/mobirel/Images/"}, Case{false, "/home/u/.cache/Images/"}}) {
    // The fallback is given with two closing slashes and the first choice with none, and both must
    // come back with one.
    const QString chosen = ChooseFolder("/opt/mobirel/Images", "/home/u/.cache/Images//",
                                        [&](const QString&) { return c.usable; });
    EXPECT_EQ(chosen, QString(c.expected));
  }
}

TEST(ImagesFolder, DefaultFoldersFollowTheirFallbacks) {
  const auto all = [](const QString&) { return true; };
  const auto none = [](const QString&) { return false; };
  // Only the ending is checked, as the beginning depends on where the test program runs.
  EXPECT_TRUE(DefaultImagesFolder(all).endsWith("/Images/"));
  EXPECT_EQ(DefaultImagesFolder(none),
            QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/Images/");
  // The results folder is placed beside the images folder, whether or not the given path ends in a
  // slash.
  EXPECT_EQ(DefaultResultsFolder("/opt/mobirel/Images/", all), "/opt/mobirel/Resultats/");
  EXPECT_EQ(DefaultResultsFolder("/opt/mobirel/Images", all), "/opt/mobirel/Resultats/");
  const QString documents =
      QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Mobirel/Resultats/";
  EXPECT_EQ(DefaultResultsFolder("/opt/mobirel/Images/", none), documents);
  // An installed copy keeps its frames in the cache, but its workbooks with the documents.
  EXPECT_EQ(DefaultResultsFolder(DefaultImagesFolder(none), all), documents);
}

TEST(ImagesFolder, AnInstalledCopyIsToldByItsSharedDataFolder) {
  QTemporaryDir prefix;
  ASSERT_TRUE(prefix.isValid());
  ASSERT_TRUE(QDir(prefix.path()).mkpath("bin"));
  // The same bin folder is asked about twice, and only the data folder created beside it in
  // between changes the answer.
  EXPECT_FALSE(IsInstalledProgramFolder(prefix.filePath("bin")));
  ASSERT_TRUE(QDir(prefix.path()).mkpath("share/mobirel/samples"));
  EXPECT_TRUE(IsInstalledProgramFolder(prefix.filePath("bin")));
}

TEST(ImagesFolder, FolderIsUsableWhenItCanBeCreatedAndWritten) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString fresh = dir.filePath("a/b/Images/");
  EXPECT_TRUE(FolderUsable(fresh));
  EXPECT_TRUE(QDir(fresh).exists());
  EXPECT_TRUE(QDir(fresh).entryList(QDir::Files | QDir::Hidden).isEmpty());  // probe removed

  QFile file(dir.filePath("plain-file"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  // A folder cannot be created beneath a plain file.
  EXPECT_FALSE(FolderUsable(dir.filePath("plain-file/Images/")));
  EXPECT_FALSE(FolderUsable(QString()));
}

}  // namespace
}  // namespace mobirel
