/*
 * Drives colour picking, start-point capture and scale capture through a real main window, with
 * simulated mouse clicks and an in-memory screen in place of the desktop. A press takes its
 * captured position from that screen's cursor, while the scale line is placed from the click's
 * position in the client area, so the tests give the two separately. PickPoint or Scale has to run
 * before the picker or the scale dialog is used. Results are read back from the capture, the
 * wiring's confirmed distance and the recorded messages. The default locale is shared by the whole
 * process, so tests that depend on number formats set it themselves.
 */
#include "app/PickingWiring.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>
#include <vector>

#include "app/MainWindow.h"
#include "core/MemoryScreen.h"
#include "support/RecordingDialogs.h"
#include "widgets/ColourPickerWindow.h"
#include "widgets/FrameView.h"
#include "widgets/LineShape.h"
#include "widgets/ScaleDialog.h"

namespace mobirel {
namespace {

// Divided by 256 the channels give 0.25, 0.5 and 0.125, which binary floating point holds exactly,
// so the tests can compare colours with plain equality.
constexpr PixelValue kMarker = 0x00208040u;  // red 64, green 128, blue 32

// A main window with a video loaded, whose picking reads a screen held in memory: the
// marker colour at (50, 60), grey elsewhere, the cursor on the marker.
class PickingFixture : public ::testing::Test {
 protected:
  // The options are filled in before the window is built from them, and the memory screen is in
  // place before the window is shown. Setting the loaded flag by hand stands for an import, so no
  // video file is needed.
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    options_.imagesFolder = folder_.path();
    options_.dialogs = &dialogs_;
    // Does nothing, so that the test process goes on if the window asks for the program's end.
    options_.endProgram = [] {};
    form_ = std::make_unique<MainWindow>(options_);
    form_->video().loaded = true;
    screen_.Fill(0x00808080u);
    screen_.Put(50, 60, kMarker);
    screen_.SetCursor(50, 60);
    wiring().UseScreen(screen_);
    form_->show();
  }
  // Some tests change the default locale; putting C back keeps their decimal comma out of the
  // tests that follow.
  void TearDown() override { QLocale::setDefault(QLocale::c()); }

  PickingWiring& wiring() { return form_->pickingWiring(); }
  picking::PointCapture& capture() { return form_->capture(); }
  // Dereferences the window's pointer, so a test must have called PickPoint first.
  picking::ColourPickerWindow& picker() { return *wiring().colourPickerWindow(); }
  // Valid once Scale has been called, for the same reason.
  picking::ScaleDialog& scaleDialog() { return *wiring().scaleDialog(); }
  LineShape& line() { return *form_->ScaleLine(); }

  // A press on the frame with the cursor at (x, y) of the screen, at (px, py) of the
  // client area.
  void PressAt(std::int32_t x, std::int32_t y, QPoint client = {100, 120},
               Qt::MouseButton button = Qt::LeftButton) {
    // The cursor moves before the click because the handler reads it during the click; in the
    // other order the press would capture the previous place.
    screen_.SetCursor(x, y);
    QTest::mouseClick(form_->frameView(), button, {}, client);
  }

  void Confirm(const QString& typed) {
    // keyClicks types into whatever text is there, so the box is emptied first. With an empty
    // `typed` this confirms an empty box.
    scaleDialog().DistanceBox()->clear();
    QTest::keyClicks(scaleDialog().DistanceBox(), typed);
    QTest::mouseClick(scaleDialog().OkButton(), Qt::LeftButton);
  }

