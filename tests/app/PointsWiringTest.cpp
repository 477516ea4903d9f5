// The "Points" menu in the main window on frames with two drawn discs: a second marker
// added as the user adds it, both followed in one pass each in its own colour, a point
// put right by hand on the shown frame (the nearest marker, or the one the user chooses
// when two are close), undone one by one, an analysis from a later frame going on from
// the corrected position, and the commands held back while an analysis runs.
#include "app/EventRounds.h"
#include "app/PointsWiring.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QColor>
#include <QCursor>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "app/AnalyseWiring.h"
#include "app/MainWindow.h"
#include "app/PickingWiring.h"
#include "app/TrajectoryPicture.h"
#include "core/ColourModel.h"
#include "export/RecordingLauncher.h"
#include "picking/MarkerPicks.h"
#include "support/RecordingDialogs.h"
#include "tracking/TrajectoryOverlay.h"
#include "video/FakeOpenFileDialog.h"
#include "widgets/ColourPickerWindow.h"
#include "widgets/FrameView.h"

namespace mobirel {
namespace {

constexpr QRgb kGround = qRgb(128, 128, 128);
constexpr QRgb kRedDisc = qRgb(200, 50, 60);
constexpr QRgb kGreenDisc = qRgb(40, 170, 60);

ReferenceColour ReferenceOf(QRgb rgb) {
  const ChannelFractions f =
      SplitChannels(static_cast<PixelValue>(qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16)));
  return {f.red, f.green, static_cast<float>(f.blue)};
}

PixelValue PixelOf(QRgb rgb) {
  return static_cast<PixelValue>(qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16));
}

QRgb RgbOf(PixelValue value) {
  return qRgb(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
              static_cast<int>((value >> 16) & 0xFF));
}

// Where each disc lies on a frame, in picture pixels; none where it is hidden.
struct FrameDiscs {
  std::optional<QPoint> red;
  std::optional<QPoint> green;
};

// The red disc goes right along the top, the green one down the right; both are well
// below the controls at the picture's top-left.
QPoint RedAt(int n) {
  return {60 + 6 * n, 100};
}
QPoint GreenAt(int n) {
  return {250, 60 + 5 * n};
}

// A main window over `frames` frames of 320 x 240 with the discs of `discs(n)`, point 1
// following the red one from its place on frame 0.
class PointsFixture {
 public:
  PointsFixture(int frames, std::function<FrameDiscs(int)> discs) : discs_(std::move(discs)) {
    options_.imagesFolder = images_.path();
    options_.resultsFolder = results_.path();
    options_.dialogs = &dialogs;
    options_.launcher = &launcher;
    options_.fileDialog = &fileDialog;
    options_.endProgram = [] {};
    form = std::make_unique<MainWindow>(options_);
    for (int n = 0; n < frames; ++n)
      WriteFrame(n);
    form->video().frameCount = static_cast<std::int16_t>(frames);
    form->video().loaded = true;
    form->FrameScrollBar()->setRange(0, frames - 1);
    form->analyseWiring().SetReferenceSource(&red);
    form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    (void)form->ShowCurrentFrame();
    form->capture().start = OnScreen(*discs_(0).red);
  }

  void WriteFrame(int n) {
    QImage picture(320, 240, QImage::Format_RGB888);
    picture.fill(kGround);
    QPainter painter(&picture);
    painter.setPen(Qt::NoPen);
    const FrameDiscs discs = discs_(n);
    if (discs.red) {
      painter.setBrush(QColor(kRedDisc));
      painter.drawEllipse(*discs.red, 5, 5);
    }
    if (discs.green) {
      painter.setBrush(QColor(kGreenDisc));
      painter.drawEllipse(*discs.green, 5, 5);
    }
    painter.end();
    ASSERT_TRUE(picture.save(form->FrameImagePath(n), "BMP"));
  }

  PixelPoint OnScreen(QPoint p) const {
    const QPoint global = form->frameView()->mapToGlobal(p);
    return {static_cast<std::int16_t>(global.x()), static_cast<std::int16_t>(global.y())};
  }

