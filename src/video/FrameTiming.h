#pragma once

// Decisions about a video's picture times.

#include <span>

namespace mobirel::video {

// Share of the median interval by which one interval between consecutive pictures may
// differ before the rate counts as variable.
inline constexpr double kVariableRateTolerance = 0.01;

// Whether the pictures at these times (seconds, in presentation order) come at a
// variable rate: some interval between consecutive times differs from the median
// interval by more than kVariableRateTolerance of it. Fewer than three pictures have no
// variation to show; times that do not increase count as variable.
[[nodiscard]] bool IsVariableRate(std::span<const double> times);

}  // namespace mobirel::video
