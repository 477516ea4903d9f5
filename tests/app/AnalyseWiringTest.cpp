#include "app/AnalyseWiring.h"
#include "app/EventRounds.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "app/MainWindow.h"
#include "core/ColourModel.h"
#include "core/Measurement.h"
#include "export/RecordingLauncher.h"
#include "results/Kinematics.h"
#include "support/RecordingDialogs.h"
#include "tracking/TrajectoryOverlay.h"
#include "widgets/FrameView.h"

namespace mobirel {
namespace {

constexpr QRgb kDisc = qRgb(200, 50, 60);
constexpr QRgb kGround = qRgb(128, 128, 128);

// Where the disc's centre lies in frame n, in picture pixels: 6 pixels further right
// each frame, well below the controls at the picture's top-left.
QPoint DiscCentre(int n) {
  return {60 + 6 * n, 100};
}

// Hands every message on to `dialogs`, noting how many programs `launcher` had been
// asked to start by then: a message shown before the workbook opens notes none.
class DialogsBeforeLaunches final : public Dialogs {
 public:
  DialogsBeforeLaunches(RecordingDialogs& dialogs, const exporting::RecordingLauncher& launcher)
      : dialogs_(dialogs), launcher_(launcher) {}
  void Message(const QString& text, MessageIcon icon) override {
    launchesBefore.push_back(launcher_.starts.size());
    if (onMessage)
      onMessage();
    dialogs_.Message(text, icon);
  }
  std::vector<std::size_t> launchesBefore;
  // Called at each message, before it is recorded; may be empty.
  std::function<void()> onMessage;

 private:
  RecordingDialogs& dialogs_;
  const exporting::RecordingLauncher& launcher_;
};

// A main window over a temporary images folder with `count` frames, the disc drawn in
// the frames of `withDisc`, the colour followed set to the disc's.
class AnalyseFixture {
 public:
  AnalyseFixture(int count, const std::set<int>& withDisc) {
    options_.imagesFolder = images_.path();
    options_.resultsFolder = results_.path();
    options_.dialogs = &noting;
    options_.launcher = &launcher;
    options_.endProgram = [this] { ++endings; };
    form = std::make_unique<MainWindow>(options_);
    for (int n = 0; n < count; ++n)
      WriteFrame(n, withDisc.count(n) != 0);
    form->video().frameCount = static_cast<std::int16_t>(count);
    form->video().loaded = count > 0;
    form->FrameScrollBar()->setRange(0, std::max(count - 1, 0));
    form->analyseWiring().SetReferenceSource(&reference);
    form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    PlaceStart(DiscCentre(0));
  }

  void WriteFrame(int n, bool disc) {
    QImage picture(320, 240, QImage::Format_RGB888);
    picture.fill(kGround);
    if (disc) {
      QPainter painter(&picture);
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor(kDisc));
      painter.drawEllipse(DiscCentre(n), 5, 5);
    }
    ASSERT_TRUE(picture.save(form->FrameImagePath(n), "BMP"));
  }

  // Picture pixel p of the frame shown, in screen coordinates.
  PixelPoint OnScreen(QPoint p) const {
    const QPoint global = form->frameView()->mapToGlobal(p);
    return {static_cast<std::int16_t>(global.x()), static_cast<std::int16_t>(global.y())};
  }
  void PlaceStart(QPoint p) {
    form->capture().start.x = OnScreen(p).x;
    form->capture().start.y = OnScreen(p).y;
  }