  // "Ajouter un point" as the user gives it: the picker opened with the cursor on `p`,
  // its colour read there, then the press.
  ::testing::AssertionResult AddPoint(QPoint p) {
    FrameView& view = *form->frameView();
    QCursor::setPos(view.mapToGlobal(p));
    form->AddPointAction()->trigger();
    picking::ColourPickerWindow* picker = form->pickingWiring().colourPickerWindow();
    if (picker == nullptr || !picker->isVisible())
      return ::testing::AssertionFailure() << "no picker to choose the colour with";
    picker->move(view.mapToGlobal(QPoint(view.width() + 100, 0)));
    const ReferenceColour& read = form->pickingWiring().referenceColour();
    const ReferenceColour wanted = ReferenceOf(form->frameView()->Picture().pixel(p));
    if (!QTest::qWaitFor([&] { return read == wanted; }, 5000))
      return ::testing::AssertionFailure() << "the picker did not read the colour there";
    const int before = form->markerPicks().Count();
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, p);
    if (form->markerPicks().Count() != before + 1)
      return ::testing::AssertionFailure() << "the press added no point";
    return ::testing::AssertionSuccess();
  }

  // Shows frame n through the scroll bar, as the user moves it.
  void Scroll(int n) { form->FrameScrollBar()->setValue(n); }

  // A press on the shown picture at `p`.
  void Press(QPoint p) { QTest::mouseClick(form->frameView(), Qt::LeftButton, Qt::NoModifier, p); }

  // The row of marker `point` on `frame`, if it has one.
  std::optional<TrackedPoint> RowAt(int point, int frame) {
    for (const TrackedPoint& row : form->trajectories()[static_cast<std::size_t>(point)])
      if (row.frame == frame)
        return row;
    return std::nullopt;
  }

  // Runs `step` at every event round of the analysis until it returns true.
  void During(std::function<bool()> step) {
    testing::DuringEveryEventRound(*form, std::move(step));
  }

  QTemporaryDir images_;
  QTemporaryDir results_;
  MainWindowOptions options_;
  RecordingDialogs dialogs;
  exporting::RecordingLauncher launcher = exporting::RecordingLauncher::WithSpreadsheet();
  // The user cancels every file choice.
  video::testing::FakeOpenFileDialog fileDialog;
  ReferenceColour red = ReferenceOf(kRedDisc);
  std::function<FrameDiscs(int)> discs_;
  std::unique_ptr<MainWindow> form;
};

FrameDiscs BothDiscs(int n) {
  return {RedAt(n), GreenAt(n)};
}

TEST(PointsWiring, AnAddedPointIsFollowedInTheSamePassInItsOwnColour) {
  PointsFixture f(8, BothDiscs);
  ASSERT_TRUE(f.AddPoint(GreenAt(0)));
  const picking::AddedMarker& added = f.form->markerPicks().Added().front();
  EXPECT_EQ(added.start, f.OnScreen(GreenAt(0)));
  EXPECT_EQ(added.colour, ReferenceOf(kGreenDisc));

  std::vector<QString> titles;
  f.During([&] {
    if (f.form->analyseWiring().Running())
      titles.push_back(f.form->windowTitle());
    return !f.form->analyseWiring().Running() && !titles.empty();
  });
  f.form->Analyse();
  ASSERT_EQ(f.form->trajectories().size(), 2u);
  for (int n = 0; n < 8; ++n) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(f.RowAt(0, n));
    ASSERT_TRUE(f.RowAt(1, n));
    EXPECT_EQ(f.RowAt(0, n)->position, f.OnScreen(RedAt(n)));
    EXPECT_EQ(f.RowAt(1, n)->position, f.OnScreen(GreenAt(n)));
  }
  // The title counts frames, not markers.
  ASSERT_FALSE(titles.empty());
  EXPECT_EQ(titles.back(), AnalyseWiring::ProgressTitle(8, 8));

  // Each trajectory is laid over the last frame in its own colour: below each find, at the
  // end of its cross's arm, on the ground.
  const QImage overlay = f.form->frameView()->Overlay();
  ASSERT_FALSE(overlay.isNull());
  const QRgb redLine = RgbOf(tracking::PointOverlayColour(0, PixelOf(kRedDisc)));
  const QRgb greenLine = RgbOf(tracking::PointOverlayColour(1, PixelOf(kGreenDisc)));
  EXPECT_EQ(overlay.pixel(RedAt(2) + QPoint(0, tracking::kCrossArm)), redLine);
  EXPECT_EQ(overlay.pixel(GreenAt(2) + QPoint(tracking::kCrossArm, 0)), greenLine);

  // The workbook has both points.
  ASSERT_EQ(f.launcher.OpenedFiles().size(), 1u);
  const Measurement measurement = f.form->CurrentMeasurement();
  ASSERT_EQ(measurement.points.size(), 2u);
  EXPECT_EQ(measurement.points[0].trajectory, f.form->trajectories()[0]);
  EXPECT_EQ(measurement.points[1].trajectory, f.form->trajectories()[1]);
}

