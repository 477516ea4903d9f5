#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <vector>

#include "core/Screen.h"
#include "tracking/TrajectoryOverlay.h"

namespace mobirel {

// A copy of `picture` with the trajectory through `positions` (picture coordinates)
// drawn over it in `colour`, doubtful positions' crosses in another
// (tracking::TrajectoryDrawing); null for a null picture.
[[nodiscard]] QImage WithTrajectory(const QImage& picture,
                                    const std::vector<tracking::PicturePoint>& positions,
                                    PixelValue colour);

// The same with several trajectories, each in its own colour (one entry of `colours` per
// entry of `positions`), drawn in order over one copy.
[[nodiscard]] QImage WithTrajectories(
    const QImage& picture, const std::vector<std::vector<tracking::PicturePoint>>& positions,
    const std::vector<PixelValue>& colours);

// A marker's position on the shown frame and the colour of its trajectory.
struct ShownPosition {
  QPoint at;
  PixelValue colour = 0;
};

// Draws a circle of kRingRadius pixels around each position, in its colour.
inline constexpr int kRingRadius = 8;
void RingPositions(QImage& picture, const std::vector<ShownPosition>& positions);

// `picture` as a PNG file's bytes (exporting::EncodePng); empty for a null picture.
[[nodiscard]] QByteArray PngOf(const QImage& picture);

}  // namespace mobirel
