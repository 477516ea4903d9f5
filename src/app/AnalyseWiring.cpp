#include "app/AnalyseWiring.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QScrollBar>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <utility>

#include "app/ExportWiring.h"
#include "app/FrameDisplay.h"
#include "app/FrameNavigation.h"
#include "app/HandCorrections.h"
#include "app/LoadedVideo.h"
#include "app/MarkerColours.h"
#include "app/PointMasses.h"
#include "app/TrajectoryPicture.h"
#include "app/WindowCore.h"
#include "core/Dialogs.h"
#include "core/Int16.h"
#include "picking/MarkerPicks.h"
#include "results/MissingFrames.h"
#include "tracking/Analysis.h"
#include "tracking/AnalysisMessages.h"
#include "tracking/HandCorrection.h"
#include "tracking/MeasurementOf.h"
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
        interrupts_(interrupts),
        running_(running),
        title_(window.windowTitle()),
        held_{commands.analyse, commands.chooseVideo, commands.points, commands.frame,
              commands.exports} {
    running_ = true;
    for (std::size_t k = 0; k < held_.size(); ++k) {
      enabled_[k] = held_[k] != nullptr && held_[k]->isEnabled();
      if (held_[k] != nullptr)
        held_[k]->setEnabled(false);
    }
    QCoreApplication::instance()->installEventFilter(&interrupts_);
  }
  ~RunningWindow() {
    QCoreApplication::instance()->removeEventFilter(&interrupts_);
    for (std::size_t k = 0; k < held_.size(); ++k) {
      if (held_[k] != nullptr)
        held_[k]->setEnabled(enabled_[k]);
    }
    window_.setWindowTitle(title_);
    running_ = false;
  }
  RunningWindow(const RunningWindow&) = delete;
  RunningWindow& operator=(const RunningWindow&) = delete;

 private:
  QWidget& window_;
  QObject& interrupts_;
  bool& running_;
  QString title_;
  // "Analyse", "Choix Avi" and the menus the analysis holds back, with whether each was
  // enabled before.
  std::array<QAction*, 5> held_;
  std::array<bool, 5> enabled_{};
};

}  // namespace

AnalyseWiring::AnalyseWiring(WindowCore& core)
    : core_(core),
      video_(core.video),
      capture_(core.capture),
      picks_(core.picks),
      trajectories_(core.trajectories),
      window_(core.window),
      commands_(core.commands),
      display_(core.display),
      screen_(core.pictureScreen),
      dialogs_(core.dialogs),
      picking_(core.scale),
      exporter_(core.workbook),
      choices_(core.choices),
      running_(core.analysing),
      interrupts_(std::make_unique<Interrupts>(core.window, stopRequested_, closing_)) {}

void AnalyseWiring::SetReferenceSource(const ReferenceColour* source) {
  core_.referenceSource = source;
}

AnalyseWiring::~AnalyseWiring() = default;

QString AnalyseWiring::ProgressTitle(int position, int total) {
  return QStringLiteral("Mobirel — Analyse : image %1 / %2 (Échap pour arrêter)")
      .arg(position)
      .arg(total);
}

bool AnalyseWiring::Analyse() {
  // The command is shown disabled while it runs; a call that still arrives is refused.
  if (running_)
    return false;
  Run();
  return true;
}

