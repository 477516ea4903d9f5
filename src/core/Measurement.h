#pragma once

// The values a measurement passes from layer to layer: the import's frame timing, the
// scale points the user pressed, the points the tracker followed, and the whole of it
// as the export reads it.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/Points.h"
#include "core/ReferenceFrame.h"

namespace mobirel {

// The most positions one analysis keeps; the next find ends it.
inline constexpr int kMaxPoints = 20000;

// The most markers one analysis follows: point 1, set by "Choix point", and up to three
// added ones.
inline constexpr int kMaxMarkers = 4;

// One position found by the tracker, in screen pixels, with the frame it was found in.
// A doubtful position is one whose size or place was out of line with the motion before
// it: kept, but shown and written as such. A corrected one was put there by the user's
// hand (in the window or by the batch tool's corrections file), never doubtful.
//
// `position` is the whole pixel the search goes on from and the overlay marks; `centre` is
// the marker's measured centre rounded to the hundredth of a pixel, which the results are
// computed from. A position known to the whole pixel only (put there by hand) has no
// `centre`: CentreOf gives `position` for it.
struct TrackedPoint {
  PixelPoint position;
  std::int16_t frame = 0;
  bool doubtful = false;
  bool corrected = false;
  std::optional<FinePoint> centre{};
  friend bool operator==(const TrackedPoint&, const TrackedPoint&) = default;
};

// Where the results put a tracked point: its measured centre, else its whole pixel.
[[nodiscard]] inline FinePoint CentreOf(const TrackedPoint& point) {
  if (point.centre)
    return *point.centre;
  return {static_cast<double>(point.position.x), static_cast<double>(point.position.y)};
}

// The positions of one analysis in the order of their frames; at most kMaxPoints.
using Trajectory = std::vector<TrackedPoint>;

// How the times of a video's positions are known. AVI files give a rate, and times count
// frames at it; the other containers (MP4, MOV, Matroska, WebM) keep each picture's own
// presentation time.
struct FrameTiming {
  // Frames per second: the stream header's rate for AVI, the stream's average rate else.
  double frameRate = 0.0;
  // True when an AVI file gave no usable rate and frameRate was forced to the fallback.
  bool frameRateForced = false;
  // Seconds of each position (index = position) from the video's start, for videos with
  // their own times; empty for AVI.
  std::vector<double> positionTimes;
  // Some interval between positionTimes differs by more than 1 % from their median.
  bool variableRate = false;
  // The capture rate the user gave for a slow-motion clip: every time is multiplied by
  // frameRate / captureRate. Empty: the file's own rate stands.
  std::optional<double> captureRate;
  // The milliseconds the camera's sensor takes to read the stored picture's rows, top to
  // bottom, as the user gave it: each position is then seen later by its row's share of
  // it (export/ReadoutTimes.h). Empty: every position has its picture's time.
  std::optional<double> readout{};
  friend bool operator==(const FrameTiming&, const FrameTiming&) = default;
};

// Frames first to last, both included; empty when last < first.
struct FrameRange {
  int first = 0;
  int last = -1;
  friend bool operator==(const FrameRange&, const FrameRange&) = default;
};

// A frame size in pixels.
struct FrameSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const FrameSize&, const FrameSize&) = default;
};

// How the shown picture was made from the stored one: the stored picture turned clockwise
// by `rotation` degrees (0, 90, 180 or 270), then, when mirrored, flipped left-right,
// then scaled to `shown` (the upright size itself when it was not reduced). StoredRow
// (core/ShownPicture.h) finds a shown position's row on the sensor.
struct ShownPicture {
  FrameSize stored;
  int rotation = 0;
  bool mirrored = false;
  FrameSize shown;
  friend bool operator==(const ShownPicture&, const ShownPicture&) = default;
};

// The scale points P1 and P2 as pressed, in screen pixels; both at the origin until set.
struct ScalePoints {
  PixelPoint p1;
  PixelPoint p2;
  friend bool operator==(const ScalePoints&, const ScalePoints&) = default;
};

// One marker the measurement followed, with everything the results give of it alone.
struct MeasuredPoint {
  // Its positions.
  Trajectory trajectory;
  // Its mass in kilograms; a point without a finite mass above 0 (the default) has no
  // energies.
  double mass = 0.0;
  friend bool operator==(const MeasuredPoint&, const MeasuredPoint&) = default;
};

// Everything the export reads of one measurement.
struct Measurement {
  // The markers followed, point 1 first: one to kMaxMarkers of them, never none (a new
  // measurement holds point 1 without a position). With one, the results are exactly
  // those of point 1 alone.
  std::vector<MeasuredPoint> points = std::vector<MeasuredPoint>(1);
  FrameTiming timing;
  ScalePoints scale;
  // The size the frames were reduced to so that they fit the window; empty when they
  // were imported at their own size.
  std::optional<FrameSize> reducedTo;
  // The picture the positions were measured on, and where its top-left pixel lies in the
  // positions' coordinates (the window's are the screen's): what a readout needs to find
  // each position's row on the sensor. Empty when unknown: no time is corrected.
  std::optional<ShownPicture> shown{};
  PixelPoint shownOrigin{};
  // The frame the times count from, when it is not the trajectory's first: with several
  // markers, the first frame where any of them was found, so that every point's times
  // agree. Empty: the first entry's frame.
  std::optional<std::int16_t> timeOrigin{};
  // The frame of reference the metre columns, velocities, accelerations and model are
  // given in; the default is the screen's, the numbers the results have always held.
  ReferenceFrame frame{};
  // The frames the analysis went through: a point without a row on some of them was not
  // found there, and the results say so. Empty when unknown (nothing is said).
  std::optional<FrameRange> analysed{};
  // The first frame the video could not give (a file cut short): the analysis ended before
  // it. Empty when the video was read to its end.
  std::optional<int> videoEndsAt{};
};

}  // namespace mobirel
