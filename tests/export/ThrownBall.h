#pragma once

#include <QLocale>
#include <cmath>
#include <cstdint>

#include "core/Measurement.h"
#include "results/Kinematics.h"

namespace mobirel::exporting {

// A ball thrown at 25 frames/s, 3 pixels per centimetre, followed for `frames` frames, as
// the workbook has it: velocities and accelerations where the sheet has them.
inline results::Kinematics ThrownBall(int frames) {
  Measurement measurement;
  measurement.timing.frameRate = 25.0;
  measurement.scale = {{0, 0}, {300, 0}};
  for (int frame = 0; frame < frames; ++frame) {
    const double t = frame / 25.0;
    measurement.points[0].trajectory.push_back(
        {{static_cast<std::int16_t>(100 + 7 * frame),
          static_cast<std::int16_t>(std::lround(600 - 400 * t + 490 * t * t))},
         static_cast<std::int16_t>(frame)});
  }
  return results::ComputeKinematics(measurement, {"1", 1.0, QLocale::c()});
}

}  // namespace mobirel::exporting
