/*
 * Builds the one-line readout object by concatenation, leaving number formatting to JsonNumber.
 */
#include "cli/ReadoutJson.h"

#include "cli/StreamInfoJson.h"

namespace mobirel::cli {

std::string ReadoutJson(double readoutMs, double readoutErrorMs) {
  return "{\"readout\":" + JsonNumber(readoutMs) +
         ",\"readoutError\":" + JsonNumber(readoutErrorMs) + "}";
}

}  // namespace mobirel::cli
