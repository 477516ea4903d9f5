/*
 * Builds the window with its menus and scroll bar, and turns each command into calls on the
 * wirings that do the work. A command method typically checks that a video is loaded, ends a
 * competing mouse mode, then calls its wiring. The wirings hold references to the same video,
 * picks, trajectories and choices, so what one leaves the next one reads. The scroll bar's value
 * is the current frame: keys only change that value, and its signal then loads the picture and
 * renews the title. Construction goes from widgets to display to wirings, since the later objects
 * take references to the earlier ones.
 */
#include "app/MainWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <algorithm>
#include <array>
#include <cstdlib>

#include "app/AnalyseWiring.h"
#include "app/ExportWiring.h"
#include "app/FrameDisplay.h"
#include "app/FrameNavigation.h"
#include "app/ImagesFolder.h"
#include "app/ImportWiring.h"
#include "app/PickingWiring.h"
#include "app/PointsWiring.h"
#include "app/ReferenceFrameWiring.h"
#include "widgets/FrameView.h"
#include "widgets/PictureScreen.h"
#include "widgets/QtDialogs.h"
#include "widgets/Twips.h"
#include "widgets/WindowScreen.h"

namespace mobirel {

namespace {

// At 96 pixels and 72 points to the inch, 72 / 96 = 0.75: a press at pixel (200, 100) becomes
// (150, 75) in points.
constexpr double kPointsPerPixel = 0.75;

const QString kNoVideoMessage = QStringLiteral("Veuillez d'abord charger un fichier vidéo.");

}  // namespace

// The raw pointers are to widgets and actions that Qt's parent-child tree owns, so nothing here
// deletes them; the unique_ptr members are owned here.
class MainWindow::Impl {
 public:
  FrameView* view = nullptr;
  QScrollBar* scroll = nullptr;
  QLabel* label = nullptr;
  QAction* chooseVideo = nullptr;
  QAction* scale = nullptr;
  QAction* pickPoint = nullptr;
  QAction* analyse = nullptr;
  QMenu* points = nullptr;
  PointsCommands pointsCommands;
  QMenu* frame = nullptr;
  FrameCommands frameCommands;
  QMenu* exports = nullptr;
  // Indexed by the numeric value of ClassFile. The braces start every entry at null, and an entry
  // stays null when its format is not in ExportMenuFormats().
  std::array<QAction*, exporting::kOutputFormatCount> exportActions{};
  std::unique_ptr<QtDialogs> qtDialogs;
  std::unique_ptr<WindowScreen> screen;
  std::unique_ptr<PictureScreen> pictureScreen;
};

MainWindow::MainWindow(MainWindowOptions options)
    : options_(std::move(options)), impl_(std::make_unique<Impl>()) {
  // Room for every marker from the start: trajectory() keeps its address.
  trajectories_.reserve(kMaxMarkers);
  // Point 1's entry exists before any analysis, so taking the front of the vector is valid from
  // the start.
  trajectories_.emplace_back();
  Impl& ui = *impl_;
  setWindowTitle(kProgramTitle);
  // CustomizeWindowHint drops the default title bar buttons, so only those named here remain: the
  // window has a close box but none to minimise or maximise it.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

  ui.view = new FrameView(this);
  setCentralWidget(ui.view);

  // The bar is a child of the view and has a fixed place in it, so it lies over the top-left of
  // the picture and no layout moves it. At 15 twips to the pixel, 855 x 255 twips are 57 x 17
  // pixels.
  ui.scroll = new QScrollBar(Qt::Horizontal, ui.view);
  ui.scroll->setGeometry(0, 0, TwipsToPixels(855), TwipsToPixels(255));
  // A new scroll bar ranges over 0..99. It is narrowed here, before its signals are connected
  // below, so no handler runs while the display and the wirings do not exist yet.
  ui.scroll->setRange(0, 0);
  ui.scroll->setSingleStep(1);
  // With both steps at 1, a click on an arrow and a click in the trough each move by one frame.
  ui.scroll->setPageStep(1);
  // Without tracking, dragging the slider emits valueChanged only on release, so a long drag loads
  // one picture instead of one for each value passed.
  ui.scroll->setTracking(false);

  ui.label = new QLabel(QStringLiteral("Début du clip"), ui.view);
  // Widened when the desktop's font would cut "Début du clip" short.
  ui.label->setGeometry(TwipsToPixels(960), 0,
                        std::max(TwipsToPixels(975), ui.label->sizeHint().width()),
                        TwipsToPixels(255));
  ui.label->setAutoFillBackground(false);

  QMenuBar* menu = menuBar();
  ui.chooseVideo = menu->addAction(QStringLiteral("Choix Avi"));
  ui.scale = menu->addAction(QStringLiteral("Echelle"));
  ui.pickPoint = menu->addAction(QStringLiteral("Choix point"));
  ui.analyse = menu->addAction(QStringLiteral("Analyse"));
  connect(ui.chooseVideo, &QAction::triggered, this, [this] { ChooseVideo(); });
  connect(ui.scale, &QAction::triggered, this, [this] { Scale(); });
  connect(ui.pickPoint, &QAction::triggered, this, [this] { PickPoint(); });
  connect(ui.analyse, &QAction::triggered, this, [this] { Analyse(); });

  ui.points = menu->addMenu(QStringLiteral("Points"));
  PointsCommands& points = ui.pointsCommands;
  points.addPoint = ui.points->addAction(QStringLiteral("Ajouter un point"));
  points.removePoints = ui.points->addAction(QStringLiteral("Retirer les points ajoutés"));
  points.correctPoint = ui.points->addAction(QStringLiteral("Corriger un point"));
  points.correctPoint->setCheckable(true);
  points.undoCorrection = ui.points->addAction(QStringLiteral("Annuler la correction"));
  points.undoCorrection->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  points.rewriteWorkbook = ui.points->addAction(QStringLiteral("Refaire le classeur"));
  connect(points.addPoint, &QAction::triggered, this, [this] { AddPoint(); });
  // The masses are cut only outside an analysis. The test for more than one also leaves an empty
  // list alone, which resize(1) would otherwise lengthen; a list of three keeps point 1's mass
  // only.
  connect(points.removePoints, &QAction::triggered, this, [this] {
    pointsWiring().RemoveAddedPoints();
    // The removed points' masses go with them.
    if (!analyseWiring().Running() && choices_.masses.size() > 1)
      choices_.masses.resize(1);
  });
  // triggered hands over the tick the click has just set. Unlike toggled, it is not emitted when
  // code calls setChecked(), so changing the tick from code does not come back through
  // CorrectPoint().
  connect(points.correctPoint, &QAction::triggered, this, [this](bool on) { CorrectPoint(on); });
  connect(points.undoCorrection, &QAction::triggered, this,
          [this] { pointsWiring().UndoCorrection(); });
  connect(points.rewriteWorkbook, &QAction::triggered, this, [this] { RewriteWorkbook(); });

  ui.frame = menu->addMenu(QStringLiteral("Repère"));
  FrameCommands& frame = ui.frameCommands;
  frame.placeOrigin = ui.frame->addAction(QStringLiteral("Placer l'origine"));
  frame.yUp = ui.frame->addAction(QStringLiteral("Axe y vers le haut"));
  frame.yUp->setCheckable(true);
  frame.tiltXAxis = ui.frame->addAction(QStringLiteral("Incliner l'axe x"));
  frame.screenFrame = ui.frame->addAction(QStringLiteral("Repère de l'écran"));
  frame.masses = ui.frame->addAction(QStringLiteral("Masse des points…"));
  connect(frame.placeOrigin, &QAction::triggered, this, [this] { PlaceOrigin(); });
  connect(frame.yUp, &QAction::triggered, this, [this](bool up) { frameWiring().SetYUp(up); });
  connect(frame.tiltXAxis, &QAction::triggered, this, [this] { TiltXAxis(); });
  connect(frame.screenFrame, &QAction::triggered, this, [this] { frameWiring().UseScreenFrame(); });
  connect(frame.masses, &QAction::triggered, this,
          [this] { frameWiring().AskMasses(picks_.Count()); });

  ui.exports = menu->addMenu(QStringLiteral("Exporter"));
  for (const ClassFile kind : exporting::ExportMenuFormats()) {
    const std::string_view caption = exporting::FormatRow(kind).caption;
    // The caption is a string_view, which need not end with a null character, so its length is
    // passed along with its UTF-8 bytes.
    QAction* action = ui.exports->addAction(
        QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())) +
        QStringLiteral("…"));
    // The enum value is the index, so each format offered must have a value below
    // kOutputFormatCount.
    ui.exportActions[static_cast<std::size_t>(kind)] = action;
    // The format is captured by value because the handler runs long after the loop variable is
    // gone.
    connect(action, &QAction::triggered, this, [this, kind = kind] { ExportClassFile(kind); });
  }

  connect(ui.scroll, &QScrollBar::valueChanged, this, [this] { ScrollBarChanged(); });
  connect(ui.scroll, &QScrollBar::rangeChanged, this, [this] { UpdateScrollBarEnabled(); });
  // One press goes to one taker at most: the frame of reference, then the picking, then the
  // points, each asked only when the one before declined it.
  ui.view->SetPressHandler([this](QPointF pixels) {
    // A press armed for the frame of reference was the user's last wish: it goes first.
    if (frameWiring().OnPress(pixels))
      return;
    // The picking takes the press in points, while the other two take it in pixels; mixing the
    // units would shift every position by a quarter.
    if (!pickingWiring().OnFormPress(pixels * kPointsPerPixel))
      pointsWiring().OnPress(pixels);
  });

  // The restored client area measures 6525 x 4530 twips.
  resize(TwipsToPixels(6525), TwipsToPixels(4530) + menu->sizeHint().height());

  // Must come before the wirings: they take the display by reference, and ResultsFolder() derives
  // its default from the display's folder.
  display_ = std::make_unique<FrameDisplay>(*ui.view, *ui.scroll,
                                            options_.imagesFolder.isEmpty()
                                                ? DefaultImagesFolder()
                                                : WithTrailingSlash(options_.imagesFolder));
  ui.screen = std::make_unique<WindowScreen>(*this, *ui.view);
  ui.pictureScreen = std::make_unique<PictureScreen>(*ui.view);
  // The range was set before rangeChanged was connected, so the bar is still enabled here; this
  // call disables it, as the frame count is 0.
  UpdateScrollBarEnabled();

  // A menu is represented by its menuAction(), so disabling that one action puts the whole menu
  // out of reach. The import's frame loop does this with the points menu.
  const WindowCommands commands{ui.chooseVideo,
                                ui.scale,
                                ui.pickPoint,
                                ui.analyse,
                                ui.points->menuAction(),
                                ui.frame->menuAction(),
                                ui.exports->menuAction()};
  // The order of these follows their arguments: the analysis takes the picking and the export by
  // reference, and the points take the picking and the analysis.
  picking_ = std::make_unique<PickingWiring>(capture_, picks_, *this, *display_, ui.view->Line(),
                                             *ui.screen, dialogs());
  export_ = std::make_unique<ExportWiring>(dialogs(), options_.launcher, ResultsFolder());
  analyse_ = std::make_unique<AnalyseWiring>(video_, capture_, picks_, trajectories_, *this,
                                             commands, *display_, *ui.pictureScreen, dialogs(),
                                             *picking_, *export_, choices_);
  import_ = std::make_unique<ImportWiring>(video_, *this, commands, *display_, dialogs(),
                                           options_.aviLibrary, options_.fileDialog);
  points_ = std::make_unique<PointsWiring>(capture_, picks_, trajectories_, *display_, dialogs(),
                                           *picking_, *analyse_, ui.pointsCommands);
  frame_ = std::make_unique<ReferenceFrameWiring>(choices_, capture_, picks_, *display_, dialogs(),
                                                  ui.frameCommands);
  classFiles_ = std::make_unique<ClassFilesWiring>(dialogs(), ResultsFolder());
}