  QTemporaryDir folder_;
  RecordingDialogs dialogs_;
  MainWindowOptions options_;
  MemoryScreen screen_{200, 200};
  // Declared last so that it is destroyed first, while the dialogs and the screen it was given
  // still exist.
  std::unique_ptr<MainWindow> form_;
};

TEST_F(PickingFixture, ChoixPointSamplesUntilTheStartPress) {
  // The address is kept, not the value: the last line checks that a second PickPoint still fills
  // the same object.
  const ReferenceColour* live = &wiring().referenceColour();
  form_->PickPoint();
  ASSERT_NE(wiring().colourPickerWindow(), nullptr);
  EXPECT_TRUE(capture().armed);
  EXPECT_TRUE(picker().isVisible());
  EXPECT_EQ(picker().parentWidget(), form_.get());
  EXPECT_EQ(picker().windowType(), Qt::Tool);
  EXPECT_TRUE(picker().TickTimer()->isActive());
  EXPECT_EQ(picker().TickTimer()->interval(), 100);
  EXPECT_EQ(picker().RedValue()->text(), "0");  // unchanged until the first tick

  // Set after the picker has opened: the next tick must already write its numbers with the comma.
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  // Called directly, so the test does not wait for the 100 ms timer.
  picker().Tick();
  EXPECT_EQ(picker().RedValue()->text(), "0,25");
  EXPECT_EQ(wiring().referenceColour(), (ReferenceColour{0.25, 0.5, 0.125f}));

  PressAt(70, 80, {100, 120}, Qt::RightButton);  // any button fixes the start point
  EXPECT_FALSE(capture().armed);
  EXPECT_EQ(capture().start.x, 70);
  EXPECT_EQ(capture().start.y, 80);
  EXPECT_FALSE(picker().isVisible());
  EXPECT_FALSE(picker().TickTimer()->isActive());
  EXPECT_EQ(wiring().referenceColour(), (ReferenceColour{0.25, 0.5, 0.125f}));

  // Shown again with the kept values, and the same storage the tracker reads.
  form_->PickPoint();
  EXPECT_EQ(picker().RedValue()->text(), "0,25");
  EXPECT_EQ(&wiring().referenceColour(), live);
}

// Closing the picker resets the colour to its default but does not cancel the start capture. The
// next press must still set the start without bringing the picker or the sampled colour back.
TEST_F(PickingFixture, ClosedPickerForgetsItsColourButStillTakesTheStartPoint) {
  form_->PickPoint();
  picker().Tick();
  picking::ColourPickerWindow* window = wiring().colourPickerWindow();
  ASSERT_TRUE(picker().close());
  EXPECT_EQ(wiring().referenceColour(), ReferenceColour{});
  EXPECT_TRUE(capture().armed);

  PressAt(11, 12);
  EXPECT_EQ(capture().start.x, 11);
  EXPECT_EQ(capture().start.y, 12);
  EXPECT_FALSE(capture().armed);
  // The same pointer as before the close: closing hides the picker and does not replace it.
  EXPECT_EQ(wiring().colourPickerWindow(), window);
  EXPECT_FALSE(picker().isVisible());
  EXPECT_EQ(wiring().referenceColour(), ReferenceColour{});
}

TEST_F(PickingFixture, ScalePressesSetTheSelectedPointAndTheLine) {
  form_->Scale();
  ASSERT_NE(wiring().scaleDialog(), nullptr);
  EXPECT_TRUE(scaleDialog().isVisible());
  EXPECT_EQ(scaleDialog().parentWidget(), form_.get());
  EXPECT_TRUE(line().Visible());
  EXPECT_TRUE(wiring().scaleCapturing());

  // P1 is the point selected on opening and stays selected after a press, so the second press
  // replaces the first.
  PressAt(10, 20, {40, 80});
  PressAt(30, 40, {80, 120});
  EXPECT_EQ(capture().scale.p1, (PixelPoint{30, 40}));
  EXPECT_EQ(capture().scale.p2, PixelPoint{});
  // The line's ends are 0.75 times the client position: a press at (80, 120) gives 60 and 90.
  EXPECT_DOUBLE_EQ(line().X1(), 60.0);
  EXPECT_DOUBLE_EQ(line().Y1(), 90.0);

  QTest::mouseClick(scaleDialog().P2Option(), Qt::LeftButton);
  PressAt(90, 100, {160, 200}, Qt::MiddleButton);
  EXPECT_EQ(capture().scale.p2, (PixelPoint{90, 100}));
  EXPECT_EQ(capture().scale.p1, (PixelPoint{30, 40}));
  EXPECT_DOUBLE_EQ(line().X2(), 120.0);
  EXPECT_DOUBLE_EQ(line().Y2(), 150.0);
  EXPECT_TRUE(scaleDialog().isVisible());
}

// With both captures on, one press goes to the scale alone: P1 is set and the start stays as it
// was. The start capture is off afterwards, yet the picker stays open with its timer running.
TEST_F(PickingFixture, ScaleCaptureGoesBeforeTheStartPointAndLeavesThePickerSampling) {
  form_->PickPoint();
  form_->Scale();
  const std::int16_t trackX = capture().start.x;
  PressAt(30, 40);
  EXPECT_EQ(capture().scale.p1, (PixelPoint{30, 40}));
  EXPECT_EQ(capture().start.x, trackX);
  EXPECT_FALSE(capture().armed);
  EXPECT_TRUE(picker().isVisible());
  EXPECT_TRUE(picker().TickTimer()->isActive());
}

// Captured coordinates are 16-bit, from -32768 to 32767. One coordinate outside that range refuses
// the whole press, even when the other fits: 40000 with 5, then 5 with -40000. The capture stays
// armed, and the scale line does not move although the client position is an ordinary one.
TEST_F(PickingFixture, PressBeyondSixteenBitsChangesNothing) {
  form_->PickPoint();
  PressAt(40000, 5);
  EXPECT_TRUE(capture().armed);
  EXPECT_EQ(capture().start.x, 0);
  EXPECT_TRUE(picker().isVisible());
  form_->Scale();
  const double x1 = line().X1();
  PressAt(5, -40000, {30, 30});
  EXPECT_EQ(capture().scale.p1, PixelPoint{});
  EXPECT_DOUBLE_EQ(line().X1(), x1);
}

// One typed distance under one locale. A refused text puts "1" back in the box; `distance` is not
// read in that case.
struct OkCase {
  const char* typed;
  const char* locale;
  const char* shown;  // the box afterwards
  bool accepted;
  double distance;  // confirmed when accepted
};

TEST_F(PickingFixture, OkReadsTheDistanceOrComplains) {
  // Accepted distances run from 0.001 to 10000, both included: 0.0009 and 10001 are refused. A
  // comma is read as the decimal sign even under en_US, and the box is rewritten in the locale's
  // own form, so "0,25" becomes "0.25". Spaces between digits and a trailing unit are dropped,
  // "2d-1" is read as 0.2, and "1e400", too large for a double, is refused.
  const std::vector<OkCase> cases = {
      {"0,25", "fr_FR", "0,25", true, 0.25}, {"0,25", "en_US", "0.25", true, 0.25},
      {"1,5 m", "fr_FR", "1,5", true, 1.5},  {"1 000", "en_US", "1000", true, 1000.0},
      {"-2", "fr_FR", "1", false, 0.0},      {"1E3", "en_US", "1000", true, 1000.0},
      {"2d-1", "fr_FR", "0,2", true, 0.2},   {"abc", "fr_FR", "1", false, 0.0},
      {"0", "en_US", "1", false, 0.0},       {"", "fr_FR", "1", false, 0.0},
      {"1e400", "en_US", "1", false, 0.0},   {"0,001", "fr_FR", "0,001", true, 0.001},
      {"0,0009", "fr_FR", "1", false, 0.0},  {"10 000", "fr_FR", "10000", true, 10000.0},
      {"10001", "de_DE", "1", false, 0.0},
  };
  // 100 pixels apart, so that the distance alone decides. Set once, because neither opening the
  // dialog nor "Ok" clears the points.
  capture().scale = {{10, 20}, {110, 20}};
  for (const OkCase& c : cases) {
    QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
    dialogs_.shown.clear();
    // After a refused case the dialog is still open, so this also calls Scale on a visible dialog.
    form_->Scale();
    // Read after Scale and before "Ok": a refusal must leave this value as it is.
    const double before = wiring().confirmedDistance();
    Confirm(QString::fromUtf8(c.typed));
    EXPECT_EQ(wiring().distanceText(), QString::fromUtf8(c.shown)) << c.typed << " " << c.locale;
    // The dialog, the capture and the line go together: acceptance ends all three, refusal keeps
    // all three.
    EXPECT_EQ(scaleDialog().isVisible(), !c.accepted) << c.typed;
    EXPECT_EQ(wiring().scaleCapturing(), !c.accepted) << c.typed;
    EXPECT_EQ(line().Visible(), !c.accepted) << c.typed;
    EXPECT_DOUBLE_EQ(wiring().confirmedDistance(), c.accepted ? c.distance : before) << c.typed;
    if (c.accepted) {
      EXPECT_TRUE(dialogs_.shown.empty()) << c.typed;
    } else {
      ASSERT_EQ(dialogs_.shown.size(), 1u) << c.typed;
      EXPECT_EQ(dialogs_.shown[0].text, "Attention saisie erronée pour la distance.");
      EXPECT_EQ(dialogs_.shown[0].icon, MessageIcon::Critical);
    }
  }
}

// The close box does more than drop unconfirmed typing: the distance of 3 confirmed earlier goes
// back to 1 as well. Confirming 3 first gives the test a value to lose.
TEST_F(PickingFixture, CloseBoxEndsCaptureAndDiscardsTheDialogValues) {
  capture().scale = {{10, 20}, {110, 20}};
  form_->Scale();
  Confirm("3");
  EXPECT_DOUBLE_EQ(wiring().confirmedDistance(), 3.0);
  form_->Scale();
  QTest::mouseClick(scaleDialog().P2Option(), Qt::LeftButton);
  scaleDialog().DistanceBox()->clear();
  QTest::keyClicks(scaleDialog().DistanceBox(), "0.5");
  ASSERT_TRUE(scaleDialog().close());
  EXPECT_FALSE(line().Visible());
  EXPECT_FALSE(wiring().scaleCapturing());
  EXPECT_EQ(wiring().distanceText(), "1");
  EXPECT_DOUBLE_EQ(wiring().confirmedDistance(), 1.0);

  // Read after the close, so the check below concerns the press alone, not what closing does to
  // the points.
  const PixelPoint p1 = capture().scale.p1;
  PressAt(30, 40);  // capture is off: the press sets nothing
  EXPECT_EQ(capture().scale.p1, p1);

  form_->Scale();
  // P2 was selected at the close; reopening starts from P1 again.
  EXPECT_TRUE(scaleDialog().P1Option()->isChecked());
  EXPECT_EQ(scaleDialog().DistanceBox()->text(), "1");
}

// Scale points that give no scale: "Ok" refuses them as it refuses a bad distance, the
// dialog open and the capture on, until P2 is pressed far enough from P1.
struct ScalePointsCase {
  const char* name;
  std::optional<CursorPoint> p1;  // empty: not pressed
  std::optional<CursorPoint> p2;
  bool accepted;
};

TEST_F(PickingFixture, OkRefusesScalePointsTooClose) {
  // The least distance is 2 pixels in a straight line: diagonal neighbours are about 1.41 apart
  // and refused, (40, 50) and (42, 50) are exactly 2 apart and taken.
  const std::vector<ScalePointsCase> cases = {
      {"NeitherPressed", std::nullopt, std::nullopt, false},
      {"P2NotPressed", CursorPoint{0, 1}, std::nullopt, false},
      {"SamePlace", CursorPoint{40, 50}, CursorPoint{40, 50}, false},
      {"DiagonalNeighbours", CursorPoint{40, 50}, CursorPoint{41, 51}, false},
      {"OnePixelApart", CursorPoint{40, 50}, CursorPoint{40, 51}, false},
      {"TwoPixelsApart", CursorPoint{40, 50}, CursorPoint{42, 50}, true},
  };
  QLocale::setDefault(QLocale::c());
  for (const ScalePointsCase& c : cases) {
    SCOPED_TRACE(c.name);
    capture().scale = {};
    dialogs_.shown.clear();
    form_->Scale();
    if (c.p1) {
      // P1 is selected explicitly because the case before may have left P2 selected.
      QTest::mouseClick(scaleDialog().P1Option(), Qt::LeftButton);
      PressAt(c.p1->x, c.p1->y);
    }
    if (c.p2) {
      QTest::mouseClick(scaleDialog().P2Option(), Qt::LeftButton);
      PressAt(c.p2->x, c.p2->y);
    }
    // The distance typed is valid in every case, so a changed value here would mean that "Ok"
    // stored it before checking the points.
    const double before = wiring().confirmedDistance();
    Confirm(QStringLiteral("0,5"));
    EXPECT_EQ(scaleDialog().isVisible(), !c.accepted);
    EXPECT_EQ(wiring().scaleCapturing(), !c.accepted);
    EXPECT_EQ(line().Visible(), !c.accepted);
    EXPECT_DOUBLE_EQ(wiring().confirmedDistance(), c.accepted ? 0.5 : before);
    if (c.accepted) {
      EXPECT_TRUE(dialogs_.shown.empty());
      continue;
    }
    // The distance was read well: the box keeps it for the next "Ok".
    EXPECT_EQ(wiring().distanceText(), QStringLiteral("0.5"));
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_EQ(dialogs_.shown[0].text,
              "Attention saisie erronée pour les points P1 et P2 : placez-les aux deux bouts "
              "d'une longueur connue, à au moins 2 pixels l'un de l'autre.");
    EXPECT_EQ(dialogs_.shown[0].icon, MessageIcon::Critical);
    // P2 pressed 100 pixels away, the same "Ok" is taken.
    QTest::mouseClick(scaleDialog().P2Option(), Qt::LeftButton);
    // Where P1 was never pressed it keeps its default place, and P2 at (100, 0) is still enough
    // for "Ok": what counts is the distance between the points, not whether both were pressed.
    PressAt(c.p1 ? c.p1->x + 100 : 100, c.p1 ? c.p1->y : 0);
    // "Ok" is clicked without typing again, which shows that the box kept its 0.5.
    QTest::mouseClick(scaleDialog().OkButton(), Qt::LeftButton);
    EXPECT_FALSE(wiring().scaleCapturing());
    EXPECT_DOUBLE_EQ(wiring().confirmedDistance(), 0.5);
  }
}

// A scale point pressed beside the picture shown is refused as the close ones are; once
// both lie on it, the same "Ok" is taken.
struct OnPictureCase {
  const char* name;
  QPoint p1;  // from the picture's top-left pixel
  QPoint p2;
  bool accepted;
};

TEST_F(PickingFixture, OkRefusesScalePointsBesideThePicture) {
  // The picture is 100 by 80, so its last pixel is (99, 79); column 100, row 80 and -1 are each
  // just off it. The points of each case are far more than 2 pixels apart, so closeness cannot be
  // the cause of a refusal.
  const std::vector<OnPictureCase> cases = {
      {"BothOnIt", {0, 0}, {99, 79}, true},     {"P2RightOfIt", {10, 10}, {100, 10}, false},
      {"P2BelowIt", {10, 10}, {10, 80}, false}, {"P1LeftOfIt", {-1, 10}, {50, 10}, false},
      {"P1AboveIt", {10, -1}, {10, 50}, false},
  };
  QLocale::setDefault(QLocale::c());
  form_->frameView()->SetPicture(QImage(100, 80, QImage::Format_RGB32));
  // Where the frame view's top-left pixel stands on the screen, as the window's positions
  // put it.
  const QPoint origin = form_->frameView()->mapToGlobal(QPoint(0, 0));
  for (const OnPictureCase& c : cases) {
    SCOPED_TRACE(c.name);
    capture().scale = {};
    dialogs_.shown.clear();
    form_->Scale();
    QTest::mouseClick(scaleDialog().P1Option(), Qt::LeftButton);
    // Screen coordinates, since the captured point comes from the cursor; the click's own client
    // position keeps its default and plays no part in the check.
    PressAt(origin.x() + c.p1.x(), origin.y() + c.p1.y());
    QTest::mouseClick(scaleDialog().P2Option(), Qt::LeftButton);
    PressAt(origin.x() + c.p2.x(), origin.y() + c.p2.y());
    Confirm(QStringLiteral("0,5"));
    EXPECT_EQ(wiring().scaleCapturing(), !c.accepted);
    if (c.accepted) {
      EXPECT_TRUE(dialogs_.shown.empty());
      continue;
    }
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_EQ(dialogs_.shown[0].text,
              "Attention saisie erronée pour les points P1 et P2 : placez-les sur l'image.");
    // Both points are pressed again, since either may be the one beside the picture. They end up
    // 50 pixels apart on the same row.
    QTest::mouseClick(scaleDialog().P1Option(), Qt::LeftButton);
    PressAt(origin.x() + 10, origin.y() + 10);
    QTest::mouseClick(scaleDialog().P2Option(), Qt::LeftButton);
    PressAt(origin.x() + 60, origin.y() + 10);
    QTest::mouseClick(scaleDialog().OkButton(), Qt::LeftButton);
    EXPECT_FALSE(wiring().scaleCapturing());
  }
}

}  // namespace
}  // namespace mobirel
