#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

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

struct AnalysisOutcome {
  AnalysisEnd end = AnalysisEnd::Completed;
  // The frame being analysed when the analysis stopped or ran out of room.
  int lastFrame = -1;
  // The positions found, however the analysis ended.
  Trajectory trajectory;
};

// Follows the reference colour through frames first to last (none when first > last):
// shows and analyses each frame in turn, from an empty trajectory. `centre` is the search
// centre: read at every radius, moved to every find; events the pump delivers may move it
// too (a press on the frame). The range is fixed by the caller before the start; nothing
// during the run changes it.
[[nodiscard]] AnalysisOutcome RunAnalysis(Screen& screen, PixelPoint& centre,
                                          const ReferenceColour& reference, std::int16_t first,
                                          std::int16_t last, const AnalysisHooks& hooks);

// True when an analysis of frames first..last, a range of at least one frame, left an
// empty trajectory: not one frame had the colour near the search centre. An empty range
// (no video) searched nothing and is not such a case.
[[nodiscard]] bool FoundNothing(const Trajectory& trajectory, int first, int last);

}  // namespace mobirel::tracking
