/*
 * Builds the two real Qt windows of point picking and checks their look and behaviour. SelecPoint
 * is a view of a ColourPicker: the picker holds the state, Sync brings visibility and timer in
 * line with it, and Tick samples and repaints. Echelle is a dialog that owns its controls and
 * reports Ok and closing by signals. Ticks are called directly instead of waiting for the timer.
 * In each test the owner widget outlives the window, because a parent deletes the children it
 * still has when destroyed.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <vector>

#include "picking/Echelle.h"
#include "picking/SelecPoint.h"
#include "platform/MemoryScreen.h"

namespace mobirel::picking {
namespace {

struct Placed {
  QWidget* widget;
  QRect geometry;
  const char* caption;
};

// The cast to QAbstractButton covers push buttons and radio buttons alike. A widget of another
// kind gives an empty string, which would fail against the captions listed here.
QString Caption(QWidget* widget) {
  if (auto* label = qobject_cast<QLabel*>(widget))
    return label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(widget))
    return button->text();
  if (auto* edit = qobject_cast<QLineEdit*>(widget))
    return edit->text();
  return {};
}

void ExpectLayout(const std::vector<Placed>& controls) {
  for (const Placed& c : controls) {
    EXPECT_EQ(c.widget->geometry(), c.geometry) << c.widget->objectName().toStdString();
    EXPECT_EQ(Caption(c.widget), QString::fromUtf8(c.caption))
        << c.widget->objectName().toStdString();
  }
}

// The whole screen has one colour, so the cursor's place does not matter to the values. Windows
// are locals of the test body and hold on to these members, which are destroyed only after it.
class SelecPointWindow : public ::testing::Test {
 protected:
  SelecPointWindow() : screen_(10, 10, 0x00208040u) { screen_.SetCursor(2, 3); }
  MemoryScreen screen_;
  ColourPicker picker_;
  QWidget owner_;
};

TEST_F(SelecPointWindow, IsASmallToolWindowWithItsLabels) {
  SelecPoint window(picker_, screen_, &owner_);
  EXPECT_EQ(window.windowTitle(), "Choix de point");
  EXPECT_EQ(window.windowType(), Qt::Tool);
  EXPECT_FALSE(window.windowFlags() &
               (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(window.size(), QSize(178, 71));
  // Equal minimum and maximum sizes are what keep the user from resizing the window.
  EXPECT_EQ(window.minimumSize(), window.maximumSize());
  ExpectLayout({
      {window.Label1(), {24, 8, 49, 17}, "Rouge"},
      {window.Label3(), {24, 24, 49, 17}, "Vert"},
      {window.Label2(), {24, 40, 49, 17}, "Bleu"},
      {window.Label4(), {80, 8, 73, 17}, "0"},
      {window.Label5(), {80, 24, 73, 17}, "0"},
      {window.Label6(), {80, 40, 73, 17}, "0"},
  });
  for (QLabel* label : {window.Label1(), window.Label4(), window.Label6()})
    EXPECT_TRUE(label->autoFillBackground());
  EXPECT_FALSE(window.Timer1()->isActive());
}

TEST_F(SelecPointWindow, TicksPaintTheBackgroundAndKeepTheLabelsOpaque) {
  SelecPoint window(picker_, screen_, &owner_);
  // Taken before the first tick, because a child widget normally inherits palette changes of its
  // parent; the labels must keep their own background when the window takes the pixel's colour.
  const QColor labelBackground = window.Label4()->palette().color(QPalette::Window);
  picker_.Open();
  window.Sync(true);
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(window.Timer1()->isActive());
  EXPECT_EQ(window.Timer1()->interval(), 100);
  EXPECT_EQ(window.Label4()->text(), "0");  // nothing shown before the first tick

  // Tick takes no locale, so the test reaches it through the application-wide default. That
  // default is set back to C at once, or later tests would see French numbers.
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  window.Tick();
  QLocale::setDefault(QLocale::c());
  EXPECT_EQ(window.Label4()->text(), "0,25");
  EXPECT_EQ(window.Label5()->text(), "0,5");
  EXPECT_EQ(window.Label6()->text(), "0,125");
  // The pixel 0x00208040 has red in its lowest byte: 0x40 = 64, 0x80 = 128, 0x20 = 32.
  EXPECT_EQ(window.palette().color(QPalette::Window), QColor(64, 128, 32));
  EXPECT_EQ(window.Label4()->palette().color(QPalette::Window), labelBackground);
  EXPECT_EQ(screen_.OpenContexts(), 0);
}

TEST_F(SelecPointWindow, CloseBoxDiscardsTheValues) {
  SelecPoint window(picker_, screen_, &owner_);
  // Remembers the colour of a fresh window, which closing must bring back along with the zero
  // texts.
  const QColor first = window.palette().color(QPalette::Window);
  picker_.Open();
  window.Sync(true);
  window.Tick();
  // Without a real sample at this point, the checks after closing would pass without proving
  // anything.
  ASSERT_NE(picker_.Reference(), ReferenceColour{});
  EXPECT_TRUE(window.close());
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(window.Timer1()->isActive());
  EXPECT_EQ(picker_.State(), PickerState::Absent);
  EXPECT_EQ(picker_.Reference(), ReferenceColour{});
  EXPECT_EQ(window.Label4()->text(), "0");
  EXPECT_EQ(window.palette().color(QPalette::Window), first);
}

TEST_F(SelecPointWindow, StoppedPickerHidesAndKeepsItsValues) {
  SelecPoint window(picker_, screen_, &owner_);
  picker_.Open();
  window.Sync(true);
  window.Tick();
  // The expected text is read from the label itself, so the check does not depend on the default
  // locale.
  const QString red = window.Label4()->text();
  // Stop changes only the picker; the window hides and its timer ends when Sync is called.
  picker_.Stop();
  window.Sync();
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(window.Timer1()->isActive());
  EXPECT_EQ(window.Label4()->text(), red);
}

TEST(EchelleWindow, IsADialogWithItsControls) {
  QWidget owner;
  Echelle dialog(&owner);
  EXPECT_EQ(dialog.windowTitle(), "Echelle");
  EXPECT_EQ(dialog.windowType(), Qt::Dialog);
  EXPECT_TRUE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(dialog.windowFlags() &
               (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  // Only a font too wide for the label's caption makes the dialog wider (see below).
  const int grown = dialog.width() - 278;
  // The extra width goes to the label, and whatever stands to its right moves by the same amount.
  // If the caption needs 10 pixels more, the label is 123 wide, the text box starts at 138, the
  // button at 218, and the dialog is 288 wide.
  EXPECT_GE(grown, 0);
  EXPECT_EQ(dialog.size(), QSize(278 + grown, 111));
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
  ExpectLayout({
      {dialog.Option1(), {88, 8, 41, 33}, "P1"},
      {dialog.Option2(), {144, 8, 57, 33}, "P2"},
      {dialog.Label1(), {8, 56, 113 + grown, 25}, "Distance P1/P2 en m :"},
      {dialog.Text1(), {128 + grown, 56, 73, 25}, "1"},
      {dialog.Command1(), {208 + grown, 56, 49, 25}, "Ok"},
  });
  EXPECT_TRUE(dialog.Option1()->isChecked());
  EXPECT_FALSE(dialog.Option2()->isChecked());
  EXPECT_EQ(dialog.ScaleMode(), "0");
}

TEST(EchelleWindow, ShowsTheWholeDistanceCaptionWithWideDesktopFonts) {
  const QFont desktop = QApplication::font();
  for (const int points : {0, 9, 16}) {  // 0: the desktop's own font
    QFont font = desktop;
    if (points > 0)
      font.setPointSize(points);
    // The font must be set before the dialog is built, since the layout is measured against it.
    QApplication::setFont(font);
    QWidget owner;
    Echelle dialog(&owner);
    const QRect label = dialog.Label1()->geometry();
    const QRect text = dialog.Text1()->geometry();
    const QRect ok = dialog.Command1()->geometry();
    EXPECT_GE(label.width(), dialog.Label1()->sizeHint().width()) << points;
    // QRect::right() is the last pixel inside the rectangle, so a strict comparison allows
    // neighbours to touch but not to overlap.
    EXPECT_LT(label.right(), text.left()) << points;
    EXPECT_LT(text.right(), ok.left()) << points;
    EXPECT_LT(ok.right(), dialog.width()) << points;
  }
  // The font belongs to the whole application. The checks in the loop do not leave the test when
  // they fail, so this line is still reached and later tests get the desktop font back.
  QApplication::setFont(desktop);
}

TEST(EchelleWindow, OptionsFormOneGroupAndResetRestoresFirstValues) {
  QWidget owner;
  Echelle dialog(&owner);
  dialog.ShowInFront();
  QTest::mouseClick(dialog.Option2(), Qt::LeftButton);
  EXPECT_TRUE(dialog.Option2()->isChecked());
  EXPECT_FALSE(dialog.Option1()->isChecked());
  EXPECT_EQ(dialog.SelectedTarget(), ScaleTarget::P2);
  // Key clicks insert into the existing text, so without clearing, the initial "1" would remain
  // beside the typed digits.
  dialog.Text1()->clear();
  QTest::keyClicks(dialog.Text1(), "0,5");
  // Every value that Reset must restore has now been changed: the option, the distance and the
  // mode.
  dialog.SetScaleMode("1");
  dialog.Reset();
  EXPECT_TRUE(dialog.Option1()->isChecked());
  EXPECT_EQ(dialog.SelectedTarget(), ScaleTarget::P1);
  EXPECT_EQ(dialog.Text1()->text(), "1");
  EXPECT_EQ(dialog.ScaleMode(), "0");
}

TEST(EchelleWindow, ReportsOkAndCloseBox) {
  QWidget owner;
  Echelle dialog(&owner);
  dialog.ShowInFront();
  // A spy counts only what is emitted after it is created, so both are in place before the first
  // click.
  QSignalSpy ok(&dialog, &Echelle::okPressed);
  QSignalSpy closed(&dialog, &Echelle::closedByUser);
  QTest::mouseClick(dialog.Command1(), Qt::LeftButton);
  EXPECT_EQ(ok.count(), 1);
  EXPECT_EQ(closed.count(), 0);
  dialog.hide();  // hiding is not closing
  EXPECT_EQ(closed.count(), 0);
  dialog.ShowInFront();
  // True means the dialog accepted the close event. That event is what sets closing apart from
  // hide(), which must not send closedByUser.
  EXPECT_TRUE(dialog.close());
  EXPECT_EQ(closed.count(), 1);
}

}  // namespace
}  // namespace mobirel::picking
