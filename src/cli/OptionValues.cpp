/*
 * Reads option values into points, colours, scales and sizes, giving an empty optional as soon as
 * one piece fails. The comma-separated forms share one splitter, and the number of parts is
 * checked before any part is indexed. Nothing is kept between calls.
 */
#include "cli/OptionValues.h"

#include <vector>

namespace mobirel::cli {
namespace {

// Empty parts are kept: "1,,2" gives three parts and an empty text gives one, which ParseInteger
// then refuses. The parts are views into `text` and must not outlive it.
std::vector<std::string_view> SplitCommas(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = text.find(',', from);
    parts.push_back(text.substr(from, comma == std::string_view::npos ? comma : comma - from));
    if (comma == std::string_view::npos)
      return parts;
    from = comma + 1;
  }
}

std::optional<PixelPoint> ParsePoint(std::string_view x, std::string_view y) {
  const auto px = ParseInteger<std::int16_t>(x);
  const auto py = ParseInteger<std::int16_t>(y);
  if (!px || !py)
    return std::nullopt;
  return PixelPoint{*px, *py};
}

}  // namespace

std::optional<PixelPoint> ParsePoint(std::string_view text) {
  const auto parts = SplitCommas(text);
  if (parts.size() != 2)
    return std::nullopt;
  return ParsePoint(parts[0], parts[1]);
}

std::optional<ColourBytes> ParseColour(std::string_view text) {
  const auto parts = SplitCommas(text);
  if (parts.size() != 3)
    return std::nullopt;
  int bytes[3];
  for (std::size_t i = 0; i < 3; ++i) {
    const auto value = ParseInteger<int>(parts[i]);
    // Reading an int lets 256 or -1 parse first and be refused here by range.
    if (!value || *value < 0 || *value > 255)
      return std::nullopt;
    bytes[i] = *value;
  }
  return ColourBytes{bytes[0], bytes[1], bytes[2]};
}

std::optional<ScaleArgument> ParseScale(std::string_view text) {
  const auto parts = SplitCommas(text);
  if (parts.size() != 5)
    return std::nullopt;
  const auto p1 = ParsePoint(parts[0], parts[1]);
  const auto p2 = ParsePoint(parts[2], parts[3]);
  const auto distance = ParseDecimal(parts[4]);
  if (!p1 || !p2 || !distance)
    return std::nullopt;
  return ScaleArgument{*p1, *p2, *distance};
}

std::optional<FitArgument> ParseFit(std::string_view text) {
  std::size_t cross = text.find('x');
  std::size_t width = 1;
  if (cross == std::string_view::npos) {
    cross = text.find("×");
    // The sign may take several bytes, so its measured size, not 1, is skipped before the height.
    width = std::string_view("×").size();
  }
  if (cross == std::string_view::npos)
    return std::nullopt;
  // Only the first separator splits: "4x3x2" leaves "3x2" as the height, which ParseInteger
  // refuses because it must consume the whole text.
  const auto w = ParseInteger<int>(text.substr(0, cross));
  const auto h = ParseInteger<int>(text.substr(cross + width));
  if (!w || !h || *w <= 0 || *h <= 0)
    return std::nullopt;
  return FitArgument{*w, *h};
}

std::string PointText(PixelPoint point) {
  return "(" + std::to_string(point.x) + ", " + std::to_string(point.y) + ")";
}

}  // namespace mobirel::cli
