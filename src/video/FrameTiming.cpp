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

}  // namespace mobirel::video
