#include <QApplication>

#include "app/Form1.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  mobirel::Form1 form;
  form.showMaximized();
  return QApplication::exec();
}
