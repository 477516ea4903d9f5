#include "widgets/QtDialogs.h"

#include <QMessageBox>

namespace mobirel {

namespace {

QMessageBox::Icon BoxIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Information:
      return QMessageBox::Information;
    case MessageIcon::Critical:
      return QMessageBox::Critical;
    case MessageIcon::Warning:
      return QMessageBox::Warning;
    case MessageIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

void QtDialogs::Message(const QString& text, MessageIcon icon) {
  QMessageBox box(BoxIcon(icon), kProgramTitle, text, QMessageBox::Ok, parent_);
  box.exec();
}

}  // namespace mobirel
