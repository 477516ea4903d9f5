#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "core/ColourModel.h"
#include "core/Measurement.h"
#include "core/Points.h"
#include "core/Screen.h"

namespace mobirel::tracking {

// The ring search examines radii 0 to kMaxSearchRadius around the search centre.
inline constexpr int kMaxSearchRadius = 100;
// The window around the first find spans this many pixels on each side.
inline constexpr int kCentroidHalfWidth = 20;
inline constexpr int kWindowSide = 2 * kCentroidHalfWidth + 1;
inline constexpr int kWindowPoints = kWindowSide * kWindowSide;
// Red 255, green 5, blue 0: painted on every matching pixel of the window.
inline constexpr PixelValue kMarkColour = 0x000005FFu;

// Points examined at radius r (8r + 6), and by a whole search without a find.
[[nodiscard]] constexpr int RingPoints(int radius) {
  return 8 * radius + 6;
}
inline constexpr int kRingSearchPoints =
    8 * (kMaxSearchRadius * (kMaxSearchRadius + 1) / 2) + 6 * (kMaxSearchRadius + 1);
static_assert(kRingSearchPoints == 41006);

// Delivers the pending window events between two steps of the analysis, so that the
// windows stay live. Returns false when the analysis must stop at once (the user
// cancelled it or the program is ending).
using EventPump = std::function<bool()>;

// A screen position as the search walks it: 32 bits, since the rings reach beyond the
// 16-bit range of the search centre near its limits.
struct ScreenPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

enum class SearchEnd { Found, NotFound, Stopped };

struct SearchOutcome {
  SearchEnd end = SearchEnd::NotFound;
  ScreenPoint find;
};

// True when a pixel value read from the screen has the reference colour of this moment.
// A point that lies on no picture never matches, whatever the reference.
[[nodiscard]] inline bool MatchesAt(PixelValue value, const ReferenceColour& reference) {
  return value != kUnreadablePixel && MatchesReference(SplitChannels(value), reference);
}

// True when the pixel at (x, y) has the reference colour of this moment.
[[nodiscard]] inline bool Examine(Screen& screen, ScreenContext dc, std::int32_t x, std::int32_t y,
                                  const ReferenceColour& reference) {
  return MatchesAt(screen.ReadPixel(dc, x, y), reference);
}

// Looks for the first pixel of the reference colour in square rings around the search
// centre, radius 0 to kMaxSearchRadius, four passes per radius: a column down,
// a row right, a column up, a row left, each starting from where the previous pass left
// the scan point (so the rings are offset and some points are never looked at). The
// centre is re-read at the start of every radius, and `reference` for every point, since
// events delivered between radii may change them (a press on the frame moves the
// centre). Events are pumped after every radius without a find.
[[nodiscard]] SearchOutcome RingSearch(Screen& screen, ScreenContext dc, const PixelPoint& centre,
                                       const ReferenceColour& reference, const EventPump& pump);

// What one frame's measure around a find gives: the centre of the marker's pixels
// (unrounded and rounded halves to even) and how many pixels it covers.
struct MarkerMeasure {
  double x = 0.0;
  double y = 0.0;
  PixelPoint position;
  int size = 0;
};

// Where the motion puts the marker and how many pixels it covers, for the measure.
struct ExpectedMarker {
  double x = 0.0;
  double y = 0.0;
  double size = 0.0;
};

// Measures the marker around `find`. The 41 x 41 window centred on the find is scanned
// row by row, every match painted in kMarkColour, events pumped after every pixel. The
// marker's pixels are the matches of the window and, around them, the pixels of the
// marker's colour under its light and shade (SilhouetteColour) connected to them. While
// the part connected to the find touches the window's border the window grows, by
// kWindowGrowth pixels on each side up to the search radius (events pumped after every
// row it adds), and the marker is then that connected part alone: a look-alike elsewhere
// in the larger window is not counted. When the shade outnumbers the matches (a lit ball,
// whose matches are a band on one side) the marker is its whole silhouette, each row
// filled from its first pixel to its last (the highlight leaves a hole); otherwise (a flat
// marker) it is its matches alone, so that a marker that fits the window is the window's
// matches, its centre their mean with the pixels at its edge (its matches and the rings
// of pixels around them) weighed by how much of them the marker covers, told by where their
// brightness lies between the marker's and the background's when the two differ by 40
// levels or more (a video's colour is blurred over two pixels, its brightness is not), else
// by where their colour lies between the marker's and the third ring's (not when the two
// are less than 40 levels apart, nor within three pixels of the window's edge). Should the
// silhouette spread to the largest window (a wall of the ball's hue), the matches alone are taken.
// When the motion tells where the marker is expected and how large (`expected`) and its silhouette
// is more than 1.4 times that size (it took in a sign or a wall of its hue that it touches), the
// marker is the part of the silhouette within its expected radius (and a pixel) of its centre, the
// centre found by moving that disc, from the expected place, to the mean of what it covers, three
// times; should that disc cover less than half the expected size (the motion changed), the
// silhouette stands. A point
// whose coordinates do not fit 16 bits is painted but left out. Every pixel is read once, so no
// mark is ever read back. Empty when nothing is left (the screen or the reference changed after the
// find); `stopped` is set when the pump asked to stop.
inline constexpr int kWindowGrowth = 20;
[[nodiscard]] std::optional<MarkerMeasure> MeasureMarker(Screen& screen, ScreenContext dc,
                                                         ScreenPoint find,
                                                         const ReferenceColour& reference,
                                                         const EventPump& pump, bool& stopped,
                                                         const ExpectedMarker* expected = nullptr);

class MotionModel;

enum class FrameEnd {
  Found,     // a position was appended to the trajectory and became the search centre
  NotFound,  // nothing changed but the screen's marks
  Stopped,   // the pump asked to stop; nothing was appended
  Full,      // a position was found but the trajectory holds `capacity` already
};

// Tracks the point in the frame that the screen shows now, whose number is `frame`:
// takes a context, searches around `centre`, measures the marker (MeasureMarker), appends
// its rounded centre (and its centre rounded to 0.01 px) with its frame number to
// `trajectory` (unless it holds `capacity`
// positions already) and moves `centre` there. The context is given back on every path.
[[nodiscard]] FrameEnd AnalyseFrame(Screen& screen, PixelPoint& centre,
                                    const ReferenceColour& reference, const EventPump& pump,
                                    std::int16_t frame, Trajectory& trajectory,
                                    std::size_t capacity = kMaxPoints);

// The same within an analysis that remembers the motion so far (MotionModel). Once it
// predicts where the marker is, the ring search starts from the prediction instead of the
// last position, so that an object of the marker's colour beside the path is not met
// first. A find whose size or place is out of line is kept and marked doubtful. A find too
// far from the prediction is kept, doubtful, only when a sudden change of motion since
// the last sight brings the marker there; else the search starts again around the last
// sound position, on the picture as it was shown (marks already painted read as the
// pixels beneath), and that find is judged the same way. When neither is the marker, the
// frame has no find (the marker is hidden) and the model remembers the refusal: refused
// finds of consecutive pictures that it recognises as the marker's new motion are then
// all appended, doubtful, in frame order. Every row carries its centre to the hundredth
// of a pixel. A press that moves `centre` during the frame makes the search follow it and
// forgets the motion.
[[nodiscard]] FrameEnd AnalyseFrame(Screen& screen, PixelPoint& centre,
                                    const ReferenceColour& reference, const EventPump& pump,
                                    std::int16_t frame, Trajectory& trajectory,
                                    std::size_t capacity, MotionModel& motion);

}  // namespace mobirel::tracking
