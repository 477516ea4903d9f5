/*
 * Loads frame images into the view and draws trajectories over them. Show records which frame the
 * view holds, and the drawing methods do nothing until a picture is there. Trajectories are stored
 * in screen coordinates, so each drawing first subtracts the view's current top-left corner on the
 * screen.
 */
#include "app/FrameDisplay.h"

#include <QImage>
#include <QPoint>
#include <QScrollBar>
#include <utility>

#include "app/TrajectoryPicture.h"
#include "core/Int16.h"
#include "tracking/TrajectoryOverlay.h"
#include "video/VideoImport.h"
#include "widgets/FrameView.h"

namespace mobirel {

FrameDisplay::FrameDisplay(FrameView& view, QScrollBar& scroll, QString imagesFolder)
    : view_(view), scroll_(scroll), folder_(std::move(imagesFolder)) {}

QString FrameDisplay::PathOf(int n) const {
  return video::FrameImagePath(folder_, n);
}

bool FrameDisplay::Show(int n) {
  QImage picture;
  // A missing or unreadable image leaves the window showing its background.
  if (!picture.load(PathOf(n), "BMP")) {
    view_.SetPicture(QImage());
    // Cleared together with the picture, so ShownFrame() can't go on naming the frame shown before
    // the failed load.
    shownFrame_.reset();
    return false;
  }
  view_.SetPicture(std::move(picture));
  shownFrame_ = n;
  return true;
}

bool FrameDisplay::ShowCurrent() {
  return Show(scroll_.value());
}

std::optional<FrameSize> FrameDisplay::Room() const {
  if (!view_.window()->isVisible())
    return std::nullopt;
  return FrameSize{view_.width(), view_.height()};
}

void FrameDisplay::ShowTrajectory(const Trajectory& trajectory, PixelValue marker) {
  if (!view_.HasPicture())
    return;
  // With the view's corner at (500, 300) on the screen, a position of (530, 340) is drawn at (30,
  // 40) in the picture.
  const QPoint origin = view_.mapToGlobal(QPoint(0, 0));
  view_.SetOverlay(WithTrajectory(view_.Picture(),
                                  tracking::PicturePositions(trajectory, origin.x(), origin.y()),
                                  tracking::OverlayColour(marker)));
}

void FrameDisplay::ShowTrajectories(const std::vector<Trajectory>& trajectories,
                                    const std::vector<PixelValue>& markers,
                                    std::optional<int> ringed) {
  if (!view_.HasPicture())
    return;
  const QPoint origin = view_.mapToGlobal(QPoint(0, 0));
  std::vector<std::vector<tracking::PicturePoint>> positions;
  std::vector<PixelValue> colours;
  std::vector<ShownPosition> rings;
  // Stops at the shorter list, so a trajectory without a marker colour is not drawn.
  for (std::size_t k = 0; k < trajectories.size() && k < markers.size(); ++k) {
    positions.push_back(tracking::PicturePositions(trajectories[k], origin.x(), origin.y()));
    colours.push_back(tracking::PointOverlayColour(static_cast<int>(k), markers[k]));
    if (!ringed)
      continue;
    // A marker with no row on the ringed frame gets no circle.
    for (const TrackedPoint& row : trajectories[k]) {
      if (row.frame == *ringed)
        rings.push_back(
            {QPoint(row.position.x - origin.x(), row.position.y - origin.y()), colours.back()});
    }
  }
  // The rings go on after the trajectories, so a line can't cover them.
  QImage drawn = WithTrajectories(view_.Picture(), positions, colours);
  RingPositions(drawn, rings);
  view_.SetOverlay(std::move(drawn));
}

PixelPoint FrameDisplay::ShownOrigin() const {
  const QPoint origin = view_.mapToGlobal(QPoint(0, 0));
  // The two sides are converted separately: one that ToInt16 can't give becomes 0 while the other
  // keeps its value.
  return {ToInt16(origin.x()).value_or(0), ToInt16(origin.y()).value_or(0)};
}

}  // namespace mobirel
