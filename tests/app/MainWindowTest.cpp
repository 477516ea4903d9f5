#include <gtest/gtest.h>

#include <QAction>
#include <QCursor>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/MainWindow.h"
#include "app/ProgramStart.h"
#include "core/Screen.h"
#include "export/ProgramLauncher.h"
#include "support/RecordingDialogs.h"
#include "video/OpenFileDialog.h"
#include "widgets/FrameView.h"
#include "widgets/LineShape.h"

namespace mobirel {
namespace {

// Frame number, column and row each go into one 8-bit colour channel, so none of these sizes may
// exceed 256 or pixels would stop being distinguishable.
constexpr int kFrames = 15;
constexpr int kFrameWidth = 200;
constexpr int kFrameHeight = 90;

// Frame n carries red n, green u and blue v at pixel (u, v), so every pixel tells which
// frame it comes from and where in the frame it lies.
QRgb FramePixel(int n, int u, int v) {
  return qRgb(n, u, v);
}

// The screen layer keeps red in the low byte, whereas QRgb keeps blue there. Frame 12 at (70, 40)
// has red 12, green 70 and blue 40, which gives 0x28460C.
PixelValue AsScreenValue(QRgb rgb) {
  return static_cast<PixelValue>(qRed(rgb)) | (static_cast<PixelValue>(qGreen(rgb)) << 8) |
         (static_cast<PixelValue>(qBlue(rgb)) << 16);
}

// The folder must end with a slash, as the file name is simply appended: "12.bmp" for frame 12.
// BMP stores the colours without loss, so the tests can compare them exactly. Another size lets a
// test replace a frame by one it can tell apart.
bool WriteFrame(const QString& folder, int n, int width = kFrameWidth, int height = kFrameHeight) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int v = 0; v < height; ++v) {
    for (int u = 0; u < width; ++u)
      image.setPixel(u, v, FramePixel(n, u, v));
  }
  return image.save(folder + QString::number(n) + QStringLiteral(".bmp"), "BMP");
}

// The user cancels every file choice.
class CancellingFileDialog final : public video::OpenFileDialog {
 public:
  std::optional<video::OpenFileAnswer> AskForVideo(const video::OpenFileRequest&) override {
    // Counted so that a test can tell a cancelled choice from a dialog that was never opened.
    ++requests;
    return std::nullopt;
  }
  int requests = 0;
};

// Finds and starts nothing.
class NoPrograms final : public exporting::ProgramLauncher {
 public:
  QString FindExecutable(const QString&) override { return {}; }
  bool StartDetached(const QString&, const QStringList&) override { return false; }
};

