#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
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
