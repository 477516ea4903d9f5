/*
 * Sorts what a marker's rows show on a frame range into four cases; the other questions, for one
 * marker or several, are answered through FindsOf.
 */
#include "tracking/Analysis.h"

#include <algorithm>
#include <cstddef>

namespace mobirel::tracking {

MarkerFinds FindsOf(const Trajectory& trajectory, int first, int last) {
  if (first > last)
    return MarkerFinds::NotSearched;
  bool byHand = false;
  for (const TrackedPoint& point : trajectory) {
    if (point.frame < first || point.frame > last)
      continue;
    if (!point.corrected)
      return MarkerFinds::Found;
    // No return yet: a later row in the range may still come from the search, which outranks hand
    // positions.
    byHand = true;
  }
  return byHand ? MarkerFinds::OnlyByHand : MarkerFinds::Nothing;
}

bool FoundNothing(const Trajectory& trajectory, int first, int last) {
  return FindsOf(trajectory, first, last) == MarkerFinds::Nothing;
}

bool SearchFoundNoMarker(const std::vector<Trajectory>& trajectories, int first, int last) {
  // Needed because an empty range yields NotSearched, which none_of below would count as not found
  // and so return true.
  if (first > last)
    return false;
  return std::none_of(trajectories.begin(), trajectories.end(), [&](const Trajectory& t) {
    return FindsOf(t, first, last) == MarkerFinds::Found;
  });
}

std::optional<int> FirstMarkerWithNothing(const std::vector<Trajectory>& trajectories, int first,
                                          int last) {
  for (std::size_t k = 0; k < trajectories.size(); ++k)
    if (FoundNothing(trajectories[k], first, last))
      return static_cast<int>(k);
  return std::nullopt;
}

}  // namespace mobirel::tracking
