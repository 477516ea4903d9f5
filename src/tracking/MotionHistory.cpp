#include "tracking/MotionHistory.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace mobirel::tracking {

namespace {

// Least-squares polynomial of degree `degree` (0 to 2) through (t, v); its value and
// slope at `at`.
struct Fit {
  double value = 0.0;
  double slope = 0.0;
};

Fit FitPolynomial(const std::vector<double>& t, const std::vector<double>& v, int degree,
                  double at) {
  const int n = degree + 1;
  std::array<std::array<double, 4>, 3> m{};
  for (std::size_t k = 0; k < t.size(); ++k) {
    std::array<double, 3> powers{1.0, t[k], t[k] * t[k]};
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j)
        m[i][j] += powers[i] * powers[j];
      m[i][3] += powers[i] * v[k];
    }
  }
  // Gaussian elimination with partial pivoting on the n x n normal equations.
  for (int col = 0; col < n; ++col) {
    int pivot = col;
    for (int row = col + 1; row < n; ++row)
      if (std::abs(m[row][col]) > std::abs(m[pivot][col]))
        pivot = row;
    std::swap(m[col], m[pivot]);
    if (std::abs(m[col][col]) < 1e-12)
      return {v.back(), 0.0};
    for (int row = 0; row < n; ++row) {
      if (row == col)
        continue;
      const double factor = m[row][col] / m[col][col];
      for (int k = col; k < 4; ++k)
        m[row][k] -= factor * m[col][k];
    }
  }
  std::array<double, 3> c{};
  for (int i = 0; i < n; ++i)
    c[i] = m[i][3] / m[i][i];
  return {c[0] + c[1] * at + c[2] * at * at, c[1] + 2.0 * c[2] * at};
}

}  // namespace

void MotionHistory::Add(int frame, double x, double y, double size) {
  finds_.push_back({frame, x, y, size});
  if (finds_.size() > kKept)
    finds_.erase(finds_.begin());
}

std::optional<Prediction> MotionHistory::Predict(int frame) const {
  if (finds_.size() < 2)
    return std::nullopt;
  const Find& last = finds_.back();
  const int gap = frame - last.frame;
  if (gap < 1 || gap > kLongestGap)
    return std::nullopt;
  std::vector<double> t;
  std::vector<double> xs;
  std::vector<double> ys;
  std::vector<double> sizes;
  for (const Find& find : finds_) {
    t.push_back(find.frame - last.frame);
    xs.push_back(find.x);
    ys.push_back(find.y);
    sizes.push_back(find.size);
  }
  // A parabola once enough finds pin it down (a thrown marker accelerates), a line before.
  const int degree = finds_.size() >= 4 ? 2 : 1;
  const Fit fx = FitPolynomial(t, xs, degree, gap);
  const Fit fy = FitPolynomial(t, ys, degree, gap);
  const Fit vx = FitPolynomial(t, xs, degree, 0.0);
  const Fit vy = FitPolynomial(t, ys, degree, 0.0);
  std::nth_element(sizes.begin(), sizes.begin() + static_cast<long>(sizes.size() / 2), sizes.end());
  Prediction prediction;
  prediction.x = fx.value;
  prediction.y = fy.value;
  prediction.size = sizes[sizes.size() / 2];
  prediction.speed = std::hypot(vx.slope, vy.slope);
  prediction.gap = gap;
  return prediction;
}

Gates GatesFor(const Prediction& prediction) {
  const double radius = std::sqrt(std::max(prediction.size, 1.0) / std::numbers::pi);
  const double unseen = prediction.gap - 1;
  Gates gates;
  gates.doubtful = 2.0 + 0.15 * radius + 0.2 * prediction.speed + 0.5 * unseen;
  gates.foreign =
      2.0 * gates.doubtful + 0.5 * radius + 2.0 + unseen * (1.0 + 0.1 * prediction.speed);
  return gates;
}

Verdict Judge(const Prediction& prediction, double x, double y, double size) {
  const Gates gates = GatesFor(prediction);
  const double distance = std::hypot(x - prediction.x, y - prediction.y);
  if (distance > gates.foreign)
    return Verdict::Foreign;
  if (distance > gates.doubtful)
    return Verdict::Doubtful;
  // The area of a blurred or partly hidden marker changes; twice or half is no longer its.
  if (prediction.size > 0.0 && (size > 1.8 * prediction.size || size < 0.55 * prediction.size))
    return Verdict::Doubtful;
  return Verdict::Sound;
}

}  // namespace mobirel::tracking