// Defined here, where the wirings' headers are included: a unique_ptr can only delete a complete
// type, and the class header merely forward-declares most of them.
MainWindow::~MainWindow() = default;

// Dialogs given in the options win. Otherwise one QtDialogs is made on the first call and kept, so
// the references handed to the wirings stay valid.
Dialogs& MainWindow::dialogs() {
  if (options_.dialogs != nullptr)
    return *options_.dialogs;
  if (!impl_->qtDialogs)
    impl_->qtDialogs = std::make_unique<QtDialogs>(this);
  return *impl_->qtDialogs;
}

QString MainWindow::ImagesFolder() const {
  return display_->Folder();
}

QString MainWindow::FrameImagePath(int n) const {
  return display_->PathOf(n);
}

// Without the option, each call works the default out again. Unless the images are in the per-user
// cache, that tries to create the folder and write a file in it, so this is more than a plain
// lookup. For images in "/a/Images/" the result is "/a/Resultats/" when it is usable, else the
// documents folder.
QString MainWindow::ResultsFolder() const {
  return options_.resultsFolder.isEmpty() ? DefaultResultsFolder(display_->Folder())
                                          : WithTrailingSlash(options_.resultsFolder);
}

QScrollBar* MainWindow::FrameScrollBar() const {
  return impl_->scroll;
}

