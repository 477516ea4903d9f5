#pragma once

#include <QByteArray>
#include <string>
#include <vector>

#include "cli/OutputChoice.h"
#include "core/Measurement.h"
#include "core/MemoryScreen.h"
#include "core/Screen.h"

namespace mobirel::cli {

// What the program's window shows once an analysis ends, made from the batch analysis's
// screen: the picture it holds (the last analysed frame, with its marks) with each
// marker's trajectory drawn over it, point 1 first, marker k's in the colour
// tracking::PointOverlayColour gives it over its marker's colour `markers[k]` (for point
// 1, the one that stands out from it), as a PNG file's bytes. Positions are screen
// coordinates, taken to the picture's through the screen's origin. Empty when the
// screen holds no picture. `markers` has one colour per trajectory.
[[nodiscard]] QByteArray TrajectoryPng(const MemoryScreen& screen,
                                       const std::vector<Trajectory>& trajectories,
                                       const std::vector<PixelValue>& markers);

// Writes `png` whole to `path` (WriteWholeFile), replacing a file of that name in one step:
// a failure leaves the old file as it was and says why.
[[nodiscard]] OutputOutcome WritePictureFile(const QByteArray& png, const std::string& path);

}  // namespace mobirel::cli
