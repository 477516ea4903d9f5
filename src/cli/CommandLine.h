#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/Measurement.h"
#include "core/Points.h"
#include "export/OutputFormats.h"

namespace mobirel::cli {

enum class Command { Analyse, Info, Help, Version };

struct ColourBytes {
  int red = 0;
  int green = 0;
  int blue = 0;
  friend bool operator==(const ColourBytes&, const ColourBytes&) = default;
};

// The box of "--fit WxH": frames wider or higher are scaled down into it, as the window
// does.
using FitArgument = FrameSize;

// The two scale points in frame pixels and their real distance in metres: the points at
// least ranges::kMinScalePixels apart, the distance within ranges::DistanceInRange
// (core/InputRanges.h).
struct ScaleArgument {
  PixelPoint p1;
  PixelPoint p2;
  double distance = 1.0;
  friend bool operator==(const ScaleArgument&, const ScaleArgument&) = default;
};

// A marker followed: its colour (exactly one of colour and colourAt) and its start, as
// the command line gave them.
struct MarkerArgument {
  std::optional<ColourBytes> colour;
  std::optional<PixelPoint> colourAt;
  PixelPoint start;
  friend bool operator==(const MarkerArgument&, const MarkerArgument&) = default;
};

// What one run of the batch tool is asked to do. For Analyse there are 1 to kMaxMarkers
// points; for Info only the video is set (and verbose may be).
struct Invocation {
  Command command = Command::Help;
  std::string video;
  // Every point followed, point 1 first: the k-th colour option (--colour or --colour-at)
  // and the k-th --start are point k's.
  std::vector<MarkerArgument> points{};
  std::optional<std::int32_t> firstFrame;
  std::optional<ScaleArgument> scale;
  std::optional<std::string> output;
  // Where to write the picture of the last analysed frame with the trajectory (PNG).
  std::optional<std::string> picture{};
  // "--summary": the fitted model as one JSON object on standard output, instead of the
  // CSV there, or besides the file of --output.
  bool summary = false;
  // "--fit WxH": the frames are analysed fitted into that box instead of at full size.
  std::optional<FitArgument> fit{};
  // "--capture-rate R": pictures per second the slow-motion clip was filmed at, within
  // ranges::CaptureRateInRange.
  std::optional<double> captureRate{};
  // "--readout MS": milliseconds the phone's sensor takes to read its rows; 0 for none;
  // within ranges::ReadoutInRange.
  std::optional<double> readout{};
  // "--calibrate-readout": instead of the results, the readout that makes the tracked free
  // fall's 2a equal g, as one JSON line (needs the scale).
  bool calibrateReadout = false;
  // "--verbose": FFmpeg's own messages about the video go to standard error too.
  bool verbose = false;
  // "--corrections FILE": the hand positions to apply (cli/CorrectionsFile.h).
  std::optional<std::string> corrections{};
  // The frame of reference of the metre columns, in the analysed picture's pixels (after
  // --fit). "--origin X,Y": where they count from; empty: the picture's top-left corner.
  std::optional<PixelPoint> origin{};
  // "--y-up": y points up the picture instead of down.
  bool yUp = false;
  // "--x-axis X,Y": a point the +x axis passes through from the origin; empty: along the
  // picture's rows. Never the origin itself.
  std::optional<PixelPoint> xAxisPoint{};
  // "--mass M" repeated: the k-th is point k's mass in kilograms, within
  // ranges::MassInRange; a point without one has no energies. Never more than the points.
  std::vector<double> masses{};
  // "--csv STYLE": the class CSV written instead of the RFC 4180 one, the output format
  // whose row names STYLE (exporting::OutputFormatRow::csvName).
  std::optional<exporting::OutputFormat> csv{};
};

// Why the arguments were refused, in French, without the usage text.
struct UsageError {
  std::string message;
};

// Reads the arguments after the program's name. Options take their value as the next
// argument or after '=' ("--start 10,20" or "--start=10,20"); "--" ends the options.
// "--help" and "--version" win over everything else. An empty video name, a number
// outside the range of core/InputRanges.h and scale points too close are refused, the
// message naming the range.
[[nodiscard]] std::variant<Invocation, UsageError> ParseArguments(
    std::span<const std::string> arguments);

// Every marker the invocation follows, point 1 first.
[[nodiscard]] const std::vector<MarkerArgument>& Markers(const Invocation& invocation);

// Why the points of the invocation cannot be used on pictures of `picture`'s size: every
// point's colour of --colour-at and start of --start must lie on the picture (pixel 0 to
// width - 1, 0 to height - 1), as the tracker reads nothing off it, and so must the
// frame's --origin and --x-axis and the two points of --scale, which the user places on
// it. Empty when they do.
[[nodiscard]] std::optional<UsageError> PointsOffThePicture(const Invocation& invocation,
                                                            FrameSize picture);

[[nodiscard]] std::string UsageText();

// What a usage error prints on standard error: the message on one line, then where the
// whole usage is told, "Pour en savoir plus : mobirel-analyse --help".
[[nodiscard]] std::string UsageErrorText(std::string_view message);

// At most kExcerptCharacters characters of `text`, as a message quotes a value the user
// gave: bytes that do not print (control characters, bytes that are no UTF-8) shown as
// \xNN, and "…" after a text cut short, so that a message stays one short line whatever
// was given.
inline constexpr std::size_t kExcerptCharacters = 60;
[[nodiscard]] std::string ShownExcerpt(std::string_view text);
// ShownExcerpt between French quotation marks: « text ».
[[nodiscard]] std::string QuotedExcerpt(std::string_view text);
[[nodiscard]] std::string VersionText();

// A number as the command line writes it: decimal, a dot as separator, whatever the
// locale. Empty when the text is not entirely such a number or is not finite.
[[nodiscard]] std::optional<double> ParseDecimal(std::string_view text);

}  // namespace mobirel::cli
