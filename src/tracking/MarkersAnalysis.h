#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/ColourModel.h"
#include "core/Measurement.h"
#include "core/Points.h"
#include "core/Screen.h"
#include "tracking/Analysis.h"

namespace mobirel::tracking {

// A position the user put a marker at by hand, for one frame.
struct FramePosition {
  std::int16_t frame = 0;
  PixelPoint position;
  friend bool operator==(const FramePosition&, const FramePosition&) = default;
};

// One marker of an analysis of several, as the caller hands it in.
struct MarkerToFollow {
  // The live search centre: read at every radius, moved to every find; a press during
  // the analysis may move it too. Never null.
  PixelPoint* centre = nullptr;
  // The marker's colour, read live for every point examined. Never null.
  const ReferenceColour* reference = nullptr;
  // Rows from before the analysed range, kept as they are at the start of the result.
  Trajectory kept;
  // Hand positions within the range, in frame order: on such a frame the marker is not
  // searched for; the row is the hand position, marked corrected, the search centre moves
  // there and the motion learnt so far is forgotten, so the frames after it follow from
  // the corrected position.
  std::vector<FramePosition> corrections;
};

struct MarkersOutcome {
  AnalysisEnd end = AnalysisEnd::Completed;
  // The frame being analysed when the analysis stopped or ran out of room.
  int lastFrame = -1;
  // One trajectory per marker, in the order given: its kept rows, then what this run
  // found, however the analysis ended.
  std::vector<Trajectory> trajectories;
};

// The analysis, for one marker or several: follows every marker through frames first to
// last (none when first > last) in one pass. Each frame is shown once, then every marker
// is searched for in turn, each from its own centre with its own colour, window and
// motion (AnalyseFrame), from its kept rows. The range is fixed by the caller before the
// start; nothing during the run changes it. What one marker's measure paints does not
// reach the others' reads: with several markers the marks of a frame are held until all
// were measured, then painted, each marker's in its own colour (PointMarkColour); one
// marker measures on the screen itself, frame by frame. The analysis is full when any
// marker's trajectory reaches the capacity at a find.
[[nodiscard]] MarkersOutcome RunMarkersAnalysis(Screen& screen, std::span<MarkerToFollow> markers,
                                                std::int16_t first, std::int16_t last,
                                                const AnalysisHooks& hooks);

}  // namespace mobirel::tracking
