/*
 * Results travel as a number or a reason, and Combine is the single gate: it hands back the first
 * operand's reason, then the second's, and runs the operation only on two numbers. Operand turns
 * each non-finite outcome into a reason, so the operations chain without checks in between.
 * Subtract and Add also flush rounding residue to an exact 0.
 */
#include "results/Computed.h"

#include <cmath>

namespace mobirel::results {

namespace {

// Below this relative difference two doubles are the same number to the arithmetic.
constexpr double kTolerance = 0x1p-48;

bool IsWholeNumber(double value) {
  return value == std::trunc(value) && std::fabs(value) < 0x1p53;
}

// For 0.1 + 0.2 against 0.3 the difference is about 5.6e-17, under 0.3 · 2^-48 (about 1.1e-15), so
// they count as equal.
bool NearlyEqual(double a, double b) {
  if (a == b)
    return true;
  // The comparison is relative, so a tiny number is never merged with 0 or with one of opposite
  // sign.
  if (a == 0.0 || b == 0.0 || std::signbit(a) != std::signbit(b))
    return false;
  const double difference = std::fabs(a - b);
  if (!std::isfinite(difference))
    return false;
  // Whole numbers below 2^53 are exact, so their difference is real: 2^50 + 1 and 2^50 stay 1
  // apart although that is within the tolerance.
  if (IsWholeNumber(difference) && IsWholeNumber(a) && IsWholeNumber(b))
    return false;
  return difference < std::fabs(a) * kTolerance && difference < std::fabs(b) * kTolerance;
}

template <typename Operation>
Computed Combine(const Computed& a, const Computed& b, Operation operation) {
  if (const auto* reason = std::get_if<Uncomputable>(&a))
    return *reason;
  if (const auto* reason = std::get_if<Uncomputable>(&b))
    return *reason;
  return operation(std::get<double>(a), std::get<double>(b));
}

}  // namespace

Computed Operand(double value) {
  if (!std::isfinite(value))
    return Uncomputable::OutOfRange;
  return value;
}

Computed Subtract(const Computed& a, const Computed& b) {
  return Combine(a, b, [](double x, double y) { return Operand(NearlyEqual(x, y) ? 0.0 : x - y); });
}

Computed Add(const Computed& a, const Computed& b) {
  return Combine(a, b, [](double x, double y) {
    const double sum = x + y;
    // Only opposite signs can cancel. Whole numbers get no exception here: 2^50 + 1 plus -2^50
    // gives 0, where Subtract gives 1.
    if (std::signbit(x) != std::signbit(y) && std::fabs(sum) < std::fabs(x) * kTolerance &&
        std::fabs(sum) < std::fabs(y) * kTolerance)
      return Operand(0.0);
    return Operand(sum);
  });
}

Computed Multiply(const Computed& a, const Computed& b) {
  return Combine(a, b, [](double x, double y) { return Operand(x * y); });
}

Computed Divide(const Computed& numerator, const Computed& denominator) {
  return Combine(numerator, denominator, [](double x, double y) -> Computed {
    // Tested before dividing, so that 0/0 also reports DivisionByZero rather than the NaN's
    // OutOfRange.
    if (y == 0.0)
      return Uncomputable::DivisionByZero;
    return Operand(x / y);
  });
}

Computed CentralDifference(const Computed& after, const Computed& before, double timeAfter,
                           double timeBefore) {
  // Times that differ only by rounding subtract to exactly 0 and so give DivisionByZero instead of
  // a huge slope.
  return Divide(Subtract(after, before), Subtract(Operand(timeAfter), Operand(timeBefore)));
}

}  // namespace mobirel::results
