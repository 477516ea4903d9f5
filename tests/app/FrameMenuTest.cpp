// The "Repère" and "Exporter" menus: the axes' geometry, the typed masses, the proposed
// file names, and in the main window the presses that place the origin and tilt the x
// axis, the axes drawn over the frame and never read, the masses asked, and the files
// saved where the save dialog says, or not at all.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>

#include "app/ClassFilesWiring.h"
#include "app/FrameAxes.h"
#include "app/MainWindow.h"
#include "app/PointMasses.h"
#include "app/ReferenceFrameWiring.h"
#include "export/RecordingLauncher.h"
#include "support/RecordingDialogs.h"
#include "widgets/FrameView.h"

namespace mobirel {
namespace {

// Checks what lies behind the two menus, first as plain functions given values with worked
// results, then through a shown window. The FrameMenu fixture triggers the window's actions and
// clicks in its frame view, while recorded dialogs answer in place of a user. Clicks are given in
// view pixels but the reference frame is kept in screen pixels, so OnScreen converts before the
// two are compared. Answers for the mass and save dialogs must be queued before the action that
// asks for them.
constexpr PixelPoint P(int x, int y) {
  return {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
}

// Allows a hundredth of a pixel, since the tilted cases go through square roots and through points
// rounded to whole pixels, such as 866 for 1000 times kCos30.
void ExpectNear(QPointF a, QPointF b) {
  EXPECT_NEAR(a.x(), b.x(), 0.01);
  EXPECT_NEAR(a.y(), b.y(), 0.01);
}

// The frame is in screen pixels and the expected points in view pixels, so the view's corner is
// already taken off: screen (110, 220) less (10, 20) gives (100, 200).
struct AxesCase {
  const char* name;
  ReferenceFrame frame;
  // Expected, in view pixels for a view whose top-left is at (10, 20) on the screen, the
  // axes 100 px long.
  QPointF origin;
  QPointF xTip;
  QPointF yTip;
};

class Axes : public ::testing::TestWithParam<AxesCase> {};

TEST_P(Axes, StandAtTheOriginAlongTheFramesAxes) {
  const AxesCase& c = GetParam();
  const std::optional<AxesShape> axes = AxesOf(c.frame, QPoint(10, 20), 100.0);
  ASSERT_TRUE(axes);
  ExpectNear(axes->origin, c.origin);
  ExpectNear(axes->xTip, c.xTip);
  ExpectNear(axes->yTip, c.yTip);
}

// Cosine of the tilt in the third case: its axis point lies 866 px right of the origin and 500 px
// above it, about 30 degrees, so a 100 px x axis ends 86.6 px right and 50 px up.
const double kCos30 = std::sqrt(3.0) / 2.0;

// Screen rows grow downwards, so from row 200 a 100 px y axis ends at 100 when y points up and at
// 300 when it points down. Without an origin the axes stand at screen (0, 0), which is (-10, -20)
// in this view; yUp alone is enough for axes to exist.
INSTANTIATE_TEST_SUITE_P(Cases, Axes,
                         ::testing::Values(AxesCase{"YUpPointsUpTheScreen",
                                                    {P(110, 220), true, std::nullopt},
                                                    {100, 200},
                                                    {200, 200},
                                                    {100, 100}},
                                           AxesCase{"YDownPointsDownTheScreen",
                                                    {P(110, 220), false, std::nullopt},
                                                    {100, 200},
                                                    {200, 200},
                                                    {100, 300}},
                                           AxesCase{"ATiltedXRisesThroughItsPointAndYTurnsWithIt",
                                                    {P(110, 220), true, P(110 + 866, 220 - 500)},
                                                    {100, 200},
                                                    {100 + 100 * kCos30, 200 - 50},
                                                    {100 - 50, 200 - 100 * kCos30}},
                                           AxesCase{"NoOriginStandsAtTheScreensCorner",
                                                    {std::nullopt, true, std::nullopt},
                                                    {-10, -20},
                                                    {90, -20},
                                                    {-10, -120}}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(AxesNearAnEdge, AreShortenedToStayInTheView) {
  // The origin is 10 px below the view's top (30 - 20), too little for a 90 px y axis. The axis is
  // cut to 30 px, a third of its length, and no further, even though its tip then lies at row -20.
  // The x axis has room and keeps its 90 px.
  const ReferenceFrame nearTop{P(110, 30), true, std::nullopt};
  const std::optional<AxesShape> axes = AxesOf(nearTop, QPoint(10, 20), 90.0, QSize(400, 300));
  ASSERT_TRUE(axes);
  // 10 px above the origin's row less the name's room: a third of the length at least.
  ExpectNear(axes->yTip, {100, 10 - 30});
  ExpectNear(axes->xTip, {190, 10});
  // From (200, 200) in a 400 by 300 view both axes fit whole, with tips at row 110 and column 290.
  // In a view 250 px wide the x tip stops at 230, 20 px short of the edge.
  const ReferenceFrame roomy{P(210, 220), true, std::nullopt};
  ExpectNear(AxesOf(roomy, QPoint(10, 20), 90.0, QSize(400, 300))->yTip, {200, 110});
  ExpectNear(AxesOf(roomy, QPoint(10, 20), 90.0, QSize(400, 300))->xTip, {290, 200});
  ExpectNear(AxesOf(roomy, QPoint(10, 20), 90.0, QSize(250, 300))->xTip, {230, 200});
}

// A default frame is the screen's own, and AxesOf answers it with nothing rather than with axes at
// the corner.
TEST(AxesOfTheScreen, AreNotDrawn) {
  EXPECT_FALSE(AxesOf(ReferenceFrame{}, QPoint(0, 0)));
}

// When a field is refused, wrong holds its index, counted from 0, and masses must be empty: one
// bad field gives no partial list.
struct MassCase {
  const char* name;
  const char* locale;
  std::vector<QString> typed;
  std::vector<double> masses;
  std::optional<int> wrong;
};

class TypedMasses : public ::testing::TestWithParam<MassCase> {};

TEST_P(TypedMasses, AreReadInTheUsersLocale) {
  const MassCase& c = GetParam();
  // The namespace is needed: inside this test plain TypedMasses names the fixture class, not the
  // result type.
  const mobirel::TypedMasses read = ReadTypedMasses(c.typed, QLocale(QString(c.locale)));
  EXPECT_EQ(read.masses, c.masses);
  EXPECT_EQ(read.wrong, c.wrong);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TypedMasses,
    ::testing::Values(
        MassCase{"FrenchComma", "fr_FR", {"0,2", "1,5E-3"}, {0.2, 0.0015}, std::nullopt},
        MassCase{"GermanComma", "de_DE", {"0,2"}, {0.2}, std::nullopt},
        MassCase{"CDot", "C", {"0.2"}, {0.2}, std::nullopt},
        MassCase{"BlankGivesNoMass", "fr_FR", {"0,2", "  "}, {0.2, 0.0}, std::nullopt},
        MassCase{"DotRefusedInFrench", "fr_FR", {"0,2", "0.2"}, {}, 1},
        MassCase{"ZeroRefused", "C", {"0"}, {}, 0}, MassCase{"NegativeRefused", "C", {"-1"}, {}, 0},
        MassCase{"TextRefused", "C", {"lourd"}, {}, 0},
        MassCase{"GroupingRefused", "fr_FR", {"1\u202f000"}, {}, 0}),
    [](const auto& row) { return std::string(row.param.name); });

// The number of questions follows the point count and not the list: two known masses and 3 points
// give three questions, and a mass of 0.0 or a missing one shows as an empty field. MassesOf fits
// the list to the count in the same way, filling {0.25} to {0.25, 0.0} for 2 points and cutting a
// third mass off.
TEST(Masses, QuestionsShowTheMassesSoFarAndMeasurementsCarryOnePerPoint) {
  const QLocale french(QLocale::French, QLocale::France);
  const std::vector<MassQuestion> asked = MassQuestions({0.25, 0.0}, 3, french);
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0], (MassQuestion{"Point 1", "0,25"}));
  EXPECT_EQ(asked[1], (MassQuestion{"Point 2", ""}));
  EXPECT_EQ(asked[2], (MassQuestion{"Point 3", ""}));
  EXPECT_EQ(MassesOf({0.25}, 2), (std::vector<double>{0.25, 0.0}));
  EXPECT_EQ(MassesOf({0.25, 0.1, 0.3}, 2), (std::vector<double>{0.25, 0.1}));
  // Without a mass the measurement is one without masses, whose files are today's.
  EXPECT_TRUE(MassesOf({0.0, 0.0}, 2).empty());
  EXPECT_TRUE(MassesOf({}, 1).empty());
}

TEST(ClassFileRequests, OpenInTheResultsFolderWithTheVideosName) {
  const SaveRequest regressi =
      ClassFileRequest(ClassFile::Regressi, "/r/Resultats/", "chute libre.mp4");
  EXPECT_EQ(regressi.folder, "/r/Resultats/");
  EXPECT_EQ(regressi.fileName, "chute libre.rw3");
  EXPECT_EQ(regressi.suffix, "rw3");
  EXPECT_EQ(regressi.filter, "Fichier Regressi (*.rw3)");
  // Only the last suffix is replaced, so "a.b.avi" gives "a.b.csv", and an empty video name falls
  // back to "Mobirel".
  EXPECT_EQ(ClassFileRequest(ClassFile::Spreadsheet, "/r/", "a.b.avi").fileName, "a.b.csv");
  EXPECT_EQ(ClassFileRequest(ClassFile::Python, "/r/", "").fileName, "Mobirel.csv");
}

// A window of a few frames of a grey picture, loaded as an import leaves it.
class FrameMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    options_.imagesFolder = folder_.filePath("Images");
    options_.resultsFolder = folder_.filePath("Resultats");
    options_.dialogs = &dialogs_;
    options_.launcher = &launcher_;
    options_.endProgram = [] {};
    // The images folder must exist before the frames are saved through FrameImagePath. The results
    // folder is only named here, not made.
    ASSERT_TRUE(QDir().mkpath(options_.imagesFolder));
    form_ = std::make_unique<MainWindow>(options_);
    form_->show();
    // The tests compare screen positions and read screen pixels, so the window has to be on the
    // screen before any press.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get(), 5000));
    QImage grey(240, 160, QImage::Format_RGB32);
    grey.fill(qRgb(128, 128, 128));
    for (int n = 0; n < 3; ++n)
      ASSERT_TRUE(grey.save(form_->FrameImagePath(n), "BMP"));
    // Sets by hand what an import would leave, with no video decoded: 3 frames numbered 0 to 2,
    // hence a scroll bar maximum of 2. The frame is shown last, once its picture is saved and the
    // state is set.
    form_->video().frameCount = 3;
    form_->video().loaded = true;
    form_->SetVideoName(QStringLiteral("chute.avi"));
    form_->FrameScrollBar()->setMaximum(2);
    ASSERT_TRUE(form_->ShowCurrentFrame());
  }