QLabel* MainWindow::StartLabel() const {
  return impl_->label;
}

LineShape* MainWindow::ScaleLine() const {
  return &impl_->view->Line();
}

FrameView* MainWindow::frameView() const {
  return impl_->view;
}

QAction* MainWindow::ChooseVideoAction() const {
  return impl_->chooseVideo;
}

QAction* MainWindow::ScaleAction() const {
  return impl_->scale;
}

QAction* MainWindow::PickPointAction() const {
  return impl_->pickPoint;
}

QAction* MainWindow::AnalyseAction() const {
  return impl_->analyse;
}

QMenu* MainWindow::PointsMenu() const {
  return impl_->points;
}

QAction* MainWindow::AddPointAction() const {
  return impl_->pointsCommands.addPoint;
}

QAction* MainWindow::RemovePointsAction() const {
  return impl_->pointsCommands.removePoints;
}

QAction* MainWindow::CorrectPointAction() const {
  return impl_->pointsCommands.correctPoint;
}

QAction* MainWindow::UndoCorrectionAction() const {
  return impl_->pointsCommands.undoCorrection;
}

QAction* MainWindow::RewriteWorkbookAction() const {
  return impl_->pointsCommands.rewriteWorkbook;
}

QMenu* MainWindow::FrameMenu() const {
  return impl_->frame;
}

