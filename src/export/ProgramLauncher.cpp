#include "export/ProgramLauncher.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace mobirel::exporting {

QString SystemLauncher::FindExecutable(const QString& name) {
  return QStandardPaths::findExecutable(name);
}

bool SystemLauncher::StartDetached(const QString& program, const QStringList& arguments) {
  return QProcess::startDetached(program, arguments);
}

bool OpenInSpreadsheet(const QString& file, ProgramLauncher& launcher) {
  // An absolute path never reads as an option of the program it is handed to.
  const QString path = QFileInfo(file).absoluteFilePath();
  QString office = launcher.FindExecutable(QStringLiteral("soffice"));
  if (office.isEmpty())
    office = launcher.FindExecutable(QStringLiteral("libreoffice"));
  // -n makes a new "Untitled" document from the file, leaving the file itself alone.
  if (!office.isEmpty() &&
      launcher.StartDetached(office, {QStringLiteral("--calc"), QStringLiteral("-n"), path}))
    return true;
  const QString opener = launcher.FindExecutable(QStringLiteral("xdg-open"));
  return !opener.isEmpty() && launcher.StartDetached(opener, {path});
}

}  // namespace mobirel::exporting
