/*
 * Builds the one-line JSON summary of a fitted motion model, and a variant that adds optional
 * marks by inserting text into the finished object.
 */
#include "cli/SummaryJson.h"

#include <optional>

#include "cli/StreamInfoJson.h"

namespace mobirel::cli {

namespace {

// The key goes out unescaped, so it must hold no quote or backslash; an empty value becomes null,
// which keeps the key present.
std::string Field(const char* key, std::optional<double> value) {
  return std::string("\"") + key + "\":" + (value ? JsonNumber(*value) : std::string("null"));
}

}  // namespace

std::string SummaryJson(const results::MotionModel& model, int doubtful, int missing) {
  std::optional<double> vx;
  std::optional<double> vxError;
  if (const auto& line = model.horizontal) {
    vx = line->slope;
    vxError = line->slopeError;
  }
  std::optional<double> a;
  std::optional<double> b;
  std::optional<double> c;
  std::optional<double> g2a;
  std::optional<double> g2aError;
  if (const auto& parabola = model.vertical) {
    a = parabola->a;
    b = parabola->b;
    c = parabola->c;
    // With y = a·t² + b·t + c the acceleration is 2a, and its error doubles too: a = 4.9 ± 0.01
    // gives 9.8 ± 0.02.
    g2a = 2.0 * parabola->a;
    g2aError = 2.0 * parabola->aError;
  }
  return "{" + Field("vx", vx) + "," + Field("vxError", vxError) + "," + Field("a", a) + "," +
         Field("b", b) + "," + Field("c", c) + "," + Field("g2a", g2a) + "," +
         Field("g2aError", g2aError) + ",\"n\":" + std::to_string(model.points) + "," +
         Field("span", model.span) + "," +
         Field("residual", results::LargestResidualPixels(model)) +
         ",\"doubtful\":" + std::to_string(doubtful) + ",\"missing\":" + std::to_string(missing) +
         "}";
}

std::string SummaryJson(const results::MotionModel& model, int doubtful, int missing,
                        const SummaryMarks& marks) {
  std::string json = SummaryJson(model, doubtful, missing);
  // Both insertions rely on the base text starting with an opening brace and ending with the
  // closing one: this goes just before the last character, the point just after the first.
  if (marks.corrected)
    json.insert(json.size() - 1, ",\"corrected\":" + std::to_string(*marks.corrected));
  if (marks.point)
    json.insert(1, "\"point\":" + std::to_string(*marks.point) + ",");
  return json;
}

}  // namespace mobirel::cli
