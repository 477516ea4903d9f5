/*
 * Puts the program's questions and messages to the user through modal Qt dialogs, each built for
 * one call and blocking until it is closed. A question that is dismissed comes back as an empty
 * optional, which keeps a refusal apart from an answer such as 0 or an empty text.
 */
#include "widgets/QtDialogs.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>

#include "widgets/MassDialog.h"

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
  // Reached for None and for a value outside the enumeration.
  return QMessageBox::NoIcon;
}

constexpr int kSwatchSide = 14;

// Unpacks red from the low byte, so 0x563412 gives (0x12, 0x34, 0x56); bits above the lowest 24
// are ignored.
QColor ColourOf(PixelValue value) {
  return {static_cast<int>(value & 0xFFu), static_cast<int>((value >> 8) & 0xFFu),
          static_cast<int>((value >> 16) & 0xFFu)};
}

}  // namespace

std::optional<int> QtDialogs::ChoosePoint(const std::vector<PointOption>& options, CursorPoint at) {
  QMenu menu(parent_);
  for (const PointOption& option : options) {
    QPixmap swatch(kSwatchSide, kSwatchSide);
    swatch.fill(ColourOf(option.colour));
    QAction* entry = menu.addAction(QIcon(swatch), option.name);
    // The entry carries the option's own point value, so the answer does not depend on its
    // position in the menu.
    entry->setData(option.point);
  }
  const QAction* chosen = menu.exec(QPoint(at.x, at.y));
  if (chosen == nullptr)
    return std::nullopt;
  // The action belongs to the menu, so its data is read before the menu goes out of scope.
  return chosen->data().toInt();
}

std::optional<std::vector<QString>> QtDialogs::AskMasses(const std::vector<MassQuestion>& points) {
  MassDialog dialog(points, parent_);
  if (dialog.exec() != QDialog::Accepted)
    return std::nullopt;
  return dialog.Texts();
}

std::optional<QString> QtDialogs::AskSavePath(const SaveRequest& request) {
  QFileDialog dialog(parent_, request.caption);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(request.filter);
  // Qt appends this suffix to a name typed without one.
  dialog.setDefaultSuffix(request.suffix);
  dialog.setDirectory(request.folder);
  // Selected after the folder is set, so that a bare file name is looked up there.
  dialog.selectFile(request.fileName);
  // The emptiness test guards front(), which is undefined on an empty list.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return std::nullopt;
  return dialog.selectedFiles().front();
}

void QtDialogs::Message(const QString& text, MessageIcon icon) {
  QMessageBox box(BoxIcon(icon), kProgramTitle, text, QMessageBox::Ok, parent_);
  box.exec();
}

}  // namespace mobirel
