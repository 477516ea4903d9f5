#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace mobirel::testing {

struct ProgramResult {
  bool finished = false;  // ended by itself within the time limit, without a signal
  int status = -1;
  QString out;
  QString err;
};

// Runs the built mobirel-analyse with `arguments` and waits at most a minute.
inline ProgramResult RunAnalyseProgram(const QStringList& arguments) {
  QProcess process;
  process.start(QStringLiteral(MOBIREL_ANALYSE_PROGRAM), arguments);
  ProgramResult result;
  if (!process.waitForStarted(10000))
    return result;
  if (!process.waitForFinished(60000)) {
    process.kill();
    process.waitForFinished(10000);
    return result;
  }
  result.finished = process.exitStatus() == QProcess::NormalExit;
  result.status = process.exitCode();
  result.out = QString::fromUtf8(process.readAllStandardOutput());
  result.err = QString::fromUtf8(process.readAllStandardError());
  return result;
}

}  // namespace mobirel::testing
