#include "app/AnalyseWiring.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QScrollBar>
#include <QWidget>
#include <optional>

#include <utility>
#include "app/ExportWiring.h"
#include "app/FrameDisplay.h"
#include "app/FrameNavigation.h"
#include "app/LoadedVideo.h"
#include "app/PickingWiring.h"
#include "app/TrajectoryPicture.h"
#include "core/Dialogs.h"
#include "core/Int16.h"
#include "tracking/Analysis.h"
#include "tracking/AnalysisMessages.h"
#include "tracking/TrajectoryOverlay.h"
#include "widgets/FrameView.h"

namespace mobirel {

// Watches, while an analysis runs, for Échap pressed in the main window and for the
// window being closed. It filters at application level so that Échap is seen whichever
// child of the window has the focus.
class AnalyseWiring::Interrupts final : public QObject {
 public:
  Interrupts(QWidget& window, bool& stopRequested, bool& closing)
      : window_(window), stopRequested_(stopRequested), closing_(closing) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close && watched == &window_) {
      closing_ = true;
    } else if (event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      const auto* widget = qobject_cast<QWidget*>(watched);
      if (widget != nullptr && widget->window() == &window_) {
        stopRequested_ = true;
        return true;
      }
    }
    return false;
  }

 private:
  QWidget& window_;
  bool& stopRequested_;
  bool& closing_;
};

namespace {

// Everything an analysis changes on the window for its duration, put back on every path.
class RunningWindow {
 public:
  RunningWindow(QWidget& window, const WindowCommands& commands, QObject& interrupts, bool& running)
      : window_(window),
        commands_(commands),
        interrupts_(interrupts),
        running_(running),
        title_(window.windowTitle()),
        analyseEnabled_(commands.analyse->isEnabled()),
        choixAviEnabled_(commands.chooseVideo->isEnabled()) {
    running_ = true;
    commands_.analyse->setEnabled(false);
    commands_.chooseVideo->setEnabled(false);
    QCoreApplication::instance()->installEventFilter(&interrupts_);
  }
  ~RunningWindow() {
    QCoreApplication::instance()->removeEventFilter(&interrupts_);
    commands_.analyse->setEnabled(analyseEnabled_);
    commands_.chooseVideo->setEnabled(choixAviEnabled_);
    window_.setWindowTitle(title_);
    running_ = false;
  }
  RunningWindow(const RunningWindow&) = delete;
  RunningWindow& operator=(const RunningWindow&) = delete;

 private:
  QWidget& window_;
  const WindowCommands& commands_;
  QObject& interrupts_;
  bool& running_;
  QString title_;
  bool analyseEnabled_;
  bool choixAviEnabled_;
};

}  // namespace

AnalyseWiring::AnalyseWiring(const LoadedVideo& video, picking::PointCapture& capture,
                             Trajectory& trajectory, QWidget& window,
                             const WindowCommands& commands, FrameDisplay& display, Screen& screen,
                             Dialogs& dialogs, const PickingWiring& picking, ExportWiring& exporter)
    : video_(video),
      capture_(capture),
      trajectory_(trajectory),
      window_(window),
      commands_(commands),
      display_(display),
      screen_(screen),
      dialogs_(dialogs),
      picking_(picking),
      exporter_(exporter),
      interrupts_(std::make_unique<Interrupts>(window, stopRequested_, closing_)) {}

AnalyseWiring::~AnalyseWiring() = default;

QString AnalyseWiring::ProgressTitle(int position, int total) {
  return QStringLiteral("Mobirel — Analyse : image %1 / %2 (Échap pour arrêter)")
      .arg(position)
      .arg(total);
}

void AnalyseWiring::Analyse() {
  // The command is shown disabled while it runs; a call that still arrives is refused.
  if (running_)
    return;
  Run();
}

void AnalyseWiring::Run() {
  stopRequested_ = false;
  closing_ = false;
  tracking::AnalysisOutcome outcome;
  bool foundNothing = false;
  {
    const RunningWindow window(window_, commands_, *interrupts_, running_);
    // The range is fixed now; later moves of the scroll bar or a new import do not change it.
    const std::int16_t first = ToInt16(display_.ScrollBar().value()).value_or(0);
    const std::int16_t last = static_cast<std::int16_t>(video_.frameCount - 1);
    const int total = last - first + 1;
    const tracking::AnalysisHooks hooks{
        [this](int n) { return display_.Show(n); },
        [this] {
          QCoreApplication::processEvents();
          return !stopRequested_ && !closing_;
        },
        [this, first, total](int n) {
          window_.setWindowTitle(ProgressTitle(n - first + 1, total));
        },
        capacity_,
    };
    const ReferenceColour& reference = Reference();
    // The start point is the live search centre: a press during the analysis moves it.
    outcome = tracking::RunAnalysis(screen_, capture_.start, reference, first, last, hooks);
    foundNothing = tracking::FoundNothing(outcome.trajectory, first, last);
    trajectory_ = std::move(outcome.trajectory);
  }
  // The window is closing: the program ends now, with nothing more to show.
  if (closing_)
    return;
  const QScrollBar& scroll = display_.ScrollBar();
  window_.setWindowTitle(WindowTitle(video_, scroll.value(), scroll.maximum()));
  display_.ShowTrajectory(trajectory_, tracking::ReferencePixel(Reference()));
  if (outcome.end == tracking::AnalysisEnd::Full)
    dialogs_.Message(tracking::CapacityMessage(outcome.lastFrame), MessageIcon::Warning);
  // Said before the empty workbook opens, so that the user knows why it is empty.
  if (foundNothing)
    dialogs_.Message(tracking::kNothingFoundMessage, MessageIcon::None);
  WriteWorkbook();
}

void AnalyseWiring::WriteWorkbook() {
  // The frame with the trajectory, once an analysis drew it.
  const QByteArray picture = PngOf(display_.View().Overlay());
  exporter_.ExportWorkbook({MeasurementOf(video_, capture_, trajectory_, display_.ShownOrigin()),
                            {picking_.distanceText(), picking_.confirmedDistance(), QLocale()},
                            picture});
}

const ReferenceColour& AnalyseWiring::Reference() const {
  return referenceSource_ != nullptr ? *referenceSource_ : picking_.referenceColour();
}

}  // namespace mobirel
