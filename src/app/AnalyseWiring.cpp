#include "app/AnalyseWiring.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWidget>
#include <optional>

#include <utility>
#include "app/MainWindow.h"
#include "app/PickingWiring.h"
#include "core/Int16.h"
#include "tracking/Analysis.h"
#include "tracking/AnalysisMessages.h"
#include "tracking/TrajectoryOverlay.h"

namespace mobirel {

// Watches, while an analysis runs, for Échap pressed in the main window and for the
// window being closed. It filters at application level so that Échap is seen whichever
// child of the window has the focus.
class AnalyseWiring::Interrupts final : public QObject {
 public:
  Interrupts(MainWindow& form, bool& stopRequested, bool& closing)
      : form_(form), stopRequested_(stopRequested), closing_(closing) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close && watched == &form_) {
      closing_ = true;
    } else if (event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      const auto* widget = qobject_cast<QWidget*>(watched);
      if (widget != nullptr && widget->window() == &form_) {
        stopRequested_ = true;
        return true;
      }
    }
    return false;
  }

 private:
  MainWindow& form_;
  bool& stopRequested_;
  bool& closing_;
};

namespace {

// Everything an analysis changes on the window for its duration, put back on every path.
class RunningWindow {
 public:
  RunningWindow(MainWindow& form, QObject& interrupts, bool& running)
      : form_(form),
        interrupts_(interrupts),
        running_(running),
        title_(form.windowTitle()),
        analyseEnabled_(form.AnalyseAction()->isEnabled()),
        choixAviEnabled_(form.ChooseVideoAction()->isEnabled()) {
    running_ = true;
    form_.AnalyseAction()->setEnabled(false);
    form_.ChooseVideoAction()->setEnabled(false);
    QCoreApplication::instance()->installEventFilter(&interrupts_);
  }
  ~RunningWindow() {
    QCoreApplication::instance()->removeEventFilter(&interrupts_);
    form_.AnalyseAction()->setEnabled(analyseEnabled_);
    form_.ChooseVideoAction()->setEnabled(choixAviEnabled_);
    form_.setWindowTitle(title_);
    running_ = false;
  }
  RunningWindow(const RunningWindow&) = delete;
  RunningWindow& operator=(const RunningWindow&) = delete;

 private:
  MainWindow& form_;
  QObject& interrupts_;
  bool& running_;
  QString title_;
  bool analyseEnabled_;
  bool choixAviEnabled_;
};

}  // namespace

AnalyseWiring::AnalyseWiring(MainWindow& form)
    : form_(form), interrupts_(std::make_unique<Interrupts>(form, stopRequested_, closing_)) {}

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
    const RunningWindow window(form_, *interrupts_, running_);
    // The range is fixed now; later moves of the scroll bar or a new import do not change it.
    const std::int16_t first = ToInt16(form_.FrameScrollBar()->value()).value_or(0);
    const std::int16_t last = static_cast<std::int16_t>(form_.video().frameCount - 1);
    const int total = last - first + 1;
    const tracking::AnalysisHooks hooks{
        [this](int n) { return form_.ShowFrame(n); },
        [this] {
          QCoreApplication::processEvents();
          return !stopRequested_ && !closing_;
        },
        [this, first, total](int n) { form_.setWindowTitle(ProgressTitle(n - first + 1, total)); },
        capacity_,
    };
    const ReferenceColour& reference =
        referenceSource_ != nullptr ? *referenceSource_ : form_.pickingWiring().referenceColour();
    // The start point is the live search centre: a press during the analysis moves it.
    outcome = tracking::RunAnalysis(form_.pictureScreen(), form_.capture().start, reference, first,
                                    last, hooks);
    foundNothing = tracking::FoundNothing(outcome.trajectory, first, last);
    form_.trajectory() = std::move(outcome.trajectory);
  }
  // The window is closing: the program ends now, with nothing more to show.
  if (closing_)
    return;
  form_.UpdateTitle();
  form_.ShowTrajectory(tracking::ReferencePixel(
      referenceSource_ != nullptr ? *referenceSource_ : form_.pickingWiring().referenceColour()));
  if (outcome.end == tracking::AnalysisEnd::Full)
    form_.dialogs().Message(tracking::CapacityMessage(outcome.lastFrame), MessageIcon::Warning);
  // Said before the empty workbook opens, so that the user knows why it is empty.
  if (foundNothing)
    form_.dialogs().Message(tracking::kNothingFoundMessage, MessageIcon::None);
  form_.ExportWorkbook();
}

}  // namespace mobirel
