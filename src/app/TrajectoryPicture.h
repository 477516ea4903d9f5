#pragma once

#include <QByteArray>
#include <QImage>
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

// `picture` as a PNG file's bytes (exporting::EncodePng); empty for a null picture.
[[nodiscard]] QByteArray PngOf(const QImage& picture);

}  // namespace mobirel
