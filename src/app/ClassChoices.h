#pragma once

#include <vector>

#include "picking/FrameChoice.h"

namespace mobirel {

// What the "Repère" menu leaves for the results: the frame of reference (in screen pixels,
// as the positions) with what the next press sets of it, and each point's mass in
// kilograms (index = point; 0 or missing: none).
struct ClassChoices {
  picking::FrameChoice frame;
  std::vector<double> masses;
};

}  // namespace mobirel