TEST(PointsWiring, AddingAPointKeepsPointOnesColourUntilChoixPoint) {
  PointsFixture f(3, BothDiscs);
  // Point 1 follows the picker, as without added points.
  f.form->analyseWiring().SetReferenceSource(nullptr);
  const ReferenceColour& live = f.form->pickingWiring().referenceColour();
  EXPECT_EQ(&f.form->analyseWiring().Reference(), &live);
  QCursor::setPos(f.form->frameView()->mapToGlobal(RedAt(0)));
  f.form->PickPointAction()->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return live == ReferenceOf(kRedDisc); }, 5000));
  f.Press(RedAt(0));

  ASSERT_TRUE(f.AddPoint(GreenAt(0)));
  EXPECT_EQ(live, ReferenceOf(kGreenDisc)) << "the picker read the added point's colour";
  EXPECT_EQ(f.form->analyseWiring().Reference(), ReferenceOf(kRedDisc));
  f.form->Analyse();
  EXPECT_EQ(f.RowAt(0, 2)->position, f.OnScreen(RedAt(2)));
  EXPECT_EQ(f.RowAt(1, 2)->position, f.OnScreen(GreenAt(2)));

  f.form->PickPointAction()->trigger();
  EXPECT_EQ(&f.form->analyseWiring().Reference(), &live);
}

TEST(PointsWiring, AFifthPointIsRefusedWithAMessageAndRemovingLeavesPointOne) {
  PointsFixture f(3, BothDiscs);
  for (int k = 0; k < 3; ++k)
    ASSERT_TRUE(f.AddPoint(GreenAt(0) + QPoint(0, 2 * k - 2)));
  EXPECT_EQ(f.form->markerPicks().Count(), kMaxMarkers);
  f.form->AddPointAction()->trigger();
  ASSERT_EQ(f.dialogs.shown.size(), 1u);
  EXPECT_EQ(f.dialogs.shown[0].text, QStringLiteral("Mobirel suit au plus 4 points. Retirez les "
                                                    "points ajoutés pour en choisir d'autres."));
  EXPECT_FALSE(f.form->markerPicks().Armed());
  f.form->Analyse();
  EXPECT_EQ(f.form->trajectories().size(), 4u);
  EXPECT_EQ(f.form->CurrentMeasurement().points.size(), 4u);

  f.form->RemovePointsAction()->trigger();
  EXPECT_EQ(f.form->markerPicks().Count(), 1);
  EXPECT_EQ(f.form->trajectories().size(), 1u);
  EXPECT_EQ(f.form->CurrentMeasurement().points.size(), 1u);
  EXPECT_EQ(f.RowAt(0, 2)->position, f.OnScreen(RedAt(2)));
}

