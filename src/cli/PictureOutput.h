#pragma once

#include <QByteArray>
#include <string>

#include "core/Measurement.h"
#include "core/MemoryScreen.h"
#include "core/Screen.h"

namespace mobirel::cli {

// What the program's window shows once an analysis ends, made from the batch analysis's
// screen: the picture it holds (the last analysed frame, with its marks) with the
// trajectory drawn over it in the colour that stands out from `marker`
// (tracking::OverlayColour), as a PNG file's bytes. Positions are screen coordinates, taken
// to the picture's through the screen's origin. Empty when the screen holds no picture.
[[nodiscard]] QByteArray TrajectoryPng(const MemoryScreen& screen, const Trajectory& trajectory,
                                       PixelValue marker);

// Writes `png` to `path`, replacing a file of that name in one step: a failure leaves no
// half file. False when it could not be written.
[[nodiscard]] bool WritePictureFile(const QByteArray& png, const std::string& path);

}  // namespace mobirel::cli
