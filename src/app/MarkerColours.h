#pragma once

#include <vector>

#include "core/ColourModel.h"
#include "core/Screen.h"
#include "picking/MarkerPicks.h"
#include "tracking/TrajectoryOverlay.h"

namespace mobirel {

// The colour of each marker the window follows, point 1's (`first`) then the added ones',
// as pixel values: what their trajectories are drawn over (FrameDisplay::ShowTrajectories).
[[nodiscard]] inline std::vector<PixelValue> MarkerPixels(
    const ReferenceColour& first, const std::vector<picking::AddedMarker>& added) {
  std::vector<PixelValue> pixels{tracking::ReferencePixel(first)};
  for (const picking::AddedMarker& marker : added)
    pixels.push_back(tracking::ReferencePixel(marker.colour));
  return pixels;
}

}  // namespace mobirel