  // Frames the running analysis has finished, read from its progress title (every frame
  // of these fixtures before the one shown has the disc, so it is also the finds so far).
  int FramesDone() const {
    static const QRegularExpression shown(QStringLiteral("Analyse : image (\\d+) /"));
    const QRegularExpressionMatch match = shown.match(form->windowTitle());
    return match.hasMatch() ? match.captured(1).toInt() - 1 : 0;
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
  DialogsBeforeLaunches noting{dialogs, launcher};
  int endings = 0;
  ReferenceColour reference = [] {
    const ChannelFractions f = SplitChannels(0x003C32C8u);  // the disc's 200, 50, 60
    return ReferenceColour{f.red, f.green, static_cast<float>(f.blue)};
  }();
  std::unique_ptr<MainWindow> form;
};

TEST(AnalyseWiring, FollowsTheDiscThroughTheFramesWithAFindAndWritesTheWorkbook) {
  AnalyseFixture f(10, {0, 1, 3, 5});
  ASSERT_TRUE(QFile::remove(f.form->FrameImagePath(3)));  // unreadable: not searched
  f.form->Analyse();
  const Trajectory& found = f.form->trajectory();
  ASSERT_EQ(found.size(), 3u);
  const int frames[] = {0, 1, 5};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(found[i].position, f.OnScreen(DiscCentre(frames[i]))) << i;
    EXPECT_EQ(found[i].frame, frames[i]) << i;
  }
  // The start point followed the disc: it is the last find.
  EXPECT_EQ(f.form->capture().start.x, f.OnScreen(DiscCentre(5)).x);
  ASSERT_EQ(f.launcher.OpenedFiles().size(), 1u);
  EXPECT_TRUE(QFileInfo::exists(f.launcher.OpenedFiles()[0]));
  // The frames without the disc are told, the unreadable one among them.
  ASSERT_EQ(f.dialogs.shown.size(), 1u);
  EXPECT_EQ(f.dialogs.shown[0].text,
            QStringLiteral("Le point 1 n'a pas été trouvé sur 7 images : 2 à 4, 6 à 9."));
  EXPECT_FALSE(f.form->analyseWiring().Running());
}

TEST(AnalyseWiring, WhileRunningRefusesAnalyseAndChoixAviAndShowsProgress) {
  AnalyseFixture f(4, {0, 1, 2, 3});
  f.form->FrameScrollBar()->setValue(1);
  bool seen = false;
  f.During([&] {
    if (!f.form->analyseWiring().Running())
      return false;
    seen = true;
    EXPECT_FALSE(f.form->commands().analyse->isEnabled());
    EXPECT_FALSE(f.form->commands().chooseVideo->isEnabled());
    EXPECT_TRUE(f.form->commands().pickPoint->isEnabled());
    EXPECT_EQ(f.form->windowTitle(), AnalyseWiring::ProgressTitle(1, 3));
    f.form->Analyse();  // refused: no second analysis inside the first
    return true;
  });
  f.PlaceStart(DiscCentre(1));
  f.form->Analyse();
  EXPECT_TRUE(seen);
  EXPECT_EQ(static_cast<int>(f.form->trajectory().size()), 3);
  EXPECT_EQ(f.form->trajectory().front().frame, 1);
  EXPECT_EQ(f.launcher.OpenedFiles().size(), 1u);
  EXPECT_TRUE(f.form->commands().analyse->isEnabled());
  EXPECT_TRUE(f.form->commands().chooseVideo->isEnabled());
  EXPECT_EQ(f.form->windowTitle(), QStringLiteral("Mobirel"));
}

TEST(AnalyseWiring, EscapeStopsAndKeepsThePositionsFoundSoFar) {
  AnalyseFixture f(8, {0, 1, 2, 3, 4, 5, 6, 7});
  f.During([&] {
    if (f.FramesDone() < 2)
      return false;
    QTest::keyClick(f.form->FrameScrollBar(), Qt::Key_Escape);
    return true;
  });
  f.form->Analyse();
  EXPECT_EQ(static_cast<int>(f.form->trajectory().size()), 2);
  EXPECT_EQ(f.launcher.OpenedFiles().size(), 1u);
  EXPECT_EQ(f.endings, 0);
  EXPECT_FALSE(f.form->analyseWiring().Running());
}

TEST(AnalyseWiring, ClosingTheWindowEndsTheAnalysisWithoutAWorkbook) {
  AnalyseFixture f(8, {0, 1, 2, 3, 4, 5, 6, 7});
  f.During([&] {
    if (f.FramesDone() < 1)
      return false;
    f.form->close();
    return true;
  });
  f.form->Analyse();
  EXPECT_EQ(f.endings, 1);
  EXPECT_EQ(static_cast<int>(f.form->trajectory().size()), 1);
  EXPECT_TRUE(f.launcher.OpenedFiles().empty());
}

TEST(AnalyseWiring, AFullTrajectoryStopsWithAMessageAndStillWritesTheWorkbook) {
  AnalyseFixture f(5, {0, 1, 2, 3, 4});
  // Room for one position stands for the 20000 of a real run: the find in frame 1 is one
  // too many.
  f.form->analyseWiring().SetCapacity(1);
  f.form->Analyse();
  ASSERT_EQ(f.dialogs.shown.size(), 1u);
  EXPECT_EQ(
      f.dialogs.shown[0].text,
      QStringLiteral("Capacité atteinte : 20000 positions. L'analyse s'est arrêtée à l'image 1."));
  EXPECT_EQ(f.form->trajectory().size(), 1u);
  EXPECT_EQ(f.launcher.OpenedFiles().size(), 1u);
}

TEST(AnalyseWiring, WithoutAVideoSearchesNothingAndStillWritesTheWorkbook) {
  AnalyseFixture f(0, {});
  f.form->trajectory().assign(5, TrackedPoint{});
  f.form->Analyse();
  EXPECT_EQ(static_cast<int>(f.form->trajectory().size()), 0);
  EXPECT_EQ(f.launcher.OpenedFiles().size(), 1u);
  EXPECT_TRUE(f.dialogs.shown.empty()) << "no frame was searched";
}

// The analysis reads the frame picture alone: the label's black text over the picture
// never matches a black reference, and a disc under the scroll bar is followed there.
TEST(AnalyseWiring, ReadsThePictureAloneWhereTheControlsCoverIt) {
  {
    AnalyseFixture f(2, {});
    f.reference = {};  // black, the colour of the label's text
    const QRect label = f.form->StartLabel()->geometry();
    f.PlaceStart(label.center());
    f.form->Analyse();
    EXPECT_TRUE(f.form->trajectory().empty());
  }
  AnalyseFixture f(3, {});
  const QRect scroll = f.form->FrameScrollBar()->geometry();
  for (int n = 0; n < 3; ++n) {
    QImage picture(320, 240, QImage::Format_RGB888);
    picture.fill(kGround);
    QPainter painter(&picture);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(kDisc));
    painter.drawEllipse(scroll.center() + QPoint(2 * n, 0), 4, 4);
    painter.end();
    ASSERT_TRUE(picture.save(f.form->FrameImagePath(n), "BMP"));
  }
  f.PlaceStart(scroll.center());
  f.form->Analyse();
  ASSERT_EQ(f.form->trajectory().size(), 3u);
  for (int n = 0; n < 3; ++n)
    EXPECT_EQ(f.form->trajectory()[static_cast<std::size_t>(n)].position,
              f.OnScreen(scroll.center() + QPoint(2 * n, 0)))
        << "frame " << n;
}

