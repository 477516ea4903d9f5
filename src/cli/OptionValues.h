#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "cli/CommandLine.h"

namespace mobirel::cli {

// The forms an option's value is written in. Each reads the whole text or nothing: empty
// when the text is not entirely of the form. What the numbers may be (a range, two points
// apart) is checked by the option that reads them.

// A decimal integer of `Integer`'s range, no sign but '-', no spaces.
template <typename Integer>
[[nodiscard]] std::optional<Integer> ParseInteger(std::string_view text) {
  Integer value{};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end)
    return std::nullopt;
  return value;
}

// "X,Y": two 16-bit integers.
[[nodiscard]] std::optional<PixelPoint> ParsePoint(std::string_view text);

// "R,G,B": three bytes from 0 to 255.
[[nodiscard]] std::optional<ColourBytes> ParseColour(std::string_view text);

// "X1,Y1,X2,Y2,DISTANCE": two points and a decimal distance (ParseDecimal).
[[nodiscard]] std::optional<ScaleArgument> ParseScale(std::string_view text);

// "WxH" (or "W×H"), both sides positive.
[[nodiscard]] std::optional<FitArgument> ParseFit(std::string_view text);

// A point as messages write it: "(x, y)".
[[nodiscard]] std::string PointText(PixelPoint point);

}  // namespace mobirel::cli
