#include "app/ImagesFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace mobirel {

bool FolderUsable(const QString& folder) {
  if (folder.isEmpty() || !QDir().mkpath(folder))
    return false;
  QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".mobirel-XXXXXX")));
  return probe.open() && probe.write("0", 1) == 1;
}

QString WithTrailingSlash(QString folder) {
  while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
    folder.chop(1);
  if (!folder.endsWith(QLatin1Char('/')))
    folder += QLatin1Char('/');
  return folder;
}

QString ChooseFolder(const QString& preferred, const QString& fallback, const FolderCheck& usable) {
  return usable(preferred) ? WithTrailingSlash(preferred) : WithTrailingSlash(fallback);
}

bool IsInstalledProgramFolder(const QString& programFolder) {
  return QDir(programFolder + QStringLiteral("/../share/mobirel")).exists();
}

QString DefaultImagesFolder(const FolderCheck& usable) {
  const QString programFolder = QCoreApplication::applicationDirPath();
  const QString cache =
      QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/Images/");
  // An installed copy never writes beside its executable, even for a user who could.
  if (IsInstalledProgramFolder(programFolder))
    return WithTrailingSlash(cache);
  return ChooseFolder(programFolder + QStringLiteral("/Images/"), cache, usable);
}

QString DefaultResultsFolder(const QString& imagesFolder, const FolderCheck& usable) {
  QString parent = WithTrailingSlash(imagesFolder);
  parent.chop(1);
  const int cut = parent.lastIndexOf(QLatin1Char('/'));
  parent = cut >= 0 ? parent.left(cut + 1) : QString();
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                            QStringLiteral("/Mobirel/Resultats/");
  // Frame images in the per-user cache mean an installed copy: the workbooks, which the
  // user keeps, belong in the documents folder, never in a hidden cache.
  const QString cache =
      WithTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
  if (parent == cache)
    return WithTrailingSlash(documents);
  return ChooseFolder(parent + QStringLiteral("Resultats/"), documents, usable);
}

}  // namespace mobirel
