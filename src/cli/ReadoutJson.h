#pragma once

#include <string>

namespace mobirel::cli {

// What "--calibrate-readout" prints: {"readout":R,"readoutError":E} on one line, the
// sensor's readout found and its standard error in milliseconds, numbers as JsonNumber
// writes them (a dot, whatever the locale).
[[nodiscard]] std::string ReadoutJson(double readoutMs, double readoutErrorMs);

}  // namespace mobirel::cli
