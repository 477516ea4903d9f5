/*
 * Turns stream facts into one line of JSON by plain concatenation. Text goes through JsonString
 * and floating values through JsonNumber, so quoting and number form are settled in one place
 * each, and integers use std::to_string.
 */
#include "cli/StreamInfoJson.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace mobirel::cli {

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    // Where char is signed, a UTF-8 byte of 0x80 or more would be negative and pass the control
    // test below; unsigned, it is copied as is.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string JsonNumber(double value) {
  // JSON has no infinity or NaN; no caller hands one, but the output must stay valid.
  if (!std::isfinite(value))
    return "null";
  // The longest shortest-form double takes 24 characters, so to_chars cannot run out of room; it
  // adds no terminator, hence the end pointer.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string StreamInfoJson(const StreamFacts& facts) {
  return "{\"start\":" + std::to_string(facts.start) +
         ",\"length\":" + std::to_string(facts.length) +
         ",\"scale\":" + std::to_string(facts.scale) + ",\"rate\":" + std::to_string(facts.rate) +
         ",\"frameRate\":" + JsonNumber(facts.frameRate) +
         ",\"forced\":" + (facts.forced ? "true" : "false") +
         ",\"width\":" + std::to_string(facts.width) +
         ",\"height\":" + std::to_string(facts.height) + ",\"codec\":" + JsonString(facts.codec) +
         ",\"container\":" + JsonString(facts.container) +
         ",\"rotation\":" + std::to_string(facts.rotation) +
         ",\"variableRate\":" + (facts.variableRate ? "true" : "false") +
         ",\"duration\":" + (facts.duration ? JsonNumber(*facts.duration) : "null") + "}";
}

}  // namespace mobirel::cli