TEST(AnalyseWiring, SaysSoBeforeTheWorkbookWhenNoFrameHadThePoint) {
  struct Case {
    const char* name;
    std::set<int> withDisc;
    bool told;
    // What is said instead when some frames had the point (the frames without it).
    const char* missing;
  };
  const Case cases[] = {
      {"colour in no frame", {}, true, ""},
      {"colour in the last frame only",
       {3},
       false,
       "Le point 1 n'a pas été trouvé sur 3 images : 0 à 2."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnalyseFixture f(4, c.withDisc);
    if (!c.withDisc.empty())
      f.PlaceStart(DiscCentre(*c.withDisc.begin()));
    f.form->Analyse();
    EXPECT_EQ(static_cast<int>(f.form->trajectory().size()), c.told ? 0 : 1);
    ASSERT_EQ(f.dialogs.shown.size(), 1u);
    ASSERT_EQ(f.launcher.OpenedFiles().size(), 1u) << "the workbook is written all the same";
    EXPECT_TRUE(QFileInfo::exists(f.launcher.OpenedFiles()[0]));
    EXPECT_EQ(f.noting.launchesBefore, std::vector<std::size_t>{0}) << "before the workbook opens";
    if (!c.told) {
      EXPECT_EQ(f.dialogs.shown[0].text, QString::fromUtf8(c.missing));
      EXPECT_EQ(f.dialogs.shown[0].icon, MessageIcon::Warning);
      continue;
    }
    EXPECT_EQ(f.dialogs.shown[0].text,
              QStringLiteral("Le point n'a été trouvé sur aucune image. Vérifiez la couleur "
                             "choisie et le point de départ."));
    EXPECT_EQ(f.dialogs.shown[0].icon, MessageIcon::None);
  }
}

// The colour the trajectory is drawn in over the disc.
QRgb TrajectoryColour() {
  const PixelValue c = tracking::OverlayColour(0x003C32C8u);
  return qRgb(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
              static_cast<int>((c >> 16) & 0xFF));
}

std::vector<PixelPoint> Found(const Trajectory& trajectory) {
  std::vector<PixelPoint> positions;
  for (const TrackedPoint& point : trajectory)
    positions.push_back(point.position);
  return positions;
}

TEST(AnalyseWiring, LaysTheTrajectoryOverTheLastFrameWhichNoReadingSeesAndTheNextFrameWipes) {
  AnalyseFixture f(6, {0, 1, 2, 3, 4, 5});
  f.form->Analyse();
  ASSERT_EQ(static_cast<int>(f.form->trajectory().size()), 6);
  const std::vector<PixelPoint> first = Found(f.form->trajectory());

  FrameView& view = *f.form->frameView();
  const QImage overlay = view.Overlay();
  ASSERT_FALSE(overlay.isNull()) << "no trajectory shown after the analysis";
  ASSERT_EQ(overlay.size(), view.Picture().size());
  // A cross arm's end beside each found centre and the middle of the line between two
  // finds lie on the ground, where the frame itself shows grey.
  const QPoint origin = view.mapToGlobal(QPoint(0, 0));
  for (std::size_t i = 0; i < first.size(); ++i) {
    const QPoint arm(first[i].x - origin.x(), first[i].y - origin.y() + tracking::kCrossArm);
    EXPECT_EQ(overlay.pixel(arm), TrajectoryColour()) << arm.x() << "," << arm.y();
    // The last find's cross lies on its disc, painted with the marks.
    if (i + 1 < first.size()) {
      EXPECT_EQ(view.Picture().pixel(arm), kGround | 0xFF000000u);
    }
  }
  const QPoint between((first[0].x + first[1].x) / 2 - origin.x(), first[0].y - origin.y());
  EXPECT_EQ(overlay.pixel(between), TrajectoryColour());
  // What the screen layer reads there is the frame, not the overlay.
  ScreenContext dc = f.form->screen().OpenContext();
  const PixelValue read = f.form->screen().ReadPixel(
      dc, between.x() + origin.x(), between.y() + origin.y() + tracking::kCrossArm);
  f.form->screen().CloseContext(dc);
  EXPECT_EQ(read, 0x00808080u);

  // The workbook carries the same picture.
  ASSERT_EQ(f.launcher.OpenedFiles().size(), 1u);

  // Any frame shown again shows no trajectory.
  ASSERT_TRUE(f.form->ShowFrame(2));
  EXPECT_TRUE(view.Overlay().isNull());

  // A second analysis from the same place finds the same positions.
  (void)f.form->ShowFrame(5);
  f.form->Analyse();
  EXPECT_EQ(Found(f.form->trajectory()), first);
  f.form->Analyse();
  EXPECT_EQ(Found(f.form->trajectory()), first);
}

TEST(AnalyseWiring, LaysTheTrajectoryEvenWhenEchapStopsTheAnalysis) {
  AnalyseFixture f(8, {0, 1, 2, 3, 4, 5, 6, 7});
  f.During([&f] {
    if (f.FramesDone() < 3)
      return false;
    QTest::keyClick(f.form.get(), Qt::Key_Escape);
    return true;
  });
  f.form->Analyse();
  ASSERT_GE(static_cast<int>(f.form->trajectory().size()), 3);
  ASSERT_LT(static_cast<int>(f.form->trajectory().size()), 8);
  EXPECT_FALSE(f.form->frameView()->Overlay().isNull());
}

TEST(AnalyseWiring, TitleNamesTheFrameAndKeysMoveTheScrollBarButNotDuringAnAnalysis) {
  AnalyseFixture f(30, {0});
  f.form->SetVideoName(QStringLiteral("chute-libre.avi"));
  f.form->UpdateTitle();
  EXPECT_EQ(f.form->windowTitle(), QStringLiteral("Mobirel — chute-libre.avi — image 0 / 29"));

  const struct {
    const char* name;
    Qt::Key key;
    int value;
  } steps[] = {{"Right", Qt::Key_Right, 1},       {"PageDown", Qt::Key_PageDown, 11},
               {"Left", Qt::Key_Left, 10},        {"End", Qt::Key_End, 29},
               {"RightAtEnd", Qt::Key_Right, 29}, {"PageUp", Qt::Key_PageUp, 19},
               {"Home", Qt::Key_Home, 0},         {"LeftAtStart", Qt::Key_Left, 0}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    QTest::keyClick(f.form.get(), step.key);
    EXPECT_EQ(f.form->FrameScrollBar()->value(), step.value);
    EXPECT_EQ(f.form->windowTitle(),
              QStringLiteral("Mobirel — chute-libre.avi — image %1 / 29").arg(step.value));
  }

  // During an analysis a key moves nothing and the progress title stands; afterwards
  // the frame title is back.
  f.form->FrameScrollBar()->setValue(20);
  int during = -1;
  QString titleDuring;
  f.During([&] {
    if (!f.form->analyseWiring().Running())
      return false;
    QTest::keyClick(f.form.get(), Qt::Key_Home);
    during = f.form->FrameScrollBar()->value();
    titleDuring = f.form->windowTitle();
    return true;
  });
  f.form->Analyse();
  EXPECT_EQ(during, 20);
  EXPECT_TRUE(titleDuring.startsWith(QStringLiteral("Mobirel — Analyse : image")))
      << titleDuring.toStdString();
  EXPECT_EQ(f.form->windowTitle(), QStringLiteral("Mobirel — chute-libre.avi — image 20 / 29"));
}

// A second "Analyse" from the first picture starts its search where the first one ended:
// the disc is found only where it comes near that place again, and the frames before are
// told, after the trajectory is drawn and before the workbook opens; F1 counts them.
TEST(AnalyseWiring, TellsTheFramesASecondAnalysisFromTheFirstPictureDidNotFindThePointOn) {
  std::set<int> every;
  for (int n = 0; n < 40; ++n)
    every.insert(n);
  // 234 px from the first frame's disc to the last's.
  AnalyseFixture f(40, every);
  f.form->Analyse();
  ASSERT_EQ(f.form->trajectory().size(), 40u);
  ASSERT_TRUE(f.dialogs.shown.empty()) << "every frame had the disc";

  f.form->FrameScrollBar()->setValue(0);
  std::vector<bool> drawnBefore;
  f.noting.onMessage = [&] { drawnBefore.push_back(!f.form->frameView()->Overlay().isNull()); };
  f.form->Analyse();
  const int found = static_cast<int>(f.form->trajectory().size());
  ASSERT_LT(found, 40) << "the search started at the last frame's place";
  ASSERT_EQ(f.dialogs.shown.size(), 1u);
  EXPECT_TRUE(f.dialogs.shown[0].text.startsWith(
      QStringLiteral("Le point 1 n'a pas été trouvé sur %1 images : 0 à ").arg(40 - found)))
      << f.dialogs.shown[0].text.toStdString();
  EXPECT_EQ(f.dialogs.shown[0].icon, MessageIcon::Warning);
  EXPECT_EQ(drawnBefore, std::vector<bool>{true}) << "said once the trajectory is drawn";
  ASSERT_EQ(f.launcher.OpenedFiles().size(), 2u);
  EXPECT_EQ(f.noting.launchesBefore, (std::vector<std::size_t>{1})) << "before the workbook opens";

  // The workbook's F1, as the export reads the window's measurement.
  const Measurement measurement = f.form->analyseWiring().CurrentRequest().measurement;
  ASSERT_TRUE(measurement.analysed.has_value());
  EXPECT_EQ(*measurement.analysed, (FrameRange{0, 39}));
  EXPECT_TRUE(results::FrameNotes(measurement)
                  .endsWith(QStringLiteral("%1 images sans le point.").arg(40 - found)));
}

// An analysis that goes on after a hand correction keeps the rows before its first frame:
// the frames the point misses there are still told, with those after.
TEST(AnalyseWiring, GoingOnAfterAHandCorrectionStillTellsTheFramesMissedBefore) {
  AnalyseFixture f(10, {0, 2, 5, 6, 7, 8, 9});
  f.form->Analyse();
  ASSERT_EQ(f.dialogs.shown.size(), 1u);
  EXPECT_EQ(f.dialogs.shown[0].text,
            QStringLiteral("Le point 1 n'a pas été trouvé sur 3 images : 1, 3 à 4."));

  // Frame 3 put right by hand, then "Analyse" from frame 4.
  Trajectory& trajectory = f.form->trajectory();
  Trajectory kept;
  for (const TrackedPoint& point : trajectory)
    if (point.frame < 3)
      kept.push_back(point);
  kept.push_back({f.OnScreen(DiscCentre(3)), 3, false, true});
  trajectory = kept;
  f.form->FrameScrollBar()->setValue(4);
  f.form->Analyse();
  ASSERT_EQ(f.dialogs.shown.size(), 2u);
  EXPECT_EQ(f.dialogs.shown[1].text,
            QStringLiteral("Le point 1 n'a pas été trouvé sur 2 images : 1, 4."));
  EXPECT_EQ(f.form->analyseWiring().CurrentRequest().measurement.analysed, (FrameRange{0, 9}));
}

}  // namespace
}  // namespace mobirel
