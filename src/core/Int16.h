#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace mobirel {

// Rounds to the nearest integer, halves to the even neighbour (10.5 -> 10, 11.5 -> 12),
// whatever the floating-point environment's rounding mode is.
[[nodiscard]] inline double RoundHalfEven(double value) {
  const double down = std::floor(value);
  const double fraction = value - down;
  if (fraction > 0.5)
    return down + 1.0;
  if (fraction < 0.5)
    return down;
  return std::fmod(down, 2.0) == 0.0 ? down : down + 1.0;
}

// The one way a wider value enters a 16-bit field: rounded halves to even, then
// range-tested. Empty when the value does not fit -32768..32767 (or is not a number);
// callers decide what a refused store means for them.
[[nodiscard]] inline std::optional<std::int16_t> ToInt16(double value) {
  if (std::isnan(value))
    return std::nullopt;
  const double rounded = RoundHalfEven(value);
  if (rounded < -32768.0 || rounded > 32767.0)
    return std::nullopt;
  return static_cast<std::int16_t>(rounded);
}

[[nodiscard]] inline std::optional<std::int16_t> ToInt16(std::int64_t value) {
  if (value < -32768 || value > 32767)
    return std::nullopt;
  return static_cast<std::int16_t>(value);
}

[[nodiscard]] inline std::optional<std::int16_t> ToInt16(std::int32_t value) {
  return ToInt16(static_cast<std::int64_t>(value));
}

// Stores through ToInt16; the field keeps its value when the store is refused.
template <typename Wide>
[[nodiscard]] bool StoreInt16(std::int16_t& field, Wide value) {
  const std::optional<std::int16_t> narrowed = ToInt16(value);
  if (!narrowed)
    return false;
  field = *narrowed;
  return true;
}

}  // namespace mobirel
