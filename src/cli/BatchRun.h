#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <span>
#include <string>

#include "video/AviLibrary.h"

namespace mobirel::cli {

inline constexpr int kExitSuccess = 0;
// The video cannot be read or the results cannot be written.
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// Told, while frames are analysed, which frame is being analysed out of the range.
using BatchProgress =
    std::function<void(std::int32_t frame, std::int32_t first, std::int32_t last)>;

struct BatchEnvironment {
  video::AviLibrary& library;
  std::ostream& out;
  std::ostream& err;
  // May be empty: no progress is told.
  BatchProgress progress;
};

// One run of the batch tool on the arguments after the program's name: parses them,
// then describes the video, or follows the point through it and writes the results.
// Returns the exit status; every failure is told once, in French, on `err`.
[[nodiscard]] int RunBatch(std::span<const std::string> arguments, BatchEnvironment& environment);

}  // namespace mobirel::cli
