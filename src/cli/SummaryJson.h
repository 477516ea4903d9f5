#pragma once

#include <optional>
#include <string>

#include "results/MotionFit.h"

namespace mobirel::cli {

// What "--summary" prints: the fitted model as one JSON object on one line, keys in a
// fixed order, SI units, y growing down the screen:
//   "vx", "vxError"          slope of x(t) = a·t + b and its standard error (m/s);
//   "a", "b", "c"            y(t) = a·t² + b·t + c (m/s², m/s, m);
//   "g2a", "g2aError"        the vertical acceleration 2a and its standard error (m/s²);
//   "n", "span"              the points fitted and the time from the first to the last (s);
//   "residual"               the larger residuals' standard deviation of the two fits, in
//                            pixels (LargestResidualPixels): above 3 the model does not
//                            describe the motion;
//   "doubtful"               how many positions the tracker marked doubtful;
//   "missing"                how many analysed frames have no position of the point.
// A fit that cannot be given (too few points) has null values. Numbers are written in
// the shortest form that reads back as the same double, with a dot, whatever the locale.
[[nodiscard]] std::string SummaryJson(const results::MotionModel& model, int doubtful = 0,
                                      int missing = 0);

// What the summary of one point of several, or of a corrected analysis, adds to the keys
// above: "point" (its number, from 1) before them, "corrected" (how many positions were
// put there by hand) after them; each only when set.
struct SummaryMarks {
  std::optional<int> point;
  std::optional<int> corrected;
};
[[nodiscard]] std::string SummaryJson(const results::MotionModel& model, int doubtful, int missing,
                                      const SummaryMarks& marks);

}  // namespace mobirel::cli