TEST(PointsWiring, APressPutsTheNearestPointOnTheShownFrameAndCtrlZUndoesOneByOne) {
  // The red disc is hidden on frame 4.
  PointsFixture f(6, [](int n) {
    return FrameDiscs{n == 4 ? std::nullopt : std::optional<QPoint>(RedAt(n)), GreenAt(n)};
  });
  ASSERT_TRUE(f.AddPoint(GreenAt(0)));
  f.form->Analyse();
  ASSERT_FALSE(f.RowAt(0, 4));
  const Trajectory before = f.form->trajectories()[0];

  // The analysis left its last frame shown; the correction mode shows the one the scroll
  // bar and the title name.
  ASSERT_EQ(f.form->frameView()->Picture().pixel(RedAt(0)), kGround | 0xFF000000u);
  f.form->CorrectPointAction()->trigger();
  EXPECT_TRUE(f.form->CorrectPointAction()->isChecked());
  EXPECT_TRUE(f.form->pointsWiring().Correcting());
  EXPECT_EQ(f.form->frameView()->Picture().pixel(RedAt(0)), kRedDisc | 0xFF000000u);

  // Frame 2: the press near the red disc moves point 1 there, marked corrected.
  f.Scroll(2);
  const QPoint moved = RedAt(2) + QPoint(3, -2);
  f.Press(moved);
  ASSERT_TRUE(f.RowAt(0, 2));
  EXPECT_EQ(f.RowAt(0, 2)->position, f.OnScreen(moved));
  EXPECT_TRUE(f.RowAt(0, 2)->corrected);
  EXPECT_EQ(f.RowAt(1, 2)->position, f.OnScreen(GreenAt(2))) << "point 2 was not meant";
  // The overlay is drawn again at once, over the frame shown, through the new position.
  const QRgb redLine = RgbOf(tracking::PointOverlayColour(0, PixelOf(kRedDisc)));
  ASSERT_FALSE(f.form->frameView()->Overlay().isNull());
  EXPECT_EQ(f.form->frameView()->Overlay().pixel(moved + QPoint(0, tracking::kCrossArm)), redLine);
  // While correcting, each point's position on the shown frame is circled, the cursor a
  // cross.
  EXPECT_EQ(f.form->frameView()->Overlay().pixel(moved + QPoint(0, kRingRadius)), redLine);
  EXPECT_EQ(f.form->frameView()->cursor().shape(), Qt::CrossCursor);

  // Frame 4, where the red disc was not found: it gets a row, in frame order.
  f.Scroll(4);
  f.Press(RedAt(4));
  ASSERT_TRUE(f.RowAt(0, 4));
  EXPECT_TRUE(f.RowAt(0, 4)->corrected);
  EXPECT_EQ(f.form->trajectories()[0].size(), before.size() + 1);
  EXPECT_TRUE(std::is_sorted(
      f.form->trajectories()[0].begin(), f.form->trajectories()[0].end(),
      [](const TrackedPoint& a, const TrackedPoint& b) { return a.frame < b.frame; }));
  EXPECT_TRUE(f.dialogs.asked.empty()) << "no choice where one point is near";

  // Ctrl+Z: the last correction first, then the one before.
  f.form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.form.get()));
  QTest::keyClick(f.form.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_FALSE(f.RowAt(0, 4));
  EXPECT_TRUE(f.RowAt(0, 2)->corrected);
  QTest::keyClick(f.form.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(f.form->trajectories()[0], before);
  QTest::keyClick(f.form.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(f.form->trajectories()[0], before);

  // Échap leaves the correction mode: a press then changes nothing, and the trajectories
  // stay without their rings.
  f.Scroll(2);
  const QPoint onRing = RedAt(2) + QPoint(0, kRingRadius);
  EXPECT_EQ(f.form->frameView()->Overlay().pixel(onRing), redLine);
  QTest::keyClick(f.form.get(), Qt::Key_Escape);
  EXPECT_FALSE(f.form->CorrectPointAction()->isChecked());
  EXPECT_NE(f.form->frameView()->cursor().shape(), Qt::CrossCursor);
  ASSERT_FALSE(f.form->frameView()->Overlay().isNull());
  EXPECT_EQ(f.form->frameView()->Overlay().pixel(onRing), kGround | 0xFF000000u);
  f.Press(moved);
  EXPECT_EQ(f.form->trajectories()[0], before);
}

TEST(PointsWiring, BetweenTwoClosePointsTheUserChoosesThroughTheDialogs) {
  // On frame 3 the discs stand side by side, 10 pixels apart.
  const QPoint left(150, 150);
  const QPoint right(160, 150);
  PointsFixture f(5, [&](int n) { return n == 3 ? FrameDiscs{left, right} : BothDiscs(n); });
  ASSERT_TRUE(f.AddPoint(GreenAt(0)));
  f.form->Analyse();
  f.Scroll(3);
  // Where each point stands on frame 3, whatever the tracker made of the jump there.
  const auto standingAt = [&](Trajectory trajectory, QPoint p) {
    std::erase_if(trajectory, [](const TrackedPoint& row) { return row.frame == 3; });
    const auto after = std::find_if(trajectory.begin(), trajectory.end(),
                                    [](const TrackedPoint& row) { return row.frame > 3; });
    trajectory.insert(after, TrackedPoint{f.OnScreen(p), 3});
    return trajectory;
  };
  const Trajectory red = standingAt(f.form->trajectories()[0], left);
  const Trajectory green = standingAt(f.form->trajectories()[1], right);
  f.form->CorrectPointAction()->trigger();

  struct Case {
    const char* name;
    std::optional<int> answer;
    QPoint press;
    int corrected;  // -1: none
  };
  const Case cases[] = {
      {"the user leaves the choice", std::nullopt, QPoint(156, 153), -1},
      {"the user takes point 2", 1, QPoint(156, 153), 1},
      {"the user takes point 1", 0, QPoint(154, 147), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.form->trajectories()[0] = red;
    f.form->trajectories()[1] = green;
    f.dialogs.asked.clear();
    f.dialogs.answers = {c.answer};
    f.Press(c.press);
    ASSERT_EQ(f.dialogs.asked.size(), 1u);
    const RecordingDialogs::Asked& asked = f.dialogs.asked[0];
    ASSERT_EQ(asked.options.size(), 2u);
    // The nearest first, each named and in its trajectory's colour.
    EXPECT_EQ(asked.options[0].point, c.press.x() > 155 ? 1 : 0);
    const std::map<int, QString> names = {{0, "Point 1"}, {1, "Point 2"}};
    for (const PointOption& option : asked.options)
      EXPECT_EQ(option.name, names.at(option.point));
    EXPECT_EQ(asked.options[c.press.x() > 155 ? 1 : 0].colour,
              tracking::PointOverlayColour(0, PixelOf(kRedDisc)));
    const QPoint global = f.form->frameView()->mapToGlobal(c.press);
    EXPECT_EQ(asked.at, (CursorPoint{global.x(), global.y()}));
    for (int k = 0; k < 2; ++k) {
      const TrackedPoint row = *f.RowAt(k, 3);
      EXPECT_EQ(row.corrected, k == c.corrected) << "point " << k + 1;
      if (k == c.corrected) {
        EXPECT_EQ(row.position, f.OnScreen(c.press));
      }
    }
  }
}

TEST(PointsWiring, AnAnalysisAfterACorrectionKeepsTheRowsBeforeAndFollowsFromIt) {
  // From frame 4 on, the red disc has jumped 150 pixels down, out of the search's reach:
  // the analysis loses it.
  const auto jumped = [](int n) { return n < 4 ? RedAt(n) : RedAt(n) + QPoint(0, 110); };
  PointsFixture f(9, [&](int n) { return FrameDiscs{jumped(n), GreenAt(n)}; });
  ASSERT_TRUE(f.AddPoint(GreenAt(0)));
  f.form->Analyse();
  ASSERT_TRUE(f.RowAt(0, 3));
  for (int n = 4; n < 9; ++n)
    EXPECT_FALSE(f.RowAt(0, n).has_value() && f.RowAt(0, n)->position == f.OnScreen(jumped(n)));
  // Put right on frame 4, then analysed from frame 5.
  f.form->CorrectPointAction()->trigger();
  f.Scroll(4);
  f.Press(jumped(4));
  f.Scroll(5);
  f.form->Analyse();
  ASSERT_EQ(f.launcher.OpenedFiles().size(), 2u);
  for (int n = 0; n < 9; ++n) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(f.RowAt(0, n));
    EXPECT_EQ(f.RowAt(0, n)->position, f.OnScreen(jumped(n)));
    EXPECT_EQ(f.RowAt(0, n)->corrected, n == 4);
  }
  // Point 2 had no correction: its rows before frame 5 are kept, and it is followed on
  // from the last of them, although the first analysis left its start on frame 8.
  EXPECT_EQ(f.form->trajectories()[1].size(), 9u);
  for (int n = 0; n < 9; ++n)
    EXPECT_EQ(f.RowAt(1, n)->position, f.OnScreen(GreenAt(n))) << n;
  // The analysis made the trajectories again: nothing is left to undo one by one.
  EXPECT_EQ(f.form->pointsWiring().History().Size(), 0u);

  // "Refaire le classeur": a new workbook from the trajectories as they stand.
  f.form->RewriteWorkbookAction()->trigger();
  ASSERT_EQ(f.launcher.OpenedFiles().size(), 3u);
  EXPECT_NE(f.launcher.OpenedFiles()[2], f.launcher.OpenedFiles()[1]);
  EXPECT_FALSE(f.form->frameView()->Overlay().isNull());
}

TEST(PointsWiring, ThePointsMenuIsHeldBackWhileAnAnalysisRuns) {
  PointsFixture f(6, BothDiscs);
  ASSERT_TRUE(f.AddPoint(GreenAt(0)));
  f.form->CorrectPointAction()->trigger();
  bool seen = false;
  f.During([&] {
    if (!f.form->analyseWiring().Running())
      return false;
    seen = true;
    EXPECT_FALSE(f.form->PointsMenu()->menuAction()->isEnabled());
    // A call that still arrives changes nothing.
    f.form->pointsWiring().RemoveAddedPoints();
    f.form->pointsWiring().AddPoint();
    f.Press(RedAt(1));
    EXPECT_EQ(f.form->markerPicks().Count(), 2);
    EXPECT_FALSE(f.form->markerPicks().Armed());
    return true;
  });
  f.form->Analyse();
  EXPECT_TRUE(seen);
  EXPECT_TRUE(f.form->PointsMenu()->menuAction()->isEnabled());
  EXPECT_EQ(f.form->markerPicks().Count(), 2);
  for (const Trajectory& trajectory : f.form->trajectories())
    for (const TrackedPoint& row : trajectory)
      EXPECT_FALSE(row.corrected);
}

TEST(PointsWiring, AnotherChoixAviDropsTheTrajectoriesAndTheirCorrectionsButKeepsThePoints) {
  PointsFixture f(4, BothDiscs);
  ASSERT_TRUE(f.AddPoint(GreenAt(0)));
  f.form->Analyse();
  f.form->CorrectPointAction()->trigger();
  f.Scroll(1);
  f.Press(RedAt(1) + QPoint(2, 2));
  ASSERT_TRUE(f.RowAt(0, 1)->corrected);

  f.form->ChooseVideoAction()->trigger();
  ASSERT_EQ(f.fileDialog.requests.size(), 1u);
  // Rows of other frames must never be kept by the next analysis.
  for (const Trajectory& trajectory : f.form->trajectories())
    EXPECT_TRUE(trajectory.empty());
  EXPECT_EQ(f.form->pointsWiring().History().Size(), 0u);
  EXPECT_FALSE(f.form->CorrectPointAction()->isChecked());
  EXPECT_EQ(f.form->markerPicks().Count(), 2);
}

}  // namespace
}  // namespace mobirel
