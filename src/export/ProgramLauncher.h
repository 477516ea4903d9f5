#pragma once

#include <QString>
#include <QStringList>

namespace mobirel::exporting {

// Starts other programs. The real one looks them up on the search path and starts them
// detached; tests hand in their own so that nothing is started.
class ProgramLauncher {
 public:
  virtual ~ProgramLauncher() = default;
  // Full path of the executable `name` found on the search path; empty when there is none.
  [[nodiscard]] virtual QString FindExecutable(const QString& name) = 0;
  // Starts `program` with `arguments`, each handed over as it is (no shell), as a process
  // that outlives this one. False when it could not be started.
  [[nodiscard]] virtual bool StartDetached(const QString& program,
                                           const QStringList& arguments) = 0;
};

class SystemLauncher final : public ProgramLauncher {
 public:
  QString FindExecutable(const QString& name) override;
  bool StartDetached(const QString& program, const QStringList& arguments) override;
};

// Opens `file` as a new, unsaved document: in LibreOffice Calc when it is installed,
// otherwise in the desktop's application for the file's type. False when nothing could
// be started.
[[nodiscard]] bool OpenInSpreadsheet(const QString& file, ProgramLauncher& launcher);

}  // namespace mobirel::exporting
