#pragma once

#include <QPointF>
#include <functional>
#include <vector>

#include "app/HandCorrections.h"
#include "core/Measurement.h"

namespace mobirel {

class WindowCore;

// Runs the "Points" menu: markers added to point 1 and removed, the hand correction of a
// marker's position on the shown frame, its undoing, and the workbook written again from
// the trajectories as they stand. Every command is refused while an analysis runs (the
// menu is shown disabled then). The guard has already passed when AddPoint, SetCorrecting
// and RewriteWorkbook are called. The markers and their trajectories are the core's.
class PointsWiring {
 public:
  explicit PointsWiring(WindowCore& core);
  PointsWiring(const PointsWiring&) = delete;
  PointsWiring& operator=(const PointsWiring&) = delete;

  // What "Ajouter un point" asks of the "Points" menu: refused while an analysis runs;
  // otherwise the correction mode is left and true says that the picker may take the new
  // point (PickingWiring::AddPoint).
  bool AddPoint();
  // "Retirer les points ajoutés": point 1 alone is left, with its trajectory and its
  // corrections; the others' are gone.
  void RemoveAddedPoints();
  // "Corriger un point" on or off (Échap puts it off). While it is on, a press on the
  // frame that no pick took corrects a marker (OnPress); putting it on disarms the picks.
  void SetCorrecting(bool on);
  [[nodiscard]] bool Correcting() const { return correcting_; }
  // Picking a point leaves the correction mode.
  void PickingStarted() { SetCorrecting(false); }
  // A press at `viewPixels` of the frame view that no pick took. While correcting, the
  // marker it means (the nearest; the user chooses, through the dialogs, when several
  // are close: tracking::kCloseMarkers) is put at the press on the frame the view shows,
  // and the trajectories are drawn again at once.
  void OnPress(QPointF viewPixels);
  // Ctrl+Z: the last correction undone, the trajectories drawn again.
  void UndoCorrection();
  // "Refaire le classeur": the trajectories drawn over the frame shown, then the workbook
  // written from them and opened by `writeWorkbook` (AnalyseWiring::WriteWorkbook).
  void RewriteWorkbook(const std::function<void()>& writeWorkbook);
  // An analysis has run: it made the trajectories again from the corrections, which are
  // therefore no longer undone one by one.
  void AnalysisDone() { history_.Forget(); }
  // "Choix Avi" has run: the trajectories and their corrections belong to the frames that
  // were there before, and the next analysis must not keep any of them. The markers'
  // colours and starts stay, as point 1's always did.
  void FramesReplaced();
  // Lays every marker's trajectory over the frame shown, each in its own colour; while
  // correcting, each marker's position on that frame is circled too.
  void ShowTrajectories();

  [[nodiscard]] const CorrectionHistory& History() const { return history_; }

 private:
  [[nodiscard]] bool Refused() const;
  [[nodiscard]] std::vector<PixelPoint> Starts() const;
  void Draw(bool ringShownFrame);

  WindowCore& core_;
  CorrectionHistory history_;
  bool correcting_ = false;
};

}  // namespace mobirel
