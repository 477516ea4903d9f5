#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "app/ProgramStart.h"
#include "core/FileNumberLocale.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // QApplication has set the C library's locale from the environment; numbers passed to
  // libraries and files keep the dot form, the user's own texts go through QLocale.
  mobirel::UseFileNumbersInProcess();
  QApplication::setApplicationName(QStringLiteral("mobirel"));
  // Qt's own buttons and dialogs speak French like the rest of the program.
  QTranslator qtFrench;
  if (qtFrench.load(QStringLiteral("qtbase_fr"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtFrench);

  mobirel::ProgramStart start;
  start.Load();
  return QApplication::exec();
}
