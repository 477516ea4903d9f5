#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/CommandLine.h"
#include "core/Measurement.h"
#include "core/Points.h"
#include "tracking/MarkersAnalysis.h"

namespace mobirel::cli {

// The header line a corrections file starts with.
inline constexpr std::string_view kCorrectionsHeader = "image,point,x,y";

// One line of a corrections file: point `point` (from 1, as written) put by hand at
// (x, y) (pixels of the analysed picture) on image `image` (numbered as --first-frame
// counts).
struct CorrectionLine {
  // Its line in the file, from 1 for the header.
  int line = 0;
  std::int32_t image = 0;
  int point = 1;
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const CorrectionLine&, const CorrectionLine&) = default;
};

// The most bytes a line of a corrections file may hold, its line end left out: a
// correction takes a few characters, and a longer line is no correction.
inline constexpr std::size_t kMaxCorrectionLineBytes = 4096;

// The most lines a corrections file may have for an analysis of `markers` points on a
// video of `pictures` pictures: the header and one correction per picture and point (a
// video without pictures counted as one, so that its corrections are refused for what
// they name).
[[nodiscard]] std::int64_t MostCorrectionLines(std::int64_t pictures, int markers);

// Reads the text of the corrections file `fileName` for an analysis of `markers` points:
// the header "image,point,x,y", then one line "IMAGE,POINT,X,Y" of whole numbers a
// correction. Blank lines are passed over; a line may end in "\r\n", a field may have
// spaces around it, and the file may start with a UTF-8 byte order mark, as spreadsheet
// programs write them. A wrong header, a wrong field count, a field that is not a whole
// number, a point that is not followed, an image and point given twice, a line longer
// than kMaxCorrectionLineBytes or a line past the first `mostLines` is refused, naming
// the file and the line; a faulty field or header is quoted as QuotedExcerpt shows it.
[[nodiscard]] std::variant<std::vector<CorrectionLine>, UsageError> ParseCorrections(
    std::string_view text, int markers, std::string_view fileName,
    std::int64_t mostLines = std::numeric_limits<std::int64_t>::max());

// Reads the corrections file at `path` as ParseCorrections reads its text, as a stream:
// the reading stops at the first fault, and holds no more than one line of
// kMaxCorrectionLineBytes besides the corrections read, whatever the file (a device that
// never ends, a file of gigabytes). A file that cannot be opened or read is refused with
// the reason, in French: "Impossible de lire le fichier de corrections « F » : fichier introuvable."
[[nodiscard]] std::variant<std::vector<CorrectionLine>, UsageError> ReadCorrectionsFile(
    const std::string& path, int markers, std::int64_t mostLines);

// Why the corrections cannot be applied to an analysis of images first..last on pictures
// of `picture`'s size: each position must lie on the picture and each image within the
// range (none when last < first). Names the file and the first line at fault; empty when
// all can be applied.
[[nodiscard]] std::optional<UsageError> CorrectionsOffTheAnalysis(
    const std::vector<CorrectionLine>& corrections, std::string_view fileName, FrameSize picture,
    std::int32_t first, std::int32_t last);

// The corrections of each of `markers` points (index 0 for point 1), each in image order,
// as the analysis applies them.
[[nodiscard]] std::vector<std::vector<tracking::FramePosition>> CorrectionsByMarker(
    const std::vector<CorrectionLine>& corrections, int markers);

}  // namespace mobirel::cli
