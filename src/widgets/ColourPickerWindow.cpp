/*
 * Mirrors a ColourPicker on screen and feeds it timer ticks. A tick lets the picker sample the
 * screen, then copies its texts and background into the window. The timer's interval and the
 * window's visibility are read again only in Sync, so a change made to the picker from outside
 * shows fully only after a call to it. The picker and the screen are held by reference and must
 * outlive the window.
 */
#include "widgets/ColourPickerWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPalette>
#include <QTimer>

#include "widgets/Twips.h"

namespace mobirel::picking {
namespace {

QColor ButtonFace() {
  return QApplication::palette().color(QPalette::Button);
}

QColor FromPixelValue(PixelValue value) {
  // Red is in the lowest byte: 0x000000FF gives (255, 0, 0), pure red.
  return QColor(static_cast<int>(value & 0xFFu), static_cast<int>((value >> 8) & 0xFFu),
                static_cast<int>((value >> 16) & 0xFFu));
}

// A label with its own opaque background in the standard colour, so that only the space
// around the labels shows the sampled colour.
QLabel* MakeLabel(QWidget* parent, const QString& caption, QRect twipsGeometry) {
  auto* label = new QLabel(caption, parent);
  label->setGeometry(twipsGeometry);
  // Without this flag the label would not paint the background set below, and the sampled colour
  // would show through.
  label->setAutoFillBackground(true);
  QPalette palette = label->palette();
  // A colour set on the label itself wins over the one inherited from the window, so it stays when
  // ShowTexts recolours the window.
  palette.setColor(QPalette::Window, ButtonFace());
  label->setPalette(palette);
  return label;
}

}  // namespace

ColourPickerWindow::ColourPickerWindow(ColourPicker& picker, Screen& screen, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      picker_(picker),
      screen_(screen),
      redCaption_(MakeLabel(this, QStringLiteral("Rouge"), TwipsRect(360, 120, 735, 255))),
      blueCaption_(MakeLabel(this, QStringLiteral("Bleu"), TwipsRect(360, 600, 735, 255))),
      greenCaption_(MakeLabel(this, QStringLiteral("Vert"), TwipsRect(360, 360, 735, 255))),
      redValue_(MakeLabel(this, QStringLiteral("0"), TwipsRect(1200, 120, 1095, 255))),
      greenValue_(MakeLabel(this, QStringLiteral("0"), TwipsRect(1200, 360, 1095, 255))),
      blueValue_(MakeLabel(this, QStringLiteral("0"), TwipsRect(1200, 600, 1095, 255))),
      tickTimer_(new QTimer(this)) {
  setObjectName(QStringLiteral("colourPickerWindow"));
  setWindowTitle(QStringLiteral("Choix de point"));
  setFixedSize(TwipsSize(2670, 1065));
  setAutoFillBackground(true);
  redCaption_->setObjectName(QStringLiteral("redCaption"));
  blueCaption_->setObjectName(QStringLiteral("blueCaption"));
  greenCaption_->setObjectName(QStringLiteral("greenCaption"));
  redValue_->setObjectName(QStringLiteral("redValue"));
  greenValue_->setObjectName(QStringLiteral("greenValue"));
  blueValue_->setObjectName(QStringLiteral("blueValue"));
  tickTimer_->setObjectName(QStringLiteral("tickTimer"));
  connect(tickTimer_, &QTimer::timeout, this, &ColourPickerWindow::Tick);
  // Comes last because it writes to the labels and sets the timer. If the picker is already
  // sampling, the window shows at once.
  Sync();
}

void ColourPickerWindow::Tick() {
  picker_.Tick(screen_);
  ShowTexts();
}

void ColourPickerWindow::ShowTexts() {
  const PickerTexts& texts = picker_.Texts();
  redValue_->setText(texts.red);
  greenValue_->setText(texts.green);
  blueValue_->setText(texts.blue);
  QPalette palette = this->palette();
  const std::optional<PixelValue> background = picker_.Background();
  // With no sampled colour the window takes the labels' own colour, so nothing stands out around
  // them.
  palette.setColor(QPalette::Window, background ? FromPixelValue(*background) : ButtonFace());
  setPalette(palette);
}

void ColourPickerWindow::Sync(bool toFront) {
  ShowTexts();
  const int interval = picker_.TimerInterval();
  if (interval > 0) {
    // Bringing the window to the front restarts the period, so the first tick follows
    // one full period later; otherwise a running timer keeps its rhythm.
    if (toFront || !tickTimer_->isActive() || tickTimer_->interval() != interval)
      tickTimer_->start(interval);
  } else {
    tickTimer_->stop();
  }
  if (picker_.State() == PickerState::Sampling) {
    show();
    // Only on request, so that a plain refresh does not take the focus from another window.
    if (toFront) {
      raise();
      activateWindow();
    }
  } else {
    hide();
  }
}

void ColourPickerWindow::closeEvent(QCloseEvent* event) {
  // The picker is closed first so that ShowTexts shows its state after closing. The timer is
  // stopped here because Sync does not run, and accepting the event hides the window.
  picker_.Close();
  tickTimer_->stop();
  ShowTexts();
  event->accept();
}

}  // namespace mobirel::picking
