/*
 * Redraws one progress line with a carriage return, skipping calls that leave the percentage
 * unchanged.
 */
#include "cli/TerminalProgress.h"

namespace mobirel::cli {

void TerminalProgress::Show(std::int32_t frame, std::int32_t first, std::int32_t last) {
  const std::int64_t total = std::int64_t{last} - first + 1;
  // Counts the frames before this one: for 0 to 199, frame 50 gives 25 and frame 199 gives 99.
  const std::int64_t done = std::int64_t{frame} - first;
  const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 100;
  if (percent == shownPercent_)
    return;
  shownPercent_ = percent;
  terminal_ << "\rAnalyse : image " << frame << " (" << first << " à " << last << "), " << percent
            << " %   " << std::flush;
}

TerminalProgress::~TerminalProgress() {
  if (shownPercent_ >= 0)
    terminal_ << "\r\033[K" << std::flush;
}

}  // namespace mobirel::cli
