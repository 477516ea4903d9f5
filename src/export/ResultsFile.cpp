#include "export/ResultsFile.h"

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
  if (folder.isEmpty() || !QDir().mkpath(folder))
    return {};
  for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
    const QString path = QDir(folder).filePath(WorkbookFileName(when, attempt));
    QFile file(path);
    // Created exclusively: a file of the same name, even one made a moment ago by
    // another export, is never replaced.
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
      return QFileInfo(path).absoluteFilePath();
    if (!file.exists())
      return {};  // the folder refuses new files
  }
  return {};
}

}  // namespace mobirel::exporting
