#pragma once

// Free falls filmed by a sensor that reads its rows one after the other, made at test
// time by make-readout-clip, with what was drawn: each picture's time, the disc's true
// centre, the stored row under it and the instant that row was read.

#include <QString>
#include <optional>
#include <vector>

#include "core/Measurement.h"

namespace mobirel::testing {

struct ReadoutPicture {
  double time = 0;
  // The disc's true centre in the upright picture, pixel (i, j) covering [i, i+1) x
  // [j, j+1), as DiscCentre counts.
  double x = 0;
  double y = 0;
  // The stored row under it, rows' centres at whole numbers, and when it was read.
  double row = 0;
  double seen = 0;
};

struct ReadoutClip {
  QString path;
  double readoutMs = 0;
  FrameSize stored;
  // Clockwise degrees the display matrix turns the stored picture upright.
  int rotation = 0;
  FrameSize upright;
  double pixelsPerMetre = 0;
  double g = 0;
  std::vector<ReadoutPicture> pictures;
};

// Writes the clip of that kind and readout (see tests/support/make-readout-clip) into
// folder; nullopt, with the complaint printed on stderr, when it cannot be made or read.
[[nodiscard]] std::optional<ReadoutClip> MakeReadoutClip(const QString& folder, const QString& kind,
                                                         double readoutMs);

}  // namespace mobirel::testing
