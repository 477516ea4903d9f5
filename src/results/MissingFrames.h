#pragma once

// What an analysis did not find: the frames it went through where a point has no row.
// A point lost on some pictures is never lost silently: the window and the batch tool say
// where, and the point's sheet says how many.

#include <QString>
#include <optional>
#include <vector>

#include "core/Measurement.h"

namespace mobirel::results {

// The frames an analysis of first..last went through: all of them when it ran to its end
// (`endedAt` empty); before `endedAt` when it stopped or ran out of room there, since that
// frame may have been searched for some points only. Empty when last < first.
[[nodiscard]] FrameRange FramesGoneThrough(int first, int last, std::optional<int> endedAt);

// The frames of `analysed` on which `trajectory` has no row (found, kept or put there by
// hand), as runs of consecutive frames in increasing order; none for an empty range.
[[nodiscard]] std::vector<FrameRange> FramesWithout(const Trajectory& trajectory,
                                                    FrameRange analysed);

// How many frames the runs hold.
[[nodiscard]] int MissingFrameCount(const std::vector<FrameRange>& runs);

// Point `point`'s (0 for point 1) frames without a row among the analysed ones
// (Measurement::analysed); none when those are not known or the point is not followed.
[[nodiscard]] std::vector<FrameRange> PointFramesWithout(const Measurement& measurement, int point);

// "Le point 1 n'a pas été trouvé sur 89 images : 31 à 119." for point `point` (from 1):
// the count, then up to three runs, a run of one frame as its number, "…" after them when
// there are more; "sur 1 image : 31." for one. Empty when `runs` is empty.
[[nodiscard]] QString MissingFramesMessage(int point, const std::vector<FrameRange>& runs);

// One MissingFramesMessage per point of the measurement that misses analysed frames, in
// the points' order; none when every point has every analysed frame or the frames
// analysed are not known.
[[nodiscard]] std::vector<QString> MissingFramesMessages(const Measurement& measurement);

// The note "N images sans le point." ("1 image sans le point.").
[[nodiscard]] QString MissingFramesNoteText(int count);

// The note "La vidéo s'arrête à l'image N : le fichier est incomplet." for a video that could
// not give frame `frame` and those after it.
[[nodiscard]] QString VideoEndsNoteText(int frame);

}  // namespace mobirel::results
