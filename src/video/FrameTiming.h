#pragma once

// Decisions about a video's picture times.

#include <optional>
#include <span>
#include <vector>

#include "core/Measurement.h"
#include "video/PictureSequence.h"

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

// The one timing rule of a read video, for the import, the batch tool and --info: `times`
// are the seconds of the positions read (index = position counted from the first).
// AVI: the header's rate with its fallback, the times left out (they are the positions
// at that rate). The others: every time kept, the stream's average rate, else the rate
// the first and last times give, else kFallbackFrameRate; variable when IsVariableRate
// says so at the stream's tick. `captureRate` as the user gave it.
[[nodiscard]] FrameTiming TimingOf(const VideoDescription& description, std::vector<double> times,
                                   std::optional<double> captureRate);

}  // namespace mobirel::video
