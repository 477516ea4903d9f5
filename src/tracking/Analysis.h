#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "tracking/FrameTracker.h"

namespace mobirel::tracking {

// What the analysis needs from the program around it.
struct AnalysisHooks {
  // Shows frame n where the screen reads it; false when its picture is missing or
  // unreadable (the frame is then not searched and counts as a frame without a find).
  std::function<bool(int n)> showFrame;
  EventPump pump;
  // Told when frame n is about to be analysed; may be empty.
  std::function<void(int n)> frameStarted;
  // The most positions kept; a find beyond them ends the analysis as full. At most
  // kMaxPoints; tests set fewer to reach the end without 20000 frames.
  std::size_t capacity = kMaxPoints;
  // Seconds of frame n, asked for frames already shown: the motion is judged on the
  // pictures' own times, so that a picture the camera dropped is no jump. Empty: the
  // frames are equal steps.
  std::function<double(int n)> frameTime{};
};

enum class AnalysisEnd {
  Completed,  // every frame of the range was analysed
  Stopped,    // the pump asked to stop
  Full,       // the trajectory was full at a find
};

// What an analysis of frames first..last came to for one marker, read from its rows on
// those frames: rows before them were kept from an earlier analysis and say nothing of
// this one.
enum class MarkerFinds {
  NotSearched,  // the range is empty (no video): nothing was searched
  Found,        // the search found it on some frame of the range
  OnlyByHand,   // the search found it nowhere; the user put it on some frames by hand
  Nothing,      // it has no row on any frame of the range
};

[[nodiscard]] MarkerFinds FindsOf(const Trajectory& trajectory, int first, int last);

// True when the marker has no row at all on frames first..last, a range of at least one
// frame: not one frame had its colour near the search centre, nor a hand position.
[[nodiscard]] bool FoundNothing(const Trajectory& trajectory, int first, int last);

// True when the search found none of the markers on any of frames first..last, a range
// of at least one frame: what the markers hold there the user put by hand, if anything.
// The window says so before it opens the workbook, so that the user checks the colours.
[[nodiscard]] bool SearchFoundNoMarker(const std::vector<Trajectory>& trajectories, int first,
                                       int last);

// The first marker (0 for point 1) with no row at all on frames first..last, a range of
// at least one frame: its column would be empty, so the batch tool writes no result.
// Empty when every marker has some row there, or the range is empty.
[[nodiscard]] std::optional<int> FirstMarkerWithNothing(const std::vector<Trajectory>& trajectories,
                                                        int first, int last);

}  // namespace mobirel::tracking