class MainWindowTest : public ::testing::Test {
 protected:
  // The window comes out of Load(), so its pointer is fetched afterwards and checked before use.
  // Waiting for exposure matters because ShownAt() reads real screen pixels, which mean nothing
  // until the window is drawn.
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    options_.imagesFolder = folder_.path();
    options_.resultsFolder = folder_.filePath("Resultats");
    options_.fileDialog = &fileDialog_;
    options_.launcher = &launcher_;
    options_.dialogs = &dialogs_;
    // Counts the requests to end the program instead of obeying them, so closing the window can be
    // tested.
    options_.endProgram = [this] { ++ended_; };
    start_ = std::make_unique<ProgramStart>(options_);
    start_->Load();
    form_ = start_->form();
    ASSERT_NE(form_, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_, 5000));
  }

  QString Folder() const { return form_->ImagesFolder(); }

  // Reads through the screen layer the pixel shown at (u, v) of the client area.
  PixelValue ShownAt(int u, int v) {
    // The screen layer works in global coordinates, so the frame view's own corner is added to (u,
    // v). The context is closed again after each reading.
    Screen& screen = form_->screen();
    const QPoint origin = form_->frameView()->mapToGlobal(QPoint(0, 0));
    const ScreenContext dc = screen.OpenContext();
    const PixelValue value = screen.ReadPixel(dc, origin.x() + u, origin.y() + v);
    screen.CloseContext(dc);
    return value;
  }

  PixelValue Background() const { return AsScreenValue(form_->frameView()->Background().rgb()); }

  // What the import leaves behind: frames written, the range set, the video loaded.
  void LoadVideo() {
    // An assertion that fails here ends this helper, not the calling test, which would carry on
    // with frames absent.
    for (int n = 0; n < kFrames; ++n)
      ASSERT_TRUE(WriteFrame(Folder(), n));
    form_->video().frameCount = kFrames;
    form_->FrameScrollBar()->setMaximum(kFrames - 1);
    // The bar is already at 0 in a new window, and Qt signals no change for an equal value. Tests
    // therefore move the bar to get a given frame shown.
    form_->FrameScrollBar()->setValue(0);
    form_->video().loaded = true;
  }

  QTemporaryDir folder_;
  CancellingFileDialog fileDialog_;
  NoPrograms launcher_;
  MainWindowOptions options_;
  RecordingDialogs dialogs_;
  int ended_ = 0;
  std::unique_ptr<ProgramStart> start_;
  // Obtained from start_ and not deleted here; it must not be used once start_ is gone.
  MainWindow* form_ = nullptr;
};

TEST_F(MainWindowTest, StartsMaximisedWithItsBackgroundAndNothingLoaded) {
  EXPECT_FALSE(start_->isVisible());
  EXPECT_EQ(start_->windowTitle(), QStringLiteral("Mobirel"));
  EXPECT_EQ(form_->windowTitle(), QStringLiteral("Mobirel"));
  EXPECT_TRUE(form_->windowState().testFlag(Qt::WindowMaximized));
  const Qt::WindowFlags flags = form_->windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));

  EXPECT_FALSE(form_->ScaleLine()->Visible());
  EXPECT_EQ(form_->FrameScrollBar()->value(), 0);
  EXPECT_FALSE(form_->FrameScrollBar()->isEnabled());
  EXPECT_FALSE(form_->frameView()->HasPicture());
  // Reads the screen as well as HasPicture(), so a leftover drawing in the view would be noticed.
  EXPECT_EQ(ShownAt(200, 100), Background());

  EXPECT_FALSE(form_->video().loaded);
  EXPECT_EQ(form_->video().frameCount, 0);
  EXPECT_EQ(form_->video().timing.frameRate, 0.0);
  EXPECT_EQ(form_->capture().scale, ScalePoints{});
  EXPECT_TRUE(form_->trajectory().empty());
  EXPECT_TRUE(dialogs_.shown.empty());
}

TEST_F(MainWindowTest, ControlsLieWhereTheWindowPutsThem) {
  EXPECT_EQ(form_->FrameScrollBar()->geometry(), QRect(0, 0, 57, 17));
  EXPECT_EQ(form_->FrameScrollBar()->parentWidget(), form_->frameView());
  const QRect label = form_->StartLabel()->geometry();
  EXPECT_EQ(label.topLeft(), QPoint(64, 0));
  EXPECT_EQ(label.height(), 17);
  EXPECT_GE(label.width(), 65);
  // The text's width depends on the font in use, so the label has 65 pixels as a minimum and must
  // grow when the text needs more.
  EXPECT_GE(label.width(), form_->StartLabel()->fontMetrics().horizontalAdvance("Début du clip"));
  EXPECT_EQ(form_->StartLabel()->text(), QStringLiteral("Début du clip"));
  // The line starts out vertical at x = 176 and 128 pixels long, from 104 to 232.
  EXPECT_EQ(form_->ScaleLine()->End1Pixels(), QPointF(176, 104));
  EXPECT_EQ(form_->ScaleLine()->End2Pixels(), QPointF(176, 232));
}