  FrameView& View() { return *form_->frameView(); }
  // Gives the screen position that a press at this place of the view must store. It depends on
  // where the window stands, so it is computed at the time of the check.
  PixelPoint OnScreen(QPoint inView) {
    const QPoint global = View().mapToGlobal(inView);
    return P(global.x(), global.y());
  }
  void Press(QPoint inView) { QTest::mouseClick(&View(), Qt::LeftButton, Qt::NoModifier, inView); }
  const ReferenceFrame& Frame() { return form_->classChoices().frame.frame; }

  QTemporaryDir folder_;
  MainWindowOptions options_;
  RecordingDialogs dialogs_;
  exporting::RecordingLauncher launcher_ = exporting::RecordingLauncher::WithSpreadsheet();
  // Declared last and so destroyed first, while the dialogs, the launcher and the folder that its
  // options refer to still exist.
  std::unique_ptr<MainWindow> form_;
};

TEST_F(FrameMenu, PressesPlaceTheOriginAndTiltTheAxisWhichAreDrawnButNeverRead) {
  // Armed for the start point, the press still goes to the origin the user asked for last.
  form_->capture().armed = true;
  form_->PlaceOriginAction()->trigger();
  EXPECT_FALSE(form_->capture().armed);
  EXPECT_EQ(View().cursor().shape(), Qt::CrossCursor);
  Press(QPoint(60, 100));
  EXPECT_EQ(Frame().origin, OnScreen(QPoint(60, 100)));
  EXPECT_TRUE(Frame().yUp);
  EXPECT_TRUE(form_->YUpAction()->isChecked());
  EXPECT_EQ(form_->capture().start, PixelPoint{});
  ASSERT_TRUE(View().Axes());
  EXPECT_EQ(View().Axes()->origin, QPointF(60, 100));
  EXPECT_EQ(View().Axes()->yTip, QPointF(60, 100 - kAxisLength));
  // The arrows cross the picture, but what the screen layer reads there is the picture.
  const QPoint onArrow = View().mapToGlobal(QPoint(60, 80));
  Screen& screen = form_->screen();
  const ScreenContext dc = screen.OpenContext();
  // 0x808080 is the grey of 128 that SetUp fills the picture with. The point read is 20 px above
  // the origin, on the line of the y axis, so an arrow painted into the picture itself would give
  // another value.
  EXPECT_EQ(screen.ReadPixel(dc, onArrow.x(), onArrow.y()), PixelValue{0x808080});
  screen.CloseContext(dc);

  form_->TiltXAxisAction()->trigger();
  Press(QPoint(60, 100));  // on the origin: no direction, still armed
  EXPECT_FALSE(Frame().xAxisPoint);
  Press(QPoint(160, 0));
  EXPECT_EQ(Frame().xAxisPoint, OnScreen(QPoint(160, 0)));
  EXPECT_NE(View().cursor().shape(), Qt::CrossCursor);
  // The press lies 100 px right of the origin and 100 px above it, and only its direction counts.
  // (100, -100) divided by the square root of 2 and by 100 is a vector of length 1, so the tip is
  // kAxisLength away at 45 degrees.
  ExpectNear(View().Axes()->xTip,
             QPointF(60, 100) + QPointF(100, -100) / std::sqrt(2.0) * kAxisLength / 100.0);
  EXPECT_EQ(form_->CurrentMeasurement().frame, Frame());

  // y turned down by hand, then the screen's frame again: no axes, nothing checked.
  form_->YUpAction()->trigger();
  EXPECT_FALSE(Frame().yUp);
  form_->ScreenFrameAction()->trigger();
  EXPECT_EQ(form_->classChoices().frame, picking::FrameChoice{});
  EXPECT_FALSE(form_->YUpAction()->isChecked());
  EXPECT_FALSE(View().Axes());
  EXPECT_EQ(form_->CurrentMeasurement().frame, ReferenceFrame{});
  EXPECT_TRUE(dialogs_.shown.empty());
}

TEST_F(FrameMenu, OtherCommandsAndEscapeTakeTheArmedPressBack) {
  const std::vector<std::pair<const char*, std::function<void()>>> takers = {
      {"Échap", [&] { QTest::keyClick(form_.get(), Qt::Key_Escape); }},
      {"Choix point", [&] { form_->PickPointAction()->trigger(); }},
      {"Corriger un point", [&] { form_->CorrectPointAction()->trigger(); }},
  };
  // Each of these must take the armed press back, or the next click would place the origin
  // although the user has gone on to something else.
  for (const auto& [name, take] : takers) {
    SCOPED_TRACE(name);
    form_->PlaceOriginAction()->trigger();
    take();
    EXPECT_FALSE(form_->frameWiring().Armed());
    // The correction command stays checked once triggered; a second trigger switches it off, so
    // the press below does not meet a mode left on by this case.
    if (form_->CorrectPointAction()->isChecked())
      form_->CorrectPointAction()->trigger();
    // Armed() alone would not show it: a real click proves that the origin is no longer placed.
    Press(QPoint(30, 30));
    EXPECT_FALSE(Frame().origin);
  }
}

// An axis direction needs an origin to start from. The command shows its message and arms nothing,
// so the press that follows leaves the frame at its default.
TEST_F(FrameMenu, TiltingBeforeAnOriginAsksForTheOriginFirst) {
  form_->TiltXAxisAction()->trigger();
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text, picking::kPlaceOriginFirstMessage);
  EXPECT_FALSE(form_->frameWiring().Armed());
  Press(QPoint(30, 30));
  EXPECT_EQ(Frame(), ReferenceFrame{});
}

