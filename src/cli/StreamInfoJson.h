#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mobirel::cli {

// What "--info" tells about the first video stream: the header's fields as stored, and
// the frame rate and size the import derives from them.
struct StreamFacts {
  std::int32_t start = 0;
  std::int32_t length = 0;
  std::uint32_t scale = 0;
  std::uint32_t rate = 0;
  double frameRate = 0.0;
  bool forced = false;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::string codec;
  // "AVI", "MP4" (also MOV, M4V, 3GP) or "Matroska" (also WebM).
  std::string container = "AVI";
  // Clockwise turn, in degrees, that makes the stored pictures upright.
  int rotation = 0;
  bool variableRate = false;
  // Seconds; written null when unknown.
  std::optional<double> duration;
};

// One JSON object on one line, keys in a fixed order.
[[nodiscard]] std::string StreamInfoJson(const StreamFacts& facts);

// A JSON string literal, quotes included.
[[nodiscard]] std::string JsonString(std::string_view text);

// The shortest text that reads back as the same double ("25", "29.97002997002997").
[[nodiscard]] std::string JsonNumber(double value);

}  // namespace mobirel::cli
