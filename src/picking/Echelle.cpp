#include "picking/Echelle.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "picking/DistanceConfirmation.h"
#include "platform/Twips.h"

namespace mobirel::picking {

Echelle::Echelle(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      option1_(new QRadioButton(QStringLiteral("P1"), this)),
      option2_(new QRadioButton(QStringLiteral("P2"), this)),
      label1_(new QLabel(QStringLiteral("Distance P1/P2 en m :"), this)),
      text1_(new QLineEdit(kDefaultDistanceText, this)),
      command1_(new QPushButton(QStringLiteral("Ok"), this)) {
  setObjectName(QStringLiteral("Echelle"));
  setWindowTitle(QStringLiteral("Echelle"));
  option1_->setObjectName(QStringLiteral("Option1"));
  option2_->setObjectName(QStringLiteral("Option2"));
  label1_->setObjectName(QStringLiteral("Label1"));
  text1_->setObjectName(QStringLiteral("Text1"));
  command1_->setObjectName(QStringLiteral("Command1"));
  option1_->setGeometry(TwipsRect(1320, 120, 615, 495));
  option2_->setGeometry(TwipsRect(2160, 120, 855, 495));
  label1_->setGeometry(TwipsRect(120, 840, 1695, 375));
  text1_->setGeometry(TwipsRect(1920, 840, 1095, 375));
  command1_->setGeometry(TwipsRect(3120, 840, 735, 375));
  // A desktop font wider than the one the layout was drawn for would cut the caption
  // short: the label grows to its caption and the box, the button and the dialog make room.
  const int overflow = std::max(0, label1_->sizeHint().width() - label1_->width());
  label1_->resize(label1_->width() + overflow, label1_->height());
  text1_->move(text1_->x() + overflow, text1_->y());
  command1_->move(command1_->x() + overflow, command1_->y());
  setFixedSize(TwipsSize(4170, 1665) + QSize(overflow, 0));
  // Both option buttons share this parent, so Qt keeps exactly one of them selected.
  option1_->setChecked(true);
  connect(command1_, &QPushButton::clicked, this, &Echelle::okPressed);
}

ScaleTarget Echelle::SelectedTarget() const {
  return option2_->isChecked() ? ScaleTarget::P2 : ScaleTarget::P1;
}

void Echelle::Reset() {
  option1_->setChecked(true);
  text1_->setText(kDefaultDistanceText);
  scaleMode_ = QStringLiteral("0");
}

void Echelle::ShowInFront() {
  show();
  raise();
  activateWindow();
}

void Echelle::closeEvent(QCloseEvent* event) {
  event->accept();
  emit closedByUser();
}

}  // namespace mobirel::picking
