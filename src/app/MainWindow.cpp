#include "app/MainWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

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
#include "widgets/Twips.h"

namespace mobirel {

namespace {

constexpr double kPointsPerPixel = 0.75;

const QString kNoVideoMessage = QStringLiteral("Veuillez d'abord charger un fichier vidéo.");

}  // namespace

MainWindow::MainWindow(MainWindowOptions options) : options_(std::move(options)) {
  setWindowTitle(kProgramTitle);
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

  view_ = new FrameView(this);
  setCentralWidget(view_);

  scroll_ = new QScrollBar(Qt::Horizontal, view_);
  scroll_->setGeometry(0, 0, TwipsToPixels(855), TwipsToPixels(255));
  scroll_->setRange(0, 0);
  scroll_->setSingleStep(1);
  scroll_->setPageStep(1);
  scroll_->setTracking(false);

  label_ = new QLabel(QStringLiteral("Début du clip"), view_);
  // Widened when the desktop's font would cut "Début du clip" short.
  label_->setGeometry(TwipsToPixels(960), 0,
                      std::max(TwipsToPixels(975), label_->sizeHint().width()), TwipsToPixels(255));
  label_->setAutoFillBackground(false);

  WindowCommands commands = MakeCommands();

  connect(scroll_, &QScrollBar::valueChanged, this, [this] { ScrollBarChanged(); });
  connect(scroll_, &QScrollBar::rangeChanged, this, [this] { UpdateScrollBarEnabled(); });
  view_->SetPressHandler([this](QPointF pixels) {
    // A press armed for the frame of reference was the user's last wish: it goes first.
    if (frameWiring().OnPress(pixels))
      return;
    if (!pickingWiring().OnFormPress(pixels * kPointsPerPixel))
      pointsWiring().OnPress(pixels);
  });

  // The restored client area measures 6525 x 4530 twips.
  resize(TwipsToPixels(6525), TwipsToPixels(4530) + menuBar()->sizeHint().height());

  // The shared state and services first; the wirings then take it in any order.
  core_ = std::make_unique<WindowCore>(*this, *view_, *scroll_, std::move(commands), options_);
  UpdateScrollBarEnabled();
  picking_ = std::make_unique<PickingWiring>(*core_);
  analyse_ = std::make_unique<AnalyseWiring>(*core_);
  import_ = std::make_unique<ImportWiring>(*core_);
  points_ = std::make_unique<PointsWiring>(*core_);
  frame_ = std::make_unique<ReferenceFrameWiring>(*core_);
  classFiles_ = std::make_unique<ClassFilesWiring>(core_->dialogs, core_->resultsFolder);
}

WindowCommands MainWindow::MakeCommands() {
  WindowCommands commands;
  QMenuBar* menu = menuBar();
  commands.chooseVideo = menu->addAction(QStringLiteral("Choix Avi"));
  commands.scale = menu->addAction(QStringLiteral("Echelle"));
  commands.pickPoint = menu->addAction(QStringLiteral("Choix point"));
  commands.analyse = menu->addAction(QStringLiteral("Analyse"));
  connect(commands.chooseVideo, &QAction::triggered, this, [this] { ChooseVideo(); });
  connect(commands.scale, &QAction::triggered, this, [this] { Scale(); });
  connect(commands.pickPoint, &QAction::triggered, this, [this] { PickPoint(); });
  connect(commands.analyse, &QAction::triggered, this, [this] { Analyse(); });

  QMenu* pointsMenu = menu->addMenu(QStringLiteral("Points"));
  commands.points = pointsMenu->menuAction();
  PointsCommands& points = commands.pointsMenu;
  points.addPoint = pointsMenu->addAction(QStringLiteral("Ajouter un point"));
  points.removePoints = pointsMenu->addAction(QStringLiteral("Retirer les points ajoutés"));
  points.correctPoint = pointsMenu->addAction(QStringLiteral("Corriger un point"));
  points.correctPoint->setCheckable(true);
  points.undoCorrection = pointsMenu->addAction(QStringLiteral("Annuler la correction"));
  points.undoCorrection->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  points.rewriteWorkbook = pointsMenu->addAction(QStringLiteral("Refaire le classeur"));
  connect(points.addPoint, &QAction::triggered, this, [this] { AddPoint(); });
  connect(points.removePoints, &QAction::triggered, this, [this] {
    pointsWiring().RemoveAddedPoints();
    // The removed points' masses go with them.
    std::vector<double>& masses = classChoices().masses;
    if (!analyseWiring().Running() && masses.size() > 1)
      masses.resize(1);
  });
  connect(points.correctPoint, &QAction::triggered, this, [this](bool on) { CorrectPoint(on); });
  connect(points.undoCorrection, &QAction::triggered, this,
          [this] { pointsWiring().UndoCorrection(); });
  connect(points.rewriteWorkbook, &QAction::triggered, this, [this] { RewriteWorkbook(); });

  QMenu* frameMenu = menu->addMenu(QStringLiteral("Repère"));
  commands.frame = frameMenu->menuAction();
  FrameCommands& frame = commands.frameMenu;
  frame.placeOrigin = frameMenu->addAction(QStringLiteral("Placer l'origine"));
  frame.yUp = frameMenu->addAction(QStringLiteral("Axe y vers le haut"));
  frame.yUp->setCheckable(true);
  frame.tiltXAxis = frameMenu->addAction(QStringLiteral("Incliner l'axe x"));
  frame.screenFrame = frameMenu->addAction(QStringLiteral("Repère de l'écran"));
  frame.masses = frameMenu->addAction(QStringLiteral("Masse des points…"));
  connect(frame.placeOrigin, &QAction::triggered, this, [this] { PlaceOrigin(); });
  connect(frame.yUp, &QAction::triggered, this, [this](bool up) { frameWiring().SetYUp(up); });
  connect(frame.tiltXAxis, &QAction::triggered, this, [this] { TiltXAxis(); });
  connect(frame.screenFrame, &QAction::triggered, this, [this] { frameWiring().UseScreenFrame(); });
  connect(frame.masses, &QAction::triggered, this,
          [this] { frameWiring().AskMasses(markerPicks().Count()); });

  QMenu* exportMenu = menu->addMenu(QStringLiteral("Exporter"));
  commands.exports = exportMenu->menuAction();
  for (const ClassFile kind : exporting::ExportMenuFormats()) {
    const std::string_view caption = exporting::FormatRow(kind).caption;
    QAction* action = exportMenu->addAction(
        QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())) +
        QStringLiteral("…"));
    commands.exportMenu.push_back(action);
    connect(action, &QAction::triggered, this, [this, kind] { ExportClassFile(kind); });
  }
  return commands;
}