void AnalyseWiring::Run() {
  stopRequested_ = false;
  closing_ = false;
  tracking::AnalysisEnd end = tracking::AnalysisEnd::Completed;
  int lastFrame = -1;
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
        // The pictures' own times, as the results count them (frames at the rate for AVI).
        [this](int n) {
          const FrameTiming& timing = video_.timing;
          if (n >= 0 && static_cast<std::size_t>(n) < timing.positionTimes.size())
            return timing.positionTimes[static_cast<std::size_t>(n)];
          // Unknown: the motion counts equal steps.
          return timing.positionTimes.empty() && timing.frameRate > 0.0
                     ? n / timing.frameRate
                     : std::numeric_limits<double>::quiet_NaN();
        },
    };
    // Missing frames: a run that goes on after a hand correction keeps the rows before
    // `first`, which the last analysis went through.
    const FrameRange before = AnyCorrected(trajectories_)
                                  ? CurrentRequest().measurement.analysed.value_or(FrameRange{})
                                  : FrameRange{};
    // The markers are those picked so far: a press still armed to add one adds none now.
    picks_.Disarm();
    trajectories_.resize(static_cast<std::size_t>(picks_.Count()));
    tracking::MarkersOutcome outcome = RunMarkers(first, last, hooks);
    foundNothing = tracking::SearchFoundNoMarker(outcome.trajectories, first, last);
    end = outcome.end;
    lastFrame = outcome.lastFrame;
    for (std::size_t k = 0; k < outcome.trajectories.size() && k < trajectories_.size(); ++k)
      trajectories_[k] = std::move(outcome.trajectories[k]);
    // Missing frames: the frames gone through, which the results hold every point to.
    FrameRange gone = results::FramesGoneThrough(
        first, last,
        end == tracking::AnalysisEnd::Completed ? std::nullopt : std::optional<int>(lastFrame));
    if (before.first <= before.last && gone.first <= gone.last && before.first < gone.first &&
        before.last >= gone.first - 1)
      gone.first = before.first;
    analysed_ = Analysed{gone, video_.name, video_.frameCount};
  }
  // The window is closing: the program ends now, with nothing more to show.
  if (closing_)
    return;
  const QScrollBar& scroll = display_.ScrollBar();
  window_.setWindowTitle(WindowTitle(video_, scroll.value(), scroll.maximum()));
  display_.ShowTrajectories(trajectories_, MarkerPixels(Reference(), picks_.Added()));
  if (end == tracking::AnalysisEnd::Full)
    dialogs_.Message(tracking::CapacityMessage(lastFrame), MessageIcon::Warning);
  // Said before the empty workbook opens, so that the user knows why it is empty.
  if (foundNothing)
    dialogs_.Message(tracking::kNothingFoundMessage, MessageIcon::None);
  // Missing frames: each point lost on some analysed frames is told, one line per point.
  if (!foundNothing) {
    const std::vector<QString> missing =
        results::MissingFramesMessages(CurrentRequest().measurement);
    if (!missing.empty()) {
      QStringList lines(missing.begin(), missing.end());
      dialogs_.Message(lines.join(QLatin1Char('\n')), MessageIcon::Warning);
    }
  }
  WriteWorkbook();
}

tracking::MarkersOutcome AnalyseWiring::RunMarkers(std::int16_t first, std::int16_t last,
                                                   const tracking::AnalysisHooks& hooks) {
  std::vector<picking::AddedMarker>& added = picks_.Added();
  const bool resuming = AnyCorrected(trajectories_);
  std::vector<tracking::MarkerToFollow> markers;
  markers.reserve(trajectories_.size());
  for (std::size_t k = 0; k < trajectories_.size(); ++k) {
    // Each start is its marker's live search centre, as point 1's always was.
    PixelPoint& centre = k == 0 ? capture_.start : added[k - 1].start;
    const ReferenceColour& colour = k == 0 ? Reference() : added[k - 1].colour;
    tracking::MarkerPlan plan = PlanMarker(trajectories_[k], centre, first, resuming);
    centre = plan.centre;
    markers.push_back({&centre, &colour, std::move(plan.kept), std::move(plan.corrections)});
  }
  return tracking::RunMarkersAnalysis(screen_, markers, first, last, hooks);
}

void AnalyseWiring::WriteWorkbook() {
  ExportRequest request = CurrentRequest();
  // The frame with the trajectories, once an analysis or a correction drew them.
  request.picture = PngOf(display_.View().Overlay());
  exporter_.ExportWorkbook(request);
}

ExportRequest AnalyseWiring::CurrentRequest() const {
  // One trajectory per marker picked: one added since the last analysis has none yet.
  std::vector<Trajectory> trajectories(
      trajectories_.begin(),
      trajectories_.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(
                                  trajectories_.size(), static_cast<std::size_t>(picks_.Count()))));
  trajectories.resize(static_cast<std::size_t>(picks_.Count()));
  // Missing frames: those of the last analysis, while its video is the one loaded.
  const bool sameVideo =
      analysed_ && analysed_->video == video_.name && analysed_->frameCount == video_.frameCount;
  return {tracking::MeasurementOf(
              std::move(trajectories),
              {video_.timing, video_.reducedTo, video_.shown, video_.videoEndsAt},
              {capture_.scale, choices_.frame.frame, MassesOf(choices_.masses, picks_.Count()),
               display_.ShownOrigin()},
              sameVideo ? std::optional<FrameRange>(analysed_->frames) : std::nullopt),
          {picking_.distanceText(), picking_.confirmedDistance(), QLocale()},
          {}};
}

const ReferenceColour& AnalyseWiring::Reference() const {
  return core_.PointOneColour();
}

}  // namespace mobirel
