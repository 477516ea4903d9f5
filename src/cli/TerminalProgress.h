#pragma once

#include <cstdint>
#include <ostream>

namespace mobirel::cli {

// One line on a terminal, rewritten in place, telling which frame is being analysed.
// Rewritten only when the shown percentage changes, so that a long video does not spend
// its time writing to the terminal; the line is closed when the object goes.
class TerminalProgress {
 public:
  explicit TerminalProgress(std::ostream& terminal) : terminal_(terminal) {}
  ~TerminalProgress();
  TerminalProgress(const TerminalProgress&) = delete;
  TerminalProgress& operator=(const TerminalProgress&) = delete;

  void Show(std::int32_t frame, std::int32_t first, std::int32_t last);

 private:
  std::ostream& terminal_;
  int shownPercent_ = -1;
};

}  // namespace mobirel::cli