MainWindow::~MainWindow() = default;

QString MainWindow::ImagesFolder() const {
  return core_->display.Folder();
}

QString MainWindow::FrameImagePath(int n) const {
  return core_->display.PathOf(n);
}

QString MainWindow::ResultsFolder() const {
  return options_.resultsFolder.isEmpty() ? DefaultResultsFolder(core_->display.Folder())
                                          : WithTrailingSlash(options_.resultsFolder);
}

QScrollBar* MainWindow::FrameScrollBar() const {
  return scroll_;
}

QLabel* MainWindow::StartLabel() const {
  return label_;
}

LineShape* MainWindow::ScaleLine() const {
  return &view_->Line();
}

FrameView* MainWindow::frameView() const {
  return view_;
}

QAction* MainWindow::ExportAction(ClassFile kind) const {
  const std::vector<ClassFile> kinds = exporting::ExportMenuFormats();
  for (std::size_t k = 0; k < kinds.size() && k < core_->commands.exportMenu.size(); ++k) {
    if (kinds[k] == kind)
      return core_->commands.exportMenu[k];
  }
  return nullptr;
}

Screen& MainWindow::screen() {
  return core_->screen;
}

Screen& MainWindow::pictureScreen() {
  return core_->pictureScreen;
}

bool MainWindow::ShowCurrentFrame() {
  return core_->display.ShowCurrent();
}

bool MainWindow::ShowFrame(int n) {
  return core_->display.Show(n);
}

Measurement MainWindow::CurrentMeasurement() const {
  return analyse_->CurrentRequest().measurement;
}

std::optional<FrameSize> MainWindow::FrameRoom() const {
  return core_->display.Room();
}

void MainWindow::UpdateScrollBarEnabled() {
  scroll_->setEnabled(core_ && core_->video.frameCount > 0);
}

void MainWindow::ScrollBarChanged() {
  if (!core_)
    return;
  // A missing image shows the background; browsing goes on without a message.
  if (core_->video.loaded)
    (void)ShowCurrentFrame();
  // During an analysis its progress title stands; the analysis puts this one back.
  if (!analyse_ || !analyse_->Running()) {
    UpdateTitle();
    // While correcting, every frame shown carries the trajectories being put right.
    if (points_ && points_->Correcting())
      points_->ShowTrajectories();
  }
}

void MainWindow::SetVideoName(const QString& name) {
  core_->video.name = name;
}

void MainWindow::UpdateTitle() {
  setWindowTitle(WindowTitle(core_->video, scroll_->value(), scroll_->maximum()));
}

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
  QScrollBar& scroll = *scroll_;
  const std::optional<int> target =
      running ? std::nullopt
              : ScrollValueForKey(event->key(), scroll.value(), scroll.minimum(), scroll.maximum());
  if (!target || !scroll.isEnabled()) {
    QMainWindow::keyPressEvent(event);
    return;
  }
  event->accept();
  scroll.setValue(*target);
}

bool MainWindow::PassVideoGuard() {
  if (core_->video.loaded)
    return true;
  core_->dialogs.Message(kNoVideoMessage, MessageIcon::None);
  return false;
}

void MainWindow::ChooseVideo() {
  importWiring().ChooseVideo();
  pointsWiring().FramesReplaced();
  UpdateScrollBarEnabled();
  UpdateTitle();
}

void MainWindow::Scale() {
  if (!PassVideoGuard())
    return;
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
  if (analyseWiring().Analyse())
    pointsWiring().AnalysisDone();
}

void MainWindow::AddPoint() {
  if (!PassVideoGuard())
    return;
  frameWiring().Disarm();
  if (pointsWiring().AddPoint())
    pickingWiring().AddPoint();
}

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
  if (PassVideoGuard())
    (void)classFilesWiring().Export(kind, analyseWiring().CurrentRequest(), core_->video.name);
}

void MainWindow::RewriteWorkbook() {
  if (PassVideoGuard())
    pointsWiring().RewriteWorkbook([this] { analyseWiring().WriteWorkbook(); });
}

void MainWindow::ExportWorkbook() {
  analyseWiring().WriteWorkbook();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  if (options_.endProgram)
    options_.endProgram();
  else
    std::_Exit(0);
}

}  // namespace mobirel
