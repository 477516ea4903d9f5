#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "app/fMain.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("mobirel"));
  // Qt's own buttons and dialogs speak French like the rest of the program.
  QTranslator qtFrench;
  if (qtFrench.load(QStringLiteral("qtbase_fr"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtFrench);

  mobirel::fMain start;
  start.Load();
  return QApplication::exec();
}