TEST_F(MainWindowTest, MenuBarCarriesTheFourCommandsThenThePointsFrameAndExportMenus) {
  const QList<QAction*> actions = form_->menuBar()->actions();
  // Fatal on purpose: the loops below index the list and would run past its end if an entry were
  // gone.
  ASSERT_EQ(actions.size(), 7);
  const QStringList expected = {"Choix Avi", "Echelle", "Choix point", "Analyse",
                                "Points",    "Repère",  "Exporter"};
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(actions[i]->text(), expected[i]);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(actions[i]->menu(), nullptr);
  EXPECT_EQ(actions[0], form_->commands().chooseVideo);
  EXPECT_EQ(actions[1], form_->commands().scale);
  EXPECT_EQ(actions[2], form_->commands().pickPoint);
  EXPECT_EQ(actions[3], form_->commands().analyse);
  // Submenus are compared by their menu, while the plain commands above are compared by the action
  // itself.
  EXPECT_EQ(actions[4]->menu(), form_->commands().points->menu());

  const QList<QAction*> points = form_->commands().points->menu()->actions();
  const QStringList pointTexts = {"Ajouter un point", "Retirer les points ajoutés",
                                  "Corriger un point", "Annuler la correction",
                                  "Refaire le classeur"};
  ASSERT_EQ(points.size(), pointTexts.size());
  for (int i = 0; i < points.size(); ++i)
    EXPECT_EQ(points[i]->text(), pointTexts[i]);
  EXPECT_EQ(points[0], form_->commands().pointsMenu.addPoint);
  EXPECT_EQ(points[1], form_->commands().pointsMenu.removePoints);
  EXPECT_EQ(points[2], form_->commands().pointsMenu.correctPoint);
  EXPECT_EQ(points[3], form_->commands().pointsMenu.undoCorrection);
  EXPECT_EQ(points[4], form_->commands().pointsMenu.rewriteWorkbook);
  EXPECT_TRUE(form_->commands().pointsMenu.correctPoint->isCheckable());
  EXPECT_EQ(form_->commands().pointsMenu.undoCorrection->shortcut(),
            QKeySequence(Qt::CTRL | Qt::Key_Z));

  EXPECT_EQ(actions[5]->menu(), form_->commands().frame->menu());
  const QList<QAction*> frame = form_->commands().frame->menu()->actions();
  // The action and its text sit in one row, so an entry that moves in the menu fails on both the
  // command and the label.
  const std::vector<std::pair<QAction*, QString>> frameCommands = {
      {form_->commands().frameMenu.placeOrigin, "Placer l'origine"},
      {form_->commands().frameMenu.yUp, "Axe y vers le haut"},
      {form_->commands().frameMenu.tiltXAxis, "Incliner l'axe x"},
      {form_->commands().frameMenu.screenFrame, "Repère de l'écran"},
      {form_->commands().frameMenu.masses, "Masse des points…"}};
  ASSERT_EQ(frame.size(), qsizetype(frameCommands.size()));
  for (std::size_t i = 0; i < frameCommands.size(); ++i) {
    EXPECT_EQ(frame[qsizetype(i)], frameCommands[i].first);
    EXPECT_EQ(frame[qsizetype(i)]->text(), frameCommands[i].second);
  }
  EXPECT_TRUE(form_->commands().frameMenu.yUp->isCheckable());
  EXPECT_FALSE(form_->commands().frameMenu.yUp->isChecked());

  EXPECT_EQ(actions[6]->menu(), form_->commands().exports->menu());
  const QList<QAction*> exports = form_->commands().exports->menu()->actions();
  const std::vector<std::pair<ClassFile, QString>> exportCommands = {
      {ClassFile::Regressi, "Fichier Regressi (.rw3)…"},
      {ClassFile::Spreadsheet, "CSV pour tableur (point-virgule, virgule décimale)…"},
      {ClassFile::Python, "CSV pour Python (point-virgule, point décimal)…"}};
  ASSERT_EQ(exports.size(), qsizetype(exportCommands.size()));
  for (std::size_t i = 0; i < exportCommands.size(); ++i) {
    // The export actions are looked up by file kind, which ties each menu position to the format
    // it writes and not just to its wording.
    EXPECT_EQ(exports[qsizetype(i)], form_->ExportAction(exportCommands[i].first));
    EXPECT_EQ(exports[qsizetype(i)]->text(), exportCommands[i].second);
  }
}

