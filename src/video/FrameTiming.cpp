/*
 * Turns a video's description and picture times into its frame timing. Without times of its own, a
 * video just passes on its described rate. Otherwise an average rate is chosen, the spacing is
 * tested against its median, and the times are stored.
 */
#include "video/FrameTiming.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace mobirel::video {

bool IsVariableRate(std::span<const double> times, double tick) {
  if (times.size() < 3)
    return false;
  std::vector<double> intervals;
  intervals.reserve(times.size() - 1);
  for (std::size_t k = 1; k < times.size(); ++k)
    intervals.push_back(times[k] - times[k - 1]);
  std::vector<double> sorted = intervals;
  const auto middle = sorted.begin() + std::ptrdiff_t(sorted.size() / 2);
  std::nth_element(sorted.begin(), middle, sorted.end());
  double median = *middle;
  // With an even count, nth_element leaves the upper middle value here and nothing larger before
  // it, so the largest of those is the lower middle: 33, 33, 34, 34 gives 33.5.
  if (sorted.size() % 2 == 0)
    median = (median + *std::max_element(sorted.begin(), middle)) / 2;
  if (!(median > 0))
    return true;
  // A difference of one tick, computed from seconds, may come out a hair above it.
  const double allowed = std::max(kVariableRateTolerance * median, tick * (1 + 1e-6));
  return std::any_of(intervals.begin(), intervals.end(), [median, allowed](double interval) {
    return std::abs(interval - median) > allowed;
  });
}

namespace {

// The stream's average rate; without one, the rate its first and last times give.
double AverageRate(const VideoDescription& description, const std::vector<double>& times) {
  if (description.frameRate > 0)
    return description.frameRate;
  // n times span n - 1 intervals: 31 times from 0 to 1 s give 30.
  if (times.size() >= 2 && times.back() > times.front())
    return double(times.size() - 1) / (times.back() - times.front());
  return kFallbackFrameRate;
}

}  // namespace

FrameTiming TimingOf(const VideoDescription& description, std::vector<double> times,
                     std::optional<double> captureRate) {
  FrameTiming timing;
  timing.captureRate = captureRate;
  if (!description.ownTimes) {
    timing.frameRate = description.frameRate;
    timing.frameRateForced = description.rateForced;
    return timing;
  }
  timing.frameRate = AverageRate(description, times);
  // Must come before the move below, which empties the times.
  timing.variableRate = IsVariableRate(times, description.timestampTick);
  timing.positionTimes = std::move(times);
  return timing;
}

}  // namespace mobirel::video
