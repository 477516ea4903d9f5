/*
 * Shows a ColourPicker's current texts and background in a small window and samples the screen on
 * a timer. Each timeout has the picker sample the screen, then copies its texts and background
 * into the labels and palette. Sync additionally matches the timer and the visibility to the
 * picker, so it has to be called after the picker's state or interval is changed from outside. The
 * picker and the screen are held by reference and must outlive the window.
 */
#include "picking/SelecPoint.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPalette>
#include <QTimer>

#include "platform/Twips.h"

namespace mobirel::picking {
namespace {

QColor ButtonFace() {
  return QApplication::palette().color(QPalette::Button);
}

// Red sits in the lowest byte, then green, then blue: 0x000005FF becomes red 255, green 5, blue 0.
// Bits above the low 24 are ignored.
QColor FromPixelValue(PixelValue value) {
  return QColor(static_cast<int>(value & 0xFFu), static_cast<int>((value >> 8) & 0xFFu),
                static_cast<int>((value >> 16) & 0xFFu));
}

// A label with its own opaque background in the standard colour, so that only the space
// around the labels shows the sampled colour.
QLabel* MakeLabel(QWidget* parent, const QString& caption, QRect twipsGeometry) {
  auto* label = new QLabel(caption, parent);
  label->setGeometry(twipsGeometry);
  label->setAutoFillBackground(true);
  QPalette palette = label->palette();
  palette.setColor(QPalette::Window, ButtonFace());
  label->setPalette(palette);
  return label;
}

}  // namespace

// Captions and values pair up by their vertical position, not by number: "Vert" (label3_) shares
// the row at 360 twips with label5_, and "Bleu" (label2_) the row at 600 with label6_.
SelecPoint::SelecPoint(ColourPicker& picker, Screen& screen, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      picker_(picker),
      screen_(screen),
      label1_(MakeLabel(this, QStringLiteral("Rouge"), TwipsRect(360, 120, 735, 255))),
      label2_(MakeLabel(this, QStringLiteral("Bleu"), TwipsRect(360, 600, 735, 255))),
      label3_(MakeLabel(this, QStringLiteral("Vert"), TwipsRect(360, 360, 735, 255))),
      label4_(MakeLabel(this, QStringLiteral("0"), TwipsRect(1200, 120, 1095, 255))),
      label5_(MakeLabel(this, QStringLiteral("0"), TwipsRect(1200, 360, 1095, 255))),
      label6_(MakeLabel(this, QStringLiteral("0"), TwipsRect(1200, 600, 1095, 255))),
      timer1_(new QTimer(this)) {
  setObjectName(QStringLiteral("SelecPoint"));
  setWindowTitle(QStringLiteral("Choix de point"));
  setFixedSize(TwipsSize(2670, 1065));
  setAutoFillBackground(true);
  label1_->setObjectName(QStringLiteral("Label1"));
  label2_->setObjectName(QStringLiteral("Label2"));
  label3_->setObjectName(QStringLiteral("Label3"));
  label4_->setObjectName(QStringLiteral("Label4"));
  label5_->setObjectName(QStringLiteral("Label5"));
  label6_->setObjectName(QStringLiteral("Label6"));
  timer1_->setObjectName(QStringLiteral("Timer1"));
  connect(timer1_, &QTimer::timeout, this, &SelecPoint::Tick);
  Sync();
}

void SelecPoint::Tick() {
  picker_.Tick(screen_);
  ShowTexts();
}

void SelecPoint::ShowTexts() {
  const PickerTexts& texts = picker_.Texts();
  label4_->setText(texts.red);
  label5_->setText(texts.green);
  label6_->setText(texts.blue);
  QPalette palette = this->palette();
  const std::optional<PixelValue> background = picker_.Background();
  // Without a sampled colour the window goes back to the button colour, so no earlier sample stays
  // visible.
  palette.setColor(QPalette::Window, background ? FromPixelValue(*background) : ButtonFace());
  setPalette(palette);
}

void SelecPoint::Sync(bool toFront) {
  ShowTexts();
  const int interval = picker_.TimerInterval();
  if (interval > 0) {
    // Bringing the window to the front restarts the period, so the first tick follows
    // one full period later; otherwise a running timer keeps its rhythm.
    if (toFront || !timer1_->isActive() || timer1_->interval() != interval)
      timer1_->start(interval);
  } else {
    // An interval of zero or less means no ticks.
    timer1_->stop();
  }
  if (picker_.State() == PickerState::Sampling) {
    show();
    if (toFront) {
      raise();
      activateWindow();
    }
  } else {
    // hide() sends no close event, so hiding the window here does not call the picker's Close.
    hide();
  }
}

void SelecPoint::closeEvent(QCloseEvent* event) {
  // The picker is closed first so that ShowTexts displays its state after closing. Accepting the
  // event lets Qt hide the window without deleting it, so Sync can show it again.
  picker_.Close();
  timer1_->stop();
  ShowTexts();
  event->accept();
}

}  // namespace mobirel::picking