QAction* MainWindow::PlaceOriginAction() const {
  return impl_->frameCommands.placeOrigin;
}

QAction* MainWindow::YUpAction() const {
  return impl_->frameCommands.yUp;
}

QAction* MainWindow::TiltXAxisAction() const {
  return impl_->frameCommands.tiltXAxis;
}

QAction* MainWindow::ScreenFrameAction() const {
  return impl_->frameCommands.screenFrame;
}

QAction* MainWindow::MassesAction() const {
  return impl_->frameCommands.masses;
}

QMenu* MainWindow::ExportMenu() const {
  return impl_->exports;
}

// Null for a format the menu does not offer.
QAction* MainWindow::ExportAction(ClassFile kind) const {
  return impl_->exportActions[static_cast<std::size_t>(kind)];
}

Screen& MainWindow::screen() {
  return *impl_->screen;
}

Screen& MainWindow::pictureScreen() {
  return *impl_->pictureScreen;
}

bool MainWindow::ShowCurrentFrame() {
  return display_->ShowCurrent();
}

bool MainWindow::ShowFrame(int n) {
  return display_->Show(n);
}

Measurement MainWindow::CurrentMeasurement() const {
  return analyse_->CurrentRequest().measurement;
}

std::optional<FrameSize> MainWindow::FrameRoom() const {
  return display_->Room();
}

// The count decides, not the range, because no frame and a single frame both give 0..0. The import
// stores the new count before it sets the range, so a call made by rangeChanged already sees it.
void MainWindow::UpdateScrollBarEnabled() {
  impl_->scroll->setEnabled(video_.frameCount > 0);
}

// Connected before the wirings are built, hence the null tests below. On the first import the
// video is not yet marked as loaded when the range and value change, so nothing is loaded from
// here and the import shows frame 0 itself.
void MainWindow::ScrollBarChanged() {
  // A missing image shows the background; browsing goes on without a message.
  if (video_.loaded)
    (void)ShowCurrentFrame();
  // During an analysis its progress title stands; the analysis puts this one back.
  if (!analyse_ || !analyse_->Running()) {
    UpdateTitle();
    // While correcting, every frame shown carries the trajectories being put right.
    if (points_ && points_->Correcting())
      points_->ShowTrajectories();
  }
}

// Stores the name only; the title shows it at the next UpdateTitle().
void MainWindow::SetVideoName(const QString& name) {
  video_.name = name;
}

void MainWindow::UpdateTitle() {
  setWindowTitle(WindowTitle(video_, impl_->scroll->value(), impl_->scroll->maximum()));
}