TEST_F(MainWindowTest, CommandsNeedingAVideoAnswerWithTheMessageAndChangeNothing) {
  struct Case {
    const char* name;
    QAction* action;
  };
  const Case cases[] = {{"Echelle", form_->commands().scale},
                        {"Choix point", form_->commands().pickPoint},
                        {"Ajouter un point", form_->commands().pointsMenu.addPoint},
                        {"Corriger un point", form_->commands().pointsMenu.correctPoint},
                        {"Refaire le classeur", form_->commands().pointsMenu.rewriteWorkbook},
                        {"Placer l'origine", form_->commands().frameMenu.placeOrigin},
                        {"Incliner l'axe x", form_->commands().frameMenu.tiltXAxis},
                        {"Fichier Regressi", form_->ExportAction(ClassFile::Regressi)},
                        {"CSV pour tableur", form_->ExportAction(ClassFile::Spreadsheet)},
                        {"CSV pour Python", form_->ExportAction(ClassFile::Python)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied for each command, so the count of one below means exactly one message per trigger.
    dialogs_.shown.clear();
    c.action->trigger();
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_EQ(dialogs_.shown[0].text, QStringLiteral("Veuillez d'abord charger un fichier vidéo."));
    EXPECT_EQ(dialogs_.shown[0].icon, MessageIcon::None);
    EXPECT_FALSE(form_->video().loaded);
    EXPECT_FALSE(form_->capture().armed);
    EXPECT_FALSE(form_->markerPicks().Armed());
    // Triggering a checkable action toggles it before its handler runs, so a refusal has to take
    // the check mark off again.
    EXPECT_FALSE(form_->commands().pointsMenu.correctPoint->isChecked());
    EXPECT_EQ(form_->video().frameCount, 0);
    EXPECT_FALSE(form_->ScaleLine()->Visible());
    EXPECT_FALSE(form_->frameView()->HasPicture());
    // Frame commands must leave the default choice alone, and exports must be refused before a
    // save path is asked for.
    EXPECT_EQ(form_->classChoices().frame, picking::FrameChoice{});
    EXPECT_TRUE(dialogs_.savesAsked.empty());
  }
  EXPECT_FALSE(form_->PassVideoGuard());
  // Setting this flag is enough to pass the guard; the frame count is still zero here.
  form_->video().loaded = true;
  dialogs_.shown.clear();
  EXPECT_TRUE(form_->PassVideoGuard());
  EXPECT_TRUE(dialogs_.shown.empty());
}

TEST_F(MainWindowTest, ImportAndAnalysisRunWithoutTheVideoGuard) {
  form_->commands().chooseVideo->trigger();
  EXPECT_EQ(fileDialog_.requests, 1);
  // The analysis may well report something else at this point. What is ruled out is the guard's
  // own message, so each recorded text is compared with it.
  form_->commands().analyse->trigger();
  for (const RecordingDialogs::Shown& shown : dialogs_.shown)
    EXPECT_NE(shown.text, QStringLiteral("Veuillez d'abord charger un fichier vidéo."));
  EXPECT_FALSE(form_->FrameScrollBar()->isEnabled());
}

TEST_F(MainWindowTest, ScrollBarShowsTheChosenFrameUnscaledFromTheTopLeft) {
  LoadVideo();
  EXPECT_TRUE(form_->FrameScrollBar()->isEnabled());
  EXPECT_EQ(form_->FrameScrollBar()->singleStep(), 1);
  EXPECT_EQ(form_->FrameScrollBar()->pageStep(), 1);
  // Without tracking, dragging the handle reports its value on release, so the frames passed over
  // are not loaded one after the other.
  EXPECT_FALSE(form_->FrameScrollBar()->hasTracking());

  form_->FrameScrollBar()->setValue(12);
  struct Point {
    int u, v;
  };
  // Below and beside the controls, the picture's corners included.
  for (const Point p :
       {Point{0, 20}, Point{70, 40}, Point{kFrameWidth - 1, kFrameHeight - 1}, Point{140, 5}}) {
    SCOPED_TRACE(testing::Message() << p.u << "," << p.v);
    EXPECT_EQ(ShownAt(p.u, p.v), AsScreenValue(FramePixel(12, p.u, p.v)));
  }
  // Columns run from 0 to 199 and rows from 0 to 89, so x = 200 and y = 90 are the first positions
  // outside the picture. A stretched picture would cover them.
  EXPECT_EQ(ShownAt(kFrameWidth, 30), Background());
  EXPECT_EQ(ShownAt(10, kFrameHeight), Background());
  EXPECT_EQ(form_->FrameScrollBar()->value(), 12);
}

TEST_F(MainWindowTest, ArrowClickMovesOneFrame) {
  LoadVideo();
  form_->FrameScrollBar()->setValue(3);
  // The right arrow lies at the scroll bar's right end.
  QTest::mouseClick(form_->FrameScrollBar(), Qt::LeftButton, {}, QPoint(54, 8));
  EXPECT_EQ(form_->FrameScrollBar()->value(), 4);
  // Checks the screen too, since the bar's value could change without the picture following.
  EXPECT_EQ(ShownAt(70, 40), AsScreenValue(FramePixel(4, 70, 40)));
}

TEST_F(MainWindowTest, SettingTheSameValueReloadsNothing) {
  LoadVideo();
  form_->FrameScrollBar()->setValue(12);
  // A changed file and a mark both survive setting the value the scroll bar already has.
  ASSERT_TRUE(WriteFrame(Folder(), 12, 10, 10));
  Screen& screen = form_->screen();
  const QPoint origin = form_->frameView()->mapToGlobal(QPoint(0, 0));
  const ScreenContext dc = screen.OpenContext();
  // Pure red, as the low byte holds red in screen values. It is painted straight on the screen, so
  // any repaint of the view erases it.
  screen.PaintPixel(dc, origin.x() + 30, origin.y() + 30, 0x000000FFu);
  screen.CloseContext(dc);
  form_->FrameScrollBar()->setValue(12);
  EXPECT_EQ(ShownAt(30, 30), 0x000000FFu);
  // The file for frame 12 is now 10 by 10 pixels, so this colour can only come from the picture
  // loaded earlier.
  EXPECT_EQ(ShownAt(70, 40), AsScreenValue(FramePixel(12, 70, 40)));
  // A real change loads the new file and wipes the mark.
  form_->FrameScrollBar()->setValue(11);
  // The detour by 11 is needed, because setting 12 again directly would signal no change.
  form_->FrameScrollBar()->setValue(12);
  // The reloaded picture is 10 by 10, so (30, 30) lies outside it and shows the background once
  // the mark is gone.
  EXPECT_EQ(ShownAt(30, 30), Background());
}

TEST_F(MainWindowTest, MissingFrameImageShowsTheBackgroundWithoutMessage) {
  LoadVideo();
  form_->FrameScrollBar()->setValue(5);
  ASSERT_TRUE(QFile::remove(form_->FrameImagePath(6)));
  form_->FrameScrollBar()->setValue(6);
  EXPECT_FALSE(form_->frameView()->HasPicture());
  EXPECT_EQ(ShownAt(70, 40), Background());
  EXPECT_TRUE(dialogs_.shown.empty());
  // The return value tells whether the image could be shown: false for the deleted frame 6, true
  // for frame 7.
  EXPECT_FALSE(form_->ShowFrame(6));
  EXPECT_TRUE(form_->ShowFrame(7));
  // ShowFrame() displays a frame without moving the bar, so callers that want the two to agree
  // have to set the bar themselves.
  EXPECT_EQ(form_->FrameScrollBar()->value(), 6);
  EXPECT_EQ(ShownAt(70, 40), AsScreenValue(FramePixel(7, 70, 40)));
}

TEST_F(MainWindowTest, ScrollBarChangeShowsNothingBeforeAVideo) {
  for (int n = 0; n < kFrames; ++n)
    ASSERT_TRUE(WriteFrame(Folder(), n));
  // Files, range and value are all in place here and the loaded flag alone is left unset, which
  // shows that it decides whether a change displays anything.
  form_->FrameScrollBar()->setMaximum(kFrames - 1);
  form_->FrameScrollBar()->setValue(4);
  EXPECT_FALSE(form_->frameView()->HasPicture());
  EXPECT_EQ(ShownAt(70, 40), Background());
}

TEST_F(MainWindowTest, ScrollBarOffersNothingWithoutFrames) {
  LoadVideo();
  // An import that produced no frame.
  form_->video().frameCount = 0;
  // This is frameCount - 1 for zero frames. Qt lowers the minimum along with it, so the range
  // shrinks to a single value and there is nothing to scroll.
  form_->FrameScrollBar()->setMaximum(-1);
  EXPECT_FALSE(form_->FrameScrollBar()->isEnabled());
}

TEST_F(MainWindowTest, FrameImagesAreNamedByPlainFrameNumber) {
  // FrameImagePath() and the helper writing the test frames both rely on this slash, even though
  // the option was given without one.
  EXPECT_TRUE(Folder().endsWith('/'));
  EXPECT_EQ(form_->FrameImagePath(0), Folder() + "0.bmp");
  EXPECT_EQ(form_->FrameImagePath(10), Folder() + "10.bmp");
}

TEST_F(MainWindowTest, PressesOnTheFrameReachTheScaleCaptureInPoints) {
  LoadVideo();
  form_->commands().scale->trigger();
  ASSERT_TRUE(form_->ScaleLine()->Visible());
  QCursor::setPos(form_->frameView()->mapToGlobal(QPoint(40, 30)));
  struct Case {
    Qt::MouseButton button;
    QPoint pixels;
    QPointF points;
  };
  // Pixels become points at three quarters: 40 by 30 gives 30 by 22.5, and 300 by 200 gives 225 by
  // 150. Either button is expected to place the line's first end.
  const Case cases[] = {{Qt::LeftButton, QPoint(40, 30), QPointF(30, 22.5)},
                        {Qt::RightButton, QPoint(300, 200), QPointF(225, 150)}};
  for (const Case& c : cases) {
    QTest::mousePress(form_->frameView(), c.button, {}, c.pixels);
    EXPECT_EQ(QPointF(form_->ScaleLine()->X1(), form_->ScaleLine()->Y1()), c.points);
  }
  // The label and the scroll bar keep their presses.
  QTest::mousePress(form_->StartLabel(), Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mousePress(form_->FrameScrollBar(), Qt::RightButton, {}, QPoint(28, 8));
  // Still the position of the last press on the frame: presses on the child controls must not pass
  // through to the view beneath them.
  EXPECT_EQ(QPointF(form_->ScaleLine()->X1(), form_->ScaleLine()->Y1()), QPointF(225, 150));
}

TEST_F(MainWindowTest, ClosingEndsTheProgramWithoutAQuestion) {
  form_->close();
  // Exactly one request is expected, so closing must not notify twice.
  EXPECT_EQ(ended_, 1);
  EXPECT_TRUE(dialogs_.shown.empty());
}

}  // namespace
}  // namespace mobirel
