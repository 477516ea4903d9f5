#pragma once

// Decisions about a video's picture times.

#include <span>

namespace mobirel::video {

// Share of the median interval by which one interval between consecutive pictures may
// differ before the rate counts as variable.
inline constexpr double kVariableRateTolerance = 0.01;

// Whether the pictures at these times (seconds, in presentation order) come at a
// variable rate: some interval between consecutive times differs from the median
// interval by more than kVariableRateTolerance of it and by more than `tick`, the
// resolution the container stores times with (one unit of the stream's time base: a
// WebM file's milliseconds store 30 pictures a second as 33 and 34 ms, a steady rate).
// Fewer than three pictures have no variation to show; a median interval of zero or less
// counts as variable.
[[nodiscard]] bool IsVariableRate(std::span<const double> times, double tick = 0);

}  // namespace mobirel::video