TEST_F(FrameMenu, MassesAreAskedForEveryPointAndAWrongOneChangesNothing) {
  // One added point besides point 1 makes two, hence two questions and two measured points.
  form_->markerPicks().Added().push_back({});
  // Answers are taken in order, one for each trigger: accepted masses, a wrong first field, then
  // nullopt for a cancelled dialog. The number is written in the default locale because the window
  // reads it in that one, so the test holds on machines set to a comma or a dot.
  dialogs_.massAnswers = {std::vector<QString>{QLocale().toString(0.25), ""},
                          std::vector<QString>{"0,1x", "1"}, std::nullopt};
  form_->MassesAction()->trigger();
  ASSERT_EQ(dialogs_.massesAsked.size(), 1u);
  EXPECT_EQ(dialogs_.massesAsked[0], (std::vector<MassQuestion>{{"Point 1", ""}, {"Point 2", ""}}));
  EXPECT_EQ(form_->classChoices().masses, (std::vector<double>{0.25, 0.0}));
  const Measurement measured = form_->CurrentMeasurement();
  ASSERT_EQ(measured.points.size(), 2u);
  EXPECT_EQ(measured.points[0].mass, 0.25);
  EXPECT_EQ(measured.points[1].mass, 0.0);

  form_->MassesAction()->trigger();
  // The second dialog opens with the mass kept from the first. The refused field has index 0 and
  // is told to the user as "Point 1".
  EXPECT_EQ(dialogs_.massesAsked[1][0].text, QLocale().toString(0.25));
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text, "Attention saisie erronée pour la masse du Point 1.");
  EXPECT_EQ(form_->classChoices().masses, (std::vector<double>{0.25, 0.0}));

  form_->MassesAction()->trigger();  // cancelled
  EXPECT_EQ(form_->classChoices().masses, (std::vector<double>{0.25, 0.0}));
  // Still the one message of the refused entry: cancelling says nothing.
  EXPECT_EQ(dialogs_.shown.size(), 1u);

  // The added points go with their masses; point 1 keeps its own.
  dialogs_.massAnswers = {std::vector<QString>{QLocale().toString(0.25), "1"}};
  form_->MassesAction()->trigger();
  EXPECT_EQ(form_->classChoices().masses, (std::vector<double>{0.25, 1.0}));
  // The list must shrink with the points, from {0.25, 1.0} to {0.25}, or a point added later would
  // find the old 1.0 at its place.
  form_->RemovePointsAction()->trigger();
  EXPECT_EQ(form_->classChoices().masses, std::vector<double>{0.25});
}

