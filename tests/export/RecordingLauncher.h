#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "export/ProgramLauncher.h"

namespace mobirel::exporting {

// A launcher that starts nothing: it knows the executables it is given and remembers
// every start asked of it.
class RecordingLauncher final : public ProgramLauncher {
 public:
  struct Start {
    QString program;
    QStringList arguments;
  };

  RecordingLauncher() = default;
  explicit RecordingLauncher(QMap<QString, QString> installedPrograms)
      : installed(std::move(installedPrograms)) {}

  // A launcher on a machine where LibreOffice is installed.
  static RecordingLauncher WithSpreadsheet() {
    return RecordingLauncher({{QStringLiteral("soffice"), QStringLiteral("/usr/bin/soffice")}});
  }

  // The last argument of every start: the file each start was asked to open.
  std::vector<QString> OpenedFiles() const {
    std::vector<QString> files;
    for (const Start& start : starts)
      files.push_back(start.arguments.isEmpty() ? QString() : start.arguments.back());
    return files;
  }

  // Name -> path of the executables that "exist".
  QMap<QString, QString> installed;
  // Programs whose start fails.
  QStringList failing;
  std::vector<Start> starts;

  QString FindExecutable(const QString& name) override { return installed.value(name); }
  bool StartDetached(const QString& program, const QStringList& arguments) override {
    starts.push_back({program, arguments});
    return !failing.contains(program);
  }
};

}  // namespace mobirel::exporting
