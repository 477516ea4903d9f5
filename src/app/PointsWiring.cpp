#include "app/PointsWiring.h"

#include <QAction>
#include <QPoint>
#include <QScrollBar>
#include <optional>

#include "app/FrameDisplay.h"
#include "app/MarkerColours.h"
#include "app/PointMasses.h"
#include "app/WindowCore.h"
#include "core/Dialogs.h"
#include "core/Int16.h"
#include "picking/FormPress.h"
#include "picking/MarkerPicks.h"
#include "tracking/AnalysisMessages.h"
#include "tracking/HandCorrection.h"
#include "tracking/TrajectoryOverlay.h"
#include "widgets/FrameView.h"

namespace mobirel {

PointsWiring::PointsWiring(WindowCore& core) : core_(core) {}

bool PointsWiring::Refused() const {
  // The analysis reads the markers and writes the trajectories at its end.
  return core_.analysing;
}

std::vector<PixelPoint> PointsWiring::Starts() const {
  std::vector<PixelPoint> starts{core_.capture.start};
  for (const picking::AddedMarker& marker : core_.picks.Added())
    starts.push_back(marker.start);
  return starts;
}

bool PointsWiring::AddPoint() {
  if (Refused())
    return false;
  SetCorrecting(false);
  return true;
}

void PointsWiring::RemoveAddedPoints() {
  if (Refused())
    return;
  core_.picks.RemoveAdded();
  core_.trajectories.resize(1);
  history_.ForgetFrom(1);
  if (!core_.display.View().Overlay().isNull())
    ShowTrajectories();
}

void PointsWiring::SetCorrecting(bool on) {
  if (on && Refused())
    on = false;
  const bool was = correcting_;
  correcting_ = on;
  if (core_.commands.pointsMenu.correctPoint != nullptr &&
      core_.commands.pointsMenu.correctPoint->isChecked() != on)
    core_.commands.pointsMenu.correctPoint->setChecked(on);
  // A cross over the frame says that a press puts a point there.
  if (on)
    core_.display.View().setCursor(Qt::CrossCursor);
  else
    core_.display.View().unsetCursor();
  if (!on) {
    // The rings of the shown frame go with the mode; the trajectories stay.
    if (was && !core_.display.View().Overlay().isNull())
      Draw(false);
    return;
  }
  // The next press is a correction, not a pick.
  core_.capture.armed = false;
  core_.picks.Disarm();
  // An analysis leaves its last frame shown while the title names the scroll bar's: a
  // correction goes to the frame the title names, so that one is shown.
  if (core_.display.ShownFrame() != core_.display.ScrollBar().value())
    (void)core_.display.ShowCurrent();
  ShowTrajectories();
}

void PointsWiring::OnPress(QPointF viewPixels) {
  if (!correcting_ || Refused())
    return;
  const std::optional<int> shown = core_.display.ShownFrame();
  const std::optional<std::int16_t> frame = shown ? ToInt16(*shown) : std::nullopt;
  if (!frame)
    return;
  const QPoint global = core_.display.View().mapToGlobal(viewPixels.toPoint());
  const std::optional<std::int16_t> x = ToInt16(global.x());
  const std::optional<std::int16_t> y = ToInt16(global.y());
  if (!x || !y)
    return;
  const PixelPoint press{*x, *y};

  core_.trajectories.resize(static_cast<std::size_t>(core_.picks.Count()));
  const std::vector<int> near = PressedMarkers(core_.trajectories, Starts(), *frame, press);
  if (near.empty())
    return;
  int point = near.front();
  if (near.size() > 1) {
    const std::vector<PixelValue> markers =
        MarkerPixels(core_.PointOneColour(), core_.picks.Added());
    std::vector<PointOption> options;
    for (const int k : near)
      options.push_back(
          {k, PointName(k), tracking::PointOverlayColour(k, markers[static_cast<std::size_t>(k)])});
    const std::optional<int> chosen = core_.dialogs.ChoosePoint(options, {global.x(), global.y()});
    if (!chosen || *chosen < 0 || *chosen >= core_.picks.Count())
      return;
    point = *chosen;
  }
  if (!tracking::HasRoomFor(core_.trajectories[static_cast<std::size_t>(point)], *frame)) {
    core_.dialogs.Message(tracking::FullCorrectionMessage(), MessageIcon::Warning);
    return;
  }
  history_.Record(tracking::Correct(core_.trajectories, point, *frame, press));
  ShowTrajectories();
}

void PointsWiring::FramesReplaced() {
  SetCorrecting(false);
  history_.Forget();
  for (Trajectory& trajectory : core_.trajectories)
    trajectory.clear();
}

void PointsWiring::UndoCorrection() {
  if (Refused())
    return;
  if (history_.UndoLast(core_.trajectories))
    ShowTrajectories();
}

void PointsWiring::RewriteWorkbook(const std::function<void()>& writeWorkbook) {
  if (Refused())
    return;
  // The workbook's picture carries the trajectories alone, as an analysis leaves them.
  Draw(false);
  writeWorkbook();
  if (correcting_)
    ShowTrajectories();
}

void PointsWiring::ShowTrajectories() {
  Draw(correcting_);
}

void PointsWiring::Draw(bool ringShownFrame) {
  core_.trajectories.resize(static_cast<std::size_t>(core_.picks.Count()));
  core_.display.ShowTrajectories(core_.trajectories,
                                 MarkerPixels(core_.PointOneColour(), core_.picks.Added()),
                                 ringShownFrame ? core_.display.ShownFrame() : std::nullopt);
}

}  // namespace mobirel