TEST_F(FrameMenu, FilesAreSavedWhereTheDialogSaysOrNotAtAll) {
  const QString regressi = folder_.filePath("choisi.rw3");
  // The parent folders do not exist, so this save fails whatever rights the tests run with.
  const QString unwritable = folder_.filePath("absent/dossier/x.csv");
  dialogs_.saveAnswers = {regressi, std::nullopt, unwritable};
  form_->ExportAction(ClassFile::Regressi)->trigger();
  ASSERT_EQ(dialogs_.savesAsked.size(), 1u);
  const SaveRequest& asked = dialogs_.savesAsked[0];
  EXPECT_EQ(asked.fileName, "chute.rw3");
  EXPECT_EQ(QDir(asked.folder).absolutePath(), QDir(options_.resultsFolder).absolutePath());
  // SetUp does not make this folder; it must exist once the command has run, so that the save
  // dialog has a place to open in.
  EXPECT_TRUE(QDir(options_.resultsFolder).exists());
  QFile file(regressi);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().startsWith("EVARISTE REGRESSI WINDOWS 1.0"));
  EXPECT_TRUE(dialogs_.shown.empty());

  form_->ExportAction(ClassFile::Python)->trigger();  // cancelled
  EXPECT_TRUE(dialogs_.shown.empty());
  // The Regressi file went to the chosen path outside this folder and the cancelled save must
  // leave nothing, so the folder is still empty.
  EXPECT_EQ(QDir(options_.resultsFolder).entryList(QDir::Files).size(), 0);

  form_->ExportAction(ClassFile::Spreadsheet)->trigger();
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text, "Le fichier n'a pas pu être enregistré :\n" +
                                        QDir::toNativeSeparators(unwritable) +
                                        " : dossier introuvable.");
  EXPECT_EQ(dialogs_.shown[0].icon, MessageIcon::Critical);
  // Class files are saved and no more; none is handed to a program as the workbook is.
  EXPECT_TRUE(launcher_.OpenedFiles().empty());
}

}  // namespace
}  // namespace mobirel
