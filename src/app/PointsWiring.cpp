/*
 * Manages the trajectories of all followed markers between analyses: adding and removing markers,
 * correcting a position by a press, undoing it, and redrawing. The trajectories are shared with
 * the window, and one index serves trajectories, starts and colours alike: 0 is point 1, and the
 * added markers follow in order. The list is therefore resized to the picks' count before it is
 * corrected or drawn. Commands that would change markers or trajectories return early while an
 * analysis runs, since it works on the same data.
 */
#include "app/PointsWiring.h"

#include <QAction>
#include <QPoint>
#include <QScrollBar>
#include <optional>

#include "app/AnalyseWiring.h"
#include "app/FrameDisplay.h"
#include "app/MarkerColours.h"
#include "app/PickingWiring.h"
#include "app/PointMasses.h"
#include "core/Dialogs.h"
#include "core/Int16.h"
#include "picking/FormPress.h"
#include "picking/MarkerPicks.h"
#include "tracking/AnalysisMessages.h"
#include "tracking/HandCorrection.h"
#include "tracking/TrajectoryOverlay.h"
#include "widgets/FrameView.h"

namespace mobirel {

PointsWiring::PointsWiring(picking::PointCapture& capture, picking::MarkerPicks& picks,
                           std::vector<Trajectory>& trajectories, FrameDisplay& display,
                           Dialogs& dialogs, PickingWiring& picking, AnalyseWiring& analyse,
                           const PointsCommands& commands)
    : capture_(capture),
      picks_(picks),
      trajectories_(trajectories),
      display_(display),
      dialogs_(dialogs),
      picking_(picking),
      analyse_(analyse),
      commands_(commands) {}

bool PointsWiring::Refused() const {
  // The analysis reads the markers and writes the trajectories at its end.
  return analyse_.Running();
}

std::vector<PixelPoint> PointsWiring::Starts() const {
  std::vector<PixelPoint> starts{capture_.start};
  for (const picking::AddedMarker& marker : picks_.Added())
    starts.push_back(marker.start);
  return starts;
}

void PointsWiring::AddPoint() {
  if (Refused())
    return;
  SetCorrecting(false);
  picking_.AddPoint();
}

void PointsWiring::RemoveAddedPoints() {
  if (Refused())
    return;
  picks_.RemoveAdded();
  // Undo works on this same list, so the corrections of the dropped points must go with their
  // trajectories.
  trajectories_.resize(1);
  history_.ForgetFrom(1);
  if (!display_.View().Overlay().isNull())
    ShowTrajectories();
}

void PointsWiring::SetCorrecting(bool on) {
  // Turned into "off" instead of returning, so that the code below also unchecks a menu action the
  // user has just checked.
  if (on && Refused())
    on = false;
  const bool was = correcting_;
  correcting_ = on;
  // The mode is stored before this call, so a slot run by setChecked already sees the new value.
  if (commands_.correctPoint != nullptr && commands_.correctPoint->isChecked() != on)
    commands_.correctPoint->setChecked(on);
  // A cross over the frame says that a press puts a point there.
  if (on)
    display_.View().setCursor(Qt::CrossCursor);
  else
    display_.View().unsetCursor();
  if (!on) {
    // The rings of the shown frame go with the mode; the trajectories stay.
    if (was && !display_.View().Overlay().isNull())
      Draw(false);
    return;
  }
  // The next press is a correction, not a pick.
  capture_.armed = false;
  picks_.Disarm();
  // An analysis leaves its last frame shown while the title names the scroll bar's: a
  // correction goes to the frame the title names, so that one is shown.
  if (display_.ShownFrame() != display_.ScrollBar().value())
    (void)display_.ShowCurrent();
  ShowTrajectories();
}

void PointsWiring::OnPress(QPointF viewPixels) {
  if (!correcting_ || Refused())
    return;
  const std::optional<int> shown = display_.ShownFrame();
  // Frame numbers are kept in 16 bits: with no frame shown, or one numbered above 32767, the press
  // is ignored.
  const std::optional<std::int16_t> frame = shown ? ToInt16(*shown) : std::nullopt;
  if (!frame)
    return;
  // Markers are compared in screen coordinates: with the view's corner at (200, 100), a press at
  // (30, 40) becomes (230, 140).
  const QPoint global = display_.View().mapToGlobal(viewPixels.toPoint());
  const std::optional<std::int16_t> x = ToInt16(global.x());
  const std::optional<std::int16_t> y = ToInt16(global.y());
  if (!x || !y)
    return;
  const PixelPoint press{*x, *y};

  trajectories_.resize(static_cast<std::size_t>(picks_.Count()));
  const std::vector<int> near = PressedMarkers(trajectories_, Starts(), *frame, press);
  if (near.empty())
    return;
  int point = near.front();
  if (near.size() > 1) {
    const std::vector<PixelValue> markers = MarkerPixels(analyse_.Reference(), picks_.Added());
    std::vector<PointOption> options;
    for (const int k : near)
      options.push_back(
          {k, PointName(k), tracking::PointOverlayColour(k, markers[static_cast<std::size_t>(k)])});
    // The answer is a point's index, not its place in the list: with points 0 and 2 offered,
    // choosing the second gives 2. No answer, or an index out of range, changes nothing.
    const std::optional<int> chosen = dialogs_.ChoosePoint(options, {global.x(), global.y()});
    if (!chosen || *chosen < 0 || *chosen >= picks_.Count())
      return;
    point = *chosen;
  }
  // Checked before the correction, so a full trajectory is left untouched and the history gets no
  // entry to undo.
  if (!tracking::HasRoomFor(trajectories_[static_cast<std::size_t>(point)], *frame)) {
    dialogs_.Message(tracking::FullCorrectionMessage(), MessageIcon::Warning);
    return;
  }
  history_.Record(tracking::Correct(trajectories_, point, *frame, press));
  ShowTrajectories();
}

void PointsWiring::FramesReplaced() {
  SetCorrecting(false);
  history_.Forget();
  // Each trajectory is emptied but the list keeps its length, because the markers themselves stay.
  for (Trajectory& trajectory : trajectories_)
    trajectory.clear();
}

void PointsWiring::UndoCorrection() {
  if (Refused())
    return;
  if (history_.UndoLast(trajectories_))
    ShowTrajectories();
}

void PointsWiring::RewriteWorkbook() {
  if (Refused())
    return;
  // The workbook's picture carries the trajectories alone, as an analysis leaves them.
  Draw(false);
  analyse_.WriteWorkbook();
  // The drawing above left out the rings; they come back only if the correction mode is still on.
  if (correcting_)
    ShowTrajectories();
}

void PointsWiring::ShowTrajectories() {
  Draw(correcting_);
}

void PointsWiring::Draw(bool ringShownFrame) {
  // A marker added since the last analysis has no trajectory yet and gets an empty one here, so
  // that the list matches the colours passed below.
  trajectories_.resize(static_cast<std::size_t>(picks_.Count()));
  display_.ShowTrajectories(trajectories_, MarkerPixels(analyse_.Reference(), picks_.Added()),
                            ringShownFrame ? display_.ShownFrame() : std::nullopt);
}

}  // namespace mobirel
