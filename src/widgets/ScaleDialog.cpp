#include "widgets/ScaleDialog.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "picking/DistanceConfirmation.h"
#include "widgets/Twips.h"

namespace mobirel::picking {

ScaleDialog::ScaleDialog(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      p1Option_(new QRadioButton(QStringLiteral("P1"), this)),
      p2Option_(new QRadioButton(QStringLiteral("P2"), this)),
      distanceCaption_(new QLabel(QStringLiteral("Distance P1/P2 en m :"), this)),
      distanceBox_(new QLineEdit(kDefaultDistanceText, this)),
      okButton_(new QPushButton(QStringLiteral("Ok"), this)) {
  setObjectName(QStringLiteral("scaleDialog"));
  setWindowTitle(QStringLiteral("Echelle"));
  p1Option_->setObjectName(QStringLiteral("p1Option"));
  p2Option_->setObjectName(QStringLiteral("p2Option"));
  distanceCaption_->setObjectName(QStringLiteral("distanceCaption"));
  distanceBox_->setObjectName(QStringLiteral("distanceBox"));
  okButton_->setObjectName(QStringLiteral("okButton"));
  p1Option_->setGeometry(TwipsRect(1320, 120, 615, 495));
  p2Option_->setGeometry(TwipsRect(2160, 120, 855, 495));
  distanceCaption_->setGeometry(TwipsRect(120, 840, 1695, 375));
  distanceBox_->setGeometry(TwipsRect(1920, 840, 1095, 375));
  okButton_->setGeometry(TwipsRect(3120, 840, 735, 375));
  // A desktop font wider than the one the layout was drawn for would cut the caption
  // short: the label grows to its caption and the box, the button and the dialog make room.
  const int overflow =
      std::max(0, distanceCaption_->sizeHint().width() - distanceCaption_->width());
  distanceCaption_->resize(distanceCaption_->width() + overflow, distanceCaption_->height());
  distanceBox_->move(distanceBox_->x() + overflow, distanceBox_->y());
  okButton_->move(okButton_->x() + overflow, okButton_->y());
  setFixedSize(TwipsSize(4170, 1665) + QSize(overflow, 0));
  // Both option buttons share this parent, so Qt keeps exactly one of them selected.
  p1Option_->setChecked(true);
  connect(okButton_, &QPushButton::clicked, this, &ScaleDialog::okPressed);
}

ScaleTarget ScaleDialog::SelectedTarget() const {
  return p2Option_->isChecked() ? ScaleTarget::P2 : ScaleTarget::P1;
}

void ScaleDialog::Reset() {
  p1Option_->setChecked(true);
  distanceBox_->setText(kDefaultDistanceText);
  capturing_ = false;
}

void ScaleDialog::ShowInFront() {
  show();
  raise();
  activateWindow();
}

void ScaleDialog::closeEvent(QCloseEvent* event) {
  event->accept();
  emit closedByUser();
}

}  // namespace mobirel::picking
