#include "export/ResultsFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace mobirel::exporting {

namespace {

// Enough for every export one person can start within one second.
constexpr int kMaxAttempts = 1000;

}  // namespace

QString WorkbookFileName(const QDateTime& when, int attempt) {
  QString name = QStringLiteral("analyse-") + when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
  if (attempt > 1)
    name += QLatin1Char('-') + QString::number(attempt);
  return name + QStringLiteral(".xlsx");
}

QString ReserveWorkbookFile(const QString& folder, const QDateTime& when) {
  const std::variant<QString, FileOutcome> reserved = ReserveWorkbook(folder, when);
  const QString* path = std::get_if<QString>(&reserved);
  return path ? *path : QString();
}

std::variant<QString, FileOutcome> ReserveWorkbook(const QString& folder, const QDateTime& when) {
  if (folder.isEmpty())
    return FileOutcome{ENOENT};
  if (!QDir().mkpath(folder)) {
    // Why the folder could not be made: the system says it for the first part missing.
    QString existing = QFileInfo(folder).absoluteFilePath();
    while (!QFileInfo::exists(existing) && QFileInfo(existing).absolutePath() != existing)
      existing = QFileInfo(existing).absolutePath();
    const QFileInfo last(existing);
    if (!last.isDir())
      return FileOutcome{ENOTDIR};
    const QByteArray probe = QFile::encodeName(QDir(existing).filePath(QStringLiteral(".")));
    return FileOutcome{::access(probe.constData(), W_OK) != 0 ? errno : EACCES};
  }
  for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
    const QString path = QDir(folder).filePath(WorkbookFileName(when, attempt));
    // Created exclusively: a file of the same name, even one made a moment ago by
    // another export, is never replaced.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return QFileInfo(path).absoluteFilePath();
    }
    if (errno != EEXIST)
      return FileOutcome{errno};  // the folder refuses new files
  }
  return FileOutcome{EEXIST};
}

}  // namespace mobirel::exporting