// One Escape ends one mode: an armed press is dropped first, and only a second Escape leaves the
// correction. During an analysis neither happens, and with no target the key goes to the base
// class.
void MainWindow::keyPressEvent(QKeyEvent* event) {
  const bool running = analyse_ && analyse_->Running();
  if (event->key() == Qt::Key_Escape && !running && frame_ && frame_->Armed()) {
    event->accept();
    frame_->Disarm();
    return;
  }
  if (event->key() == Qt::Key_Escape && !running && points_ && points_->Correcting()) {
    event->accept();
    points_->SetCorrecting(false);
    return;
  }
  QScrollBar& scroll = *impl_->scroll;
  const std::optional<int> target =
      running ? std::nullopt
              : ScrollValueForKey(event->key(), scroll.value(), scroll.minimum(), scroll.maximum());
  // Keys that do not browse, and all browsing keys while the bar is disabled, keep Qt's default
  // handling.
  if (!target || !scroll.isEnabled()) {
    QMainWindow::keyPressEvent(event);
    return;
  }
  event->accept();
  // setValue() emits valueChanged only for a different value, so a target equal to the current
  // frame reloads nothing although the key counts as handled.
  scroll.setValue(*target);
}

// Loaded means that an import has run, not that frames exist: after a cancelled choice this
// returns true even with a frame count of 0.
bool MainWindow::PassVideoGuard() {
  if (video_.loaded)
    return true;
  dialogs().Message(kNoVideoMessage, MessageIcon::None);
  return false;
}

// The import reports no result, so the steps after it run after a cancelled choice too. The bar
// and the title are renewed explicitly because their signals may stay silent: going from no frame
// to one keeps the range at 0..0 and the value at 0, yet the bar must become enabled.
void MainWindow::ChooseVideo() {
  importWiring().ChooseVideo();
  pointsWiring().FramesReplaced();
  UpdateScrollBarEnabled();
  UpdateTitle();
}

void MainWindow::Scale() {
  if (!PassVideoGuard())
    return;
  // The press handler offers each press to the frame of reference first, so one left armed would
  // take the press meant for the scale.
  frameWiring().Disarm();
  pickingWiring().Scale();
}

void MainWindow::PickPoint() {
  if (!PassVideoGuard())
    return;
  frameWiring().Disarm();
  pointsWiring().PickingStarted();
  pickingWiring().PickPoint();
}

void MainWindow::Analyse() {
  frameWiring().Disarm();
  // The points are told only when Analyse() returns true; otherwise they get no call.
  if (analyseWiring().Analyse())
    pointsWiring().AnalysisDone();
}

void MainWindow::AddPoint() {
  if (!PassVideoGuard())
    return;
  frameWiring().Disarm();
  pointsWiring().AddPoint();
}

// The menu entry has already ticked itself when this runs. A refusal for want of a video is
// therefore passed on as SetCorrecting(false) rather than a bare return. Switching off needs no
// video and skips the guard, so it never shows the message.
void MainWindow::CorrectPoint(bool on) {
  if (!on || PassVideoGuard()) {
    if (on)
      frameWiring().Disarm();
    pointsWiring().SetCorrecting(on);
  } else {
    pointsWiring().SetCorrecting(false);
  }
}

void MainWindow::PlaceOrigin() {
  if (!PassVideoGuard())
    return;
  // Correcting and an armed press exclude each other: this ends the correction before arming, and
  // CorrectPoint(true) disarms before correcting.
  pointsWiring().SetCorrecting(false);
  frameWiring().PlaceOrigin();
}

void MainWindow::TiltXAxis() {
  if (!PassVideoGuard())
    return;
  pointsWiring().SetCorrecting(false);
  frameWiring().TiltXAxis();
}

void MainWindow::ExportClassFile(ClassFile kind) {
  // The request is built at the click, so the file is made from the measurement as it stands then.
  if (PassVideoGuard())
    (void)classFilesWiring().Export(kind, analyseWiring().CurrentRequest(), video_.name);
}

void MainWindow::RewriteWorkbook() {
  if (PassVideoGuard())
    pointsWiring().RewriteWorkbook();
}

void MainWindow::ExportWorkbook() {
  analyseWiring().WriteWorkbook();
}

// The close event can arrive inside the import's frame loop, with ChooseVideo() still on the
// stack. _Exit ends the process from there without unwinding, running destructors or exit
// handlers, or flushing open C streams, so nothing that must be kept may wait for them. An
// endProgram callback replaces this, and if it returns, the accepted event closes the window
// normally.
void MainWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  if (options_.endProgram)
    options_.endProgram();
  else
    std::_Exit(0);
}

}  // namespace mobirel
