/*
 * Drives the colour picker window, the scale dialog and the mass dialog through their real Qt
 * widgets and checks what a user would see. Layout tests compare control positions and captions
 * with fixed expectations; behaviour tests click, type, tick or close, then read the widgets and
 * state back. The colour picker tests share a fixture holding an in-memory screen, the picker and
 * an owner widget, and follow one order: open the picker, call Sync so the window appears, then
 * call Tick to sample. The dialog tests build their own objects, so no state passes between them
 * except application-wide settings, which are put back.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <vector>

#include "core/MemoryScreen.h"
#include "widgets/ColourPickerWindow.h"
#include "widgets/MassDialog.h"
#include "widgets/ScaleDialog.h"

namespace mobirel::picking {
namespace {

// One expected control; the widget stays owned by its window, so a Placed must not outlive that
// window.
struct Placed {
  QWidget* widget;
  QRect geometry;
  const char* caption;
};

// Tries the widget classes in turn. Radio and push buttons both match QAbstractButton, and a
// widget of another class gives an empty string.
QString Caption(QWidget* widget) {
  if (auto* label = qobject_cast<QLabel*>(widget))
    return label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(widget))
    return button->text();
  if (auto* edit = qobject_cast<QLineEdit*>(widget))
    return edit->text();
  return {};
}

// Uses EXPECT rather than ASSERT so that one misplaced control does not hide the others; the
// object name tells which one failed. Geometry is relative to the control's parent.
void ExpectLayout(const std::vector<Placed>& controls) {
  for (const Placed& c : controls) {
    EXPECT_EQ(c.widget->geometry(), c.geometry) << c.widget->objectName().toStdString();
    EXPECT_EQ(Caption(c.widget), QString::fromUtf8(c.caption))
        << c.widget->objectName().toStdString();
  }
}

class ColourPickerWindowTest : public ::testing::Test {
 protected:
  // The pixel value holds red in its lowest byte: 0x00208040 is red 0x40 = 64, green 0x80 = 128,
  // blue 0x20 = 32. The cursor at (2, 3) lies inside the 10 x 10 screen.
  ColourPickerWindowTest() : screen_(10, 10, 0x00208040u) { screen_.SetCursor(2, 3); }
  MemoryScreen screen_;
  ColourPicker picker_;
  QWidget owner_;
};

TEST_F(ColourPickerWindowTest, IsASmallToolWindowWithItsLabels) {
  ColourPickerWindow window(picker_, screen_, &owner_);
  EXPECT_EQ(window.windowTitle(), "Choix de point");
  EXPECT_EQ(window.windowType(), Qt::Tool);
  EXPECT_FALSE(window.windowFlags() &
               (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(window.size(), QSize(178, 71));
  // Equal minimum and maximum sizes are what keep the user from resizing the window.
  EXPECT_EQ(window.minimumSize(), window.maximumSize());
  ExpectLayout({
      {window.RedCaption(), {24, 8, 49, 17}, "Rouge"},
      {window.GreenCaption(), {24, 24, 49, 17}, "Vert"},
      {window.BlueCaption(), {24, 40, 49, 17}, "Bleu"},
      {window.RedValue(), {80, 8, 73, 17}, "0"},
      {window.GreenValue(), {80, 24, 73, 17}, "0"},
      {window.BlueValue(), {80, 40, 73, 17}, "0"},
  });
  // These labels must fill their own background, or the sampled colour painted on the window would
  // show through behind the text.
  for (QLabel* label : {window.RedCaption(), window.RedValue(), window.BlueValue()})
    EXPECT_TRUE(label->autoFillBackground());
  EXPECT_FALSE(window.TickTimer()->isActive());
}

TEST_F(ColourPickerWindowTest, TicksPaintTheBackgroundAndKeepTheLabelsOpaque) {
  ColourPickerWindow window(picker_, screen_, &owner_);
  // Taken before any tick, so that it can be compared once the window's own palette has changed.
  const QColor labelBackground = window.RedValue()->palette().color(QPalette::Window);
  picker_.Open();
  window.Sync(true);
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(window.TickTimer()->isActive());
  EXPECT_EQ(window.TickTimer()->interval(), 100);
  EXPECT_EQ(window.RedValue()->text(), "0");  // nothing shown before the first tick

  // The values are formatted with the default locale, hence the decimal commas below. The C locale
  // is put back right after the tick so that later tests do not inherit French formatting.
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  window.Tick();
  QLocale::setDefault(QLocale::c());
  // Components are shown as fractions of 256: 64 / 256 = 0.25, 128 / 256 = 0.5 and 32 / 256 =
  // 0.125.
  EXPECT_EQ(window.RedValue()->text(), "0,25");
  EXPECT_EQ(window.GreenValue()->text(), "0,5");
  EXPECT_EQ(window.BlueValue()->text(), "0,125");
  EXPECT_EQ(window.palette().color(QPalette::Window), QColor(64, 128, 32));
  EXPECT_EQ(window.RedValue()->palette().color(QPalette::Window), labelBackground);
  // A tick must close the screen context it opens; a leak would add one for each timer interval.
  EXPECT_EQ(screen_.OpenContexts(), 0);
}

TEST_F(ColourPickerWindowTest, CloseBoxDiscardsTheValues) {
  ColourPickerWindow window(picker_, screen_, &owner_);
  const QColor first = window.palette().color(QPalette::Window);
  picker_.Open();
  window.Sync(true);
  window.Tick();
  // Without a sampled colour here, the later comparison with an empty reference would prove
  // nothing.
  ASSERT_NE(picker_.Reference(), ReferenceColour{});
  EXPECT_TRUE(window.close());
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(window.TickTimer()->isActive());
  EXPECT_EQ(picker_.State(), PickerState::Absent);
  EXPECT_EQ(picker_.Reference(), ReferenceColour{});
  EXPECT_EQ(window.RedValue()->text(), "0");
  EXPECT_EQ(window.palette().color(QPalette::Window), first);
}

// Unlike the close box, stopping the picker hides the window but leaves the last values readable.
TEST_F(ColourPickerWindowTest, StoppedPickerHidesAndKeepsItsValues) {
  ColourPickerWindow window(picker_, screen_, &owner_);
  picker_.Open();
  window.Sync(true);
  window.Tick();
  const QString red = window.RedValue()->text();
  picker_.Stop();
  // Sync carries the picker's new state to the window, which then hides and stops its timer.
  window.Sync();
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(window.TickTimer()->isActive());
  EXPECT_EQ(window.RedValue()->text(), red);
}

TEST(ScaleDialogWindow, IsADialogWithItsControls) {
  QWidget owner;
  ScaleDialog dialog(&owner);
  EXPECT_EQ(dialog.windowTitle(), "Echelle");
  EXPECT_EQ(dialog.windowType(), Qt::Dialog);
  EXPECT_TRUE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(dialog.windowFlags() &
               (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  // Only a font too wide for the label's caption makes the dialog wider (see below).
  const int grown = dialog.width() - 278;
  EXPECT_GE(grown, 0);
  EXPECT_EQ(dialog.size(), QSize(278 + grown, 111));
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
  // With a dialog 290 wide, grown is 12: the label is 125 wide, and the box and button move right
  // to x 140 and 220. The options and the other widths do not change.
  ExpectLayout({
      {dialog.P1Option(), {88, 8, 41, 33}, "P1"},
      {dialog.P2Option(), {144, 8, 57, 33}, "P2"},
      {dialog.DistanceCaption(), {8, 56, 113 + grown, 25}, "Distance P1/P2 en m :"},
      {dialog.DistanceBox(), {128 + grown, 56, 73, 25}, "1"},
      {dialog.OkButton(), {208 + grown, 56, 49, 25}, "Ok"},
  });
  EXPECT_TRUE(dialog.P1Option()->isChecked());
  EXPECT_FALSE(dialog.P2Option()->isChecked());
  EXPECT_FALSE(dialog.Capturing());
}

TEST(ScaleDialogWindow, ShowsTheWholeDistanceCaptionWithWideDesktopFonts) {
  const QFont desktop = QApplication::font();
  for (const int points : {0, 9, 16}) {  // 0: the desktop's own font
    QFont font = desktop;
    // A point size must be positive, so 0 leaves the desktop font untouched.
    if (points > 0)
      font.setPointSize(points);
    // Set before the dialog is built, so that its layout is worked out with this font.
    QApplication::setFont(font);
    QWidget owner;
    ScaleDialog dialog(&owner);
    const QRect label = dialog.DistanceCaption()->geometry();
    const QRect text = dialog.DistanceBox()->geometry();
    const QRect ok = dialog.OkButton()->geometry();
    EXPECT_GE(label.width(), dialog.DistanceCaption()->sizeHint().width()) << points;
    // QRect::right() is the last column inside the rectangle, so a strict comparison means that
    // the two controls share no column.
    EXPECT_LT(label.right(), text.left()) << points;
    EXPECT_LT(text.right(), ok.left()) << points;
    EXPECT_LT(ok.right(), dialog.width()) << points;
  }
  // The font belongs to the whole application and would otherwise stay at 16 points for the tests
  // that follow.
  QApplication::setFont(desktop);
}

TEST(ScaleDialogWindow, OptionsFormOneGroupAndResetRestoresFirstValues) {
  QWidget owner;
  ScaleDialog dialog(&owner);
  dialog.ShowInFront();
  QTest::mouseClick(dialog.P2Option(), Qt::LeftButton);
  EXPECT_TRUE(dialog.P2Option()->isChecked());
  EXPECT_FALSE(dialog.P1Option()->isChecked());
  EXPECT_EQ(dialog.SelectedTarget(), ScaleTarget::P2);
  // Typed keys are added to the text already present, so the initial "1" has to go first.
  dialog.DistanceBox()->clear();
  QTest::keyClicks(dialog.DistanceBox(), "0,5");
  // Gives Reset a capture to cancel, besides the option and the distance.
  dialog.SetCapturing(true);
  dialog.Reset();
  EXPECT_TRUE(dialog.P1Option()->isChecked());
  EXPECT_EQ(dialog.SelectedTarget(), ScaleTarget::P1);
  EXPECT_EQ(dialog.DistanceBox()->text(), "1");
  EXPECT_FALSE(dialog.Capturing());
}

TEST(ScaleDialogWindow, ReportsOkAndCloseBox) {
  QWidget owner;
  ScaleDialog dialog(&owner);
  dialog.ShowInFront();
  QSignalSpy ok(&dialog, &ScaleDialog::okPressed);
  QSignalSpy closed(&dialog, &ScaleDialog::closedByUser);
  QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
  EXPECT_EQ(ok.count(), 1);
  EXPECT_EQ(closed.count(), 0);
  dialog.hide();  // hiding is not closing
  EXPECT_EQ(closed.count(), 0);
  dialog.ShowInFront();
  EXPECT_TRUE(dialog.close());
  EXPECT_EQ(closed.count(), 1);
}

}  // namespace
}  // namespace mobirel::picking

namespace mobirel {
namespace {

TEST(MassDialogWindow, AsksEveryPointInOneDialogStartingFromTheMassesSoFar) {
  // Each point is given as its name and the mass text known so far; an empty text leaves its box
  // empty.
  MassDialog dialog(
      {{QStringLiteral("Point 1"), QStringLiteral("0,25")}, {QStringLiteral("Point 2"), QString()}},
      nullptr);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Masse des points"));
  ASSERT_EQ(dialog.Boxes().size(), 2u);
  EXPECT_EQ(dialog.Boxes()[0]->text(), QStringLiteral("0,25"));
  EXPECT_TRUE(dialog.Boxes()[1]->text().isEmpty());
  const auto* form = dialog.findChild<QFormLayout*>();
  ASSERT_NE(form, nullptr);
  // Row 1 is the second point; its label is the point's name with " :" added.
  const auto* label = qobject_cast<QLabel*>(form->itemAt(1, QFormLayout::LabelRole)->widget());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), QStringLiteral("Point 2 :"));
  QTest::keyClicks(dialog.Boxes()[1], QStringLiteral("0,1"));
  EXPECT_EQ(dialog.Texts(), (std::vector<QString>{"0,25", "0,1"}));
  ASSERT_NE(dialog.Buttons()->button(QDialogButtonBox::Ok), nullptr);
  ASSERT_NE(dialog.Buttons()->button(QDialogButtonBox::Cancel), nullptr);
  // exec() blocks in its own event loop, so the click is queued beforehand and is delivered once
  // that loop runs. Without it the test would wait for a user.
  QTimer::singleShot(0, &dialog, [&] { dialog.Buttons()->button(QDialogButtonBox::Ok)->click(); });
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
}

}  // namespace
}  // namespace mobirel
