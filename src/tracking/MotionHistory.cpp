#include "tracking/MotionHistory.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace mobirel::tracking {

namespace {

// Least-squares polynomial of degree `degree` (0 to 2) through (t, v); its value and
// slope at `at`.
using Polynomial = std::array<double, 3>;

double ValueAt(const Polynomial& c, double t) {
  return c[0] + c[1] * t + c[2] * t * t;
}

Polynomial FitPolynomial(const std::vector<double>& t, const std::vector<double>& v, int degree) {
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
      return {v.back(), 0.0, 0.0};
    for (int row = 0; row < n; ++row) {
      if (row == col)
        continue;
      const double factor = m[row][col] / m[col][col];
      for (int k = col; k < 4; ++k)
        m[row][k] -= factor * m[col][k];
    }
  }
  Polynomial c{};
  for (int i = 0; i < n; ++i)
    c[i] = m[i][3] / m[i][i];
  return c;
}

}  // namespace

void MotionHistory::Add(int frame, double x, double y, double size) {
  doubtful_.clear();
  finds_.push_back({frame, x, y, size});
  if (finds_.size() > kKept)
    finds_.erase(finds_.begin());
}

void MotionHistory::AddDoubtful(int frame, double x, double y, double size) {
  doubtful_.push_back({frame, x, y, size});
  if (doubtful_.size() >= kDoubtfulInARow) {
    finds_ = std::move(doubtful_);
    doubtful_.clear();
  }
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
  const Polynomial px = FitPolynomial(t, xs, degree);
  const Polynomial py = FitPolynomial(t, ys, degree);
  std::nth_element(sizes.begin(), sizes.begin() + static_cast<long>(sizes.size() / 2), sizes.end());
  Prediction prediction;
  prediction.xPath = px;
  prediction.yPath = py;
  prediction.x = ValueAt(px, gap);
  prediction.y = ValueAt(py, gap);
  prediction.size = sizes[sizes.size() / 2];
  prediction.speed = std::hypot(px[1], py[1]);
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
  if (distance > gates.doubtful) {
    // How close the find comes to the path from a quarter of the gap to three times it.
    double fromPath = distance;
    for (double t = 0.25 * prediction.gap; t <= 3.0 * prediction.gap; t += 0.05)
      fromPath = std::min(
          fromPath, std::hypot(x - ValueAt(prediction.xPath, t), y - ValueAt(prediction.yPath, t)));
    if (fromPath > gates.doubtful)
      return distance > gates.foreign ? Verdict::Foreign : Verdict::Doubtful;
  }
  // The area of a blurred or partly hidden marker changes; twice or half is no longer its.
  if (prediction.size > 0.0 && (size > 1.8 * prediction.size || size < 0.55 * prediction.size))
    return Verdict::Doubtful;
  return Verdict::Sound;
}

}  // namespace mobirel::tracking
