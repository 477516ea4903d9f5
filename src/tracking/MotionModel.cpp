#include "tracking/MotionModel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>

#include "results/LeastSquares.h"

namespace mobirel::tracking {

namespace {

// A polynomial in t: c[0] + c[1]·t + c[2]·t².
using Polynomial = std::array<double, 3>;

double ValueAt(const Polynomial& c, double t) {
  return c[0] + c[1] * t + c[2] * t * t;
}

// The least-squares path of degree `degree` (1 or 2) through (t, v); where the times
// cannot pin it down, a standstill at the last value.
Polynomial FitPolynomial(const std::vector<double>& t, const std::vector<double>& v, int degree) {
  if (const std::optional<Polynomial> path = results::FitPath(t, v, degree))
    return *path;
  return {v.back(), 0.0, 0.0};
}

double Median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2),
                   values.end());
  return values[values.size() / 2];
}

double RadiusOf(double size) {
  return std::sqrt(std::max(size, 1.0) / std::numbers::pi);
}

bool SizeWithin(double expected, double size) {
  return expected <= 0.0 || (size <= 1.8 * expected && size >= 0.55 * expected);
}

// As SizeWithin, for a marker moving `speed` pixels a picture: the faster it goes against
// its own radius, the more of its colour a picture's blur smears below the marker's shade,
// so the smaller it may come out on one picture.
bool SizeWithinMoving(double expected, double size, double speed) {
  if (expected <= 0.0)
    return true;
  const double radius = RadiusOf(expected);
  const double smallest = 0.55 * radius / (radius + 0.25 * std::max(speed, 0.0));
  return size <= 1.8 * expected && size >= smallest * expected;
}

}  // namespace

bool SizeInLine(const Prediction& prediction, double size) {
  return SizeWithin(prediction.size, size);
}

double MotionModel::TimeOf(int frame) const {
  if (clock_) {
    const double seconds = clock_(frame);
    if (std::isfinite(seconds))
      return seconds;
  }
  // No clock, or a frame it cannot tell: equal steps from the last find.
  if (finds_.empty())
    return frame;
  return finds_.back().time + (frame - finds_.back().frame) * Step();
}

double MotionModel::Step() const {
  std::vector<double> steps;
  for (std::size_t k = 1; k < finds_.size(); ++k) {
    const double step =
        (finds_[k].time - finds_[k - 1].time) / (finds_[k].frame - finds_[k - 1].frame);
    if (step > 0.0 && std::isfinite(step))
      steps.push_back(step);
  }
  if (!steps.empty())
    return Median(std::move(steps));
  return step_ > 0.0 ? step_ : 1.0;
}

std::optional<Prediction> MotionModel::Predict(int frame) const {
  if (finds_.empty())
    return std::nullopt;
  const Timed& last = finds_.back();
  if (frame <= last.frame || (finds_.size() < 2 && reach_ <= 0.0))
    return std::nullopt;
  const double step = Step();
  double elapsed = (TimeOf(frame) - last.time) / step;
  if (!(elapsed > 0.0))
    elapsed = frame - last.frame;
  if (elapsed > kLongestGap)
    return std::nullopt;
  Prediction prediction;
  prediction.elapsed = elapsed;
  if (finds_.size() < 2) {
    // Right after a sudden change: where the marker was, and how far it may go.
    prediction.x = last.x;
    prediction.y = last.y;
    prediction.xPath = {last.x, 0.0, 0.0};
    prediction.yPath = {last.y, 0.0, 0.0};
    prediction.size = last.size;
    prediction.speed = reach_;
    prediction.moving = false;
    return prediction;
  }
  std::vector<double> t;
  std::vector<double> xs;
  std::vector<double> ys;
  std::vector<double> sizes;
  for (const Timed& find : finds_) {
    t.push_back((find.time - last.time) / step);
    xs.push_back(find.x);
    ys.push_back(find.y);
    sizes.push_back(find.size);
  }
  // A parabola once enough finds pin it down (a thrown marker accelerates), a line before.
  const int degree = finds_.size() >= 4 ? 2 : 1;
  const Polynomial px = FitPolynomial(t, xs, degree);
  const Polynomial py = FitPolynomial(t, ys, degree);
  prediction.xPath = px;
  prediction.yPath = py;
  prediction.x = ValueAt(px, elapsed);
  prediction.y = ValueAt(py, elapsed);
  prediction.size = Median(std::move(sizes));
  prediction.speed = std::hypot(px[1], py[1]);
  return prediction;
}

Gates GatesFor(const Prediction& prediction) {
  const double radius = RadiusOf(prediction.size);
  const double unseen = std::max(0.0, prediction.elapsed - 1.0);
  Gates gates;
  gates.doubtful = 2.0 + 0.15 * radius + 0.2 * prediction.speed + 0.5 * unseen;
  gates.foreign =
      2.0 * gates.doubtful + 0.5 * radius + 2.0 + unseen * (1.0 + 0.1 * prediction.speed);
  return gates;
}

Verdict Judge(const Prediction& prediction, double x, double y, double size) {
  const Gates gates = GatesFor(prediction);
  const double distance = std::hypot(x - prediction.x, y - prediction.y);
  if (!prediction.moving) {
    // Only the place is known: anywhere the marker can reach is in line.
    if (distance > 2.0 * prediction.speed * prediction.elapsed + gates.foreign)
      return Verdict::Foreign;
  } else if (distance > gates.doubtful) {
    // How close the find comes to the path from a quarter of the time to three times it.
    double fromPath = distance;
    for (double t = 0.25 * prediction.elapsed; t <= 3.0 * prediction.elapsed; t += 0.05)
      fromPath = std::min(
          fromPath, std::hypot(x - ValueAt(prediction.xPath, t), y - ValueAt(prediction.yPath, t)));
    if (fromPath > gates.doubtful)
      return distance > gates.foreign ? Verdict::Foreign : Verdict::Doubtful;
  }
  return SizeWithinMoving(prediction.size, size, prediction.moving ? prediction.speed : 0.0)
             ? Verdict::Sound
             : Verdict::Doubtful;
}

bool MotionModel::BeginsAgainAtLastSound(const Prediction& prediction,
                                         const MotionFind& find) const {
  if (!lastOffItsPlace_ || !prediction.moving || finds_.size() < 2 ||
      !SizeWithinMoving(prediction.size, find.size, prediction.speed))
    return false;
  const Gates gates = GatesFor(prediction);
  if (std::hypot(find.x - prediction.x, find.y - prediction.y) <= gates.doubtful)
    return false;
  // The velocity from the last sound find to this one against the old path's there: a
  // change physics allows, at most twice the speed.
  const Timed& last = finds_.back();
  const double e = std::max(prediction.elapsed, 1e-3);
  const double wx = (find.x - last.x) / e;
  const double wy = (find.y - last.y) / e;
  const double change = std::hypot(wx - prediction.xPath[1], wy - prediction.yPath[1]);
  return change <= 2.0 * prediction.speed + gates.doubtful;
}

Verdict MotionModel::Judge(const Prediction& prediction, const MotionFind& find) const {
  const Verdict verdict = tracking::Judge(prediction, find.x, find.y, find.size);
  // Off the path that the last sound find bent, but in line with a motion that began there.
  if (verdict == Verdict::Doubtful && BeginsAgainAtLastSound(prediction, find))
    return Verdict::Sound;
  // The prediction is a line until four finds pin a parabola down.
  if (verdict == Verdict::Sound || !prediction.moving || finds_.size() != 3 ||
      !SizeWithinMoving(prediction.size, find.size, prediction.speed))
    return verdict;
  const Timed& last = finds_.back();
  const double step = Step();
  std::vector<double> t{prediction.elapsed};
  std::vector<double> xs{find.x};
  std::vector<double> ys{find.y};
  for (const Timed& earlier : finds_) {
    t.push_back((earlier.time - last.time) / step);
    xs.push_back(earlier.x);
    ys.push_back(earlier.y);
  }
  const Polynomial px = FitPolynomial(t, xs, 2);
  const Polynomial py = FitPolynomial(t, ys, 2);
  const double allowed = 1.0 + 0.05 * RadiusOf(prediction.size);
  for (std::size_t k = 0; k < t.size(); ++k)
    if (std::hypot(xs[k] - ValueAt(px, t[k]), ys[k] - ValueAt(py, t[k])) > allowed)
      return verdict;
  return Verdict::Sound;
}

void MotionModel::Learn(const MotionFind& find, Verdict verdict) {
  refused_.clear();
  const Timed timed{find.frame, TimeOf(find.frame), find.x, find.y, find.size};
  if (verdict == Verdict::Doubtful) {
    doubtful_.push_back(timed);
    if (doubtful_.size() >= kDoubtfulInARow) {
      step_ = Step();
      finds_ = std::move(doubtful_);
      doubtful_.clear();
    }
    return;
  }
  doubtful_.clear();
  const std::optional<Prediction> prediction = Predict(find.frame);
  if (prediction && BeginsAgainAtLastSound(*prediction, find)) {
    StartAgainFrom({finds_.back(), timed}, 0.0);
    lastOffItsPlace_ = false;
    return;
  }
  // Taken further on or back along the path than predicted: the place where the motion
  // may have changed.
  lastOffItsPlace_ =
      prediction && prediction->moving &&
      std::hypot(find.x - prediction->x, find.y - prediction->y) > GatesFor(*prediction).doubtful;
  finds_.push_back(timed);
  if (finds_.size() > kKept)
    finds_.erase(finds_.begin());
}

void MotionModel::Refuse(const MotionFind& find) {
  if (!refused_.empty() && refused_.back().frame == find.frame)
    refused_.pop_back();
  if (!refused_.empty() && refused_.back().frame != find.frame - 1)
    refused_.clear();
  refused_.push_back({find.frame, TimeOf(find.frame), find.x, find.y, find.size});
  if (refused_.size() > kRefusedKept)
    refused_.erase(refused_.begin());
}

std::optional<MotionFind> MotionModel::LastSound() const {
  if (finds_.empty())
    return std::nullopt;
  const Timed& last = finds_.back();
  return MotionFind{last.frame, last.x, last.y, last.size};
}

void MotionModel::StartAgainFrom(const std::vector<Timed>& chain, double reach) {
  step_ = Step();
  finds_ = chain;
  doubtful_.clear();
  refused_.clear();
  reach_ = reach;
  lastOffItsPlace_ = false;
}

std::vector<MotionFind> MotionModel::Reaches(const MotionFind& find) {
  const std::optional<Prediction> prediction = Predict(find.frame);
  if (!prediction)
    return {};
  const Timed last = finds_.back();
  const double step = Step();
  // The finds of the pictures just before this one since the last sound find, doubtful
  // (already kept) or refused, then this one.
  std::vector<Timed> chain;
  std::size_t keptBefore = 0;
  for (const Timed& doubtful : doubtful_)
    if (doubtful.frame > last.frame && doubtful.frame < find.frame)
      chain.push_back(doubtful);
  keptBefore = chain.size();
  for (const Timed& refused : refused_)
    if (refused.frame > last.frame && refused.frame < find.frame &&
        (chain.empty() || refused.frame > chain.back().frame))
      chain.push_back(refused);
  // They must follow one another up to this picture.
  for (std::size_t k = chain.size(); k-- > 0;) {
    const int expected = k + 1 == chain.size() ? find.frame - 1 : chain[k + 1].frame - 1;
    if (chain[k].frame != expected) {
      chain.erase(chain.begin(), chain.begin() + static_cast<long>(k) + 1);
      keptBefore = keptBefore > k + 1 ? keptBefore - (k + 1) : 0;
      break;
    }
  }
  chain.push_back({find.frame, TimeOf(find.frame), find.x, find.y, find.size});
  for (const Timed& link : chain)
    if (!SizeWithin(prediction->size, link.size))
      return {};

  // The velocity at the last sight, pixels a picture; after a change, its bound.
  const double vx = prediction->moving ? prediction->xPath[1] : 0.0;
  const double vy = prediction->moving ? prediction->yPath[1] : 0.0;
  const double speed = prediction->speed;
  const double radius = RadiusOf(prediction->size);
  Prediction next = *prediction;
  next.elapsed = 1.0;
  const Gates gates = GatesFor(next);
  const auto pictures = [&](const Timed& at) { return (at.time - last.time) / step; };
  // What the caller has not kept yet: the refused finds and this one.
  const auto asFinds = [&chain, &keptBefore] {
    std::vector<MotionFind> finds;
    for (std::size_t k = keptBefore; k < chain.size(); ++k)
      finds.push_back({chain[k].frame, chain[k].x, chain[k].y, chain[k].size});
    return finds;
  };

  if (chain.size() == 1) {
    // On the picture right after the last sight only: the velocity changed by at most
    // twice the speed (a marker at rest may start at a few of its radii a picture).
    if (find.frame != last.frame + 1)
      return {};
    const double e = std::max(pictures(chain.front()), 1e-3);
    const double deviation = std::hypot(find.x - (last.x + vx * e), find.y - (last.y + vy * e));
    if (deviation > std::max(2.0 * speed * e + gates.foreign, 3.0 * radius))
      return {};
    const double implied = std::hypot(find.x - last.x, find.y - last.y) / e;
    const std::vector<MotionFind> finds = asFinds();
    StartAgainFrom(chain, std::max(speed, implied));
    return finds;
  }

  // Refused finds of consecutive pictures: they move together, at a speed a change of
  // velocity allows, and their line meets the old path between the last sight and the
  // first of them.
  std::vector<double> t;
  std::vector<double> xs;
  std::vector<double> ys;
  for (const Timed& link : chain) {
    t.push_back(pictures(link));
    xs.push_back(link.x);
    ys.push_back(link.y);
  }
  const Polynomial lx = FitPolynomial(t, xs, 1);
  const Polynomial ly = FitPolynomial(t, ys, 1);
  for (std::size_t k = 0; k < chain.size(); ++k)
    if (std::hypot(xs[k] - ValueAt(lx, t[k]), ys[k] - ValueAt(ly, t[k])) > gates.doubtful)
      return {};
  if (std::hypot(lx[1], ly[1]) > 3.0 * speed + 3.0 * radius)
    return {};
  const double meeting = gates.doubtful + 0.5 * radius;
  bool meets = false;
  for (double at = 0.0; at <= t.front(); at += 0.05) {
    const double oldX = prediction->moving ? ValueAt(prediction->xPath, at) : last.x;
    const double oldY = prediction->moving ? ValueAt(prediction->yPath, at) : last.y;
    const double apart = std::hypot(ValueAt(lx, at) - oldX, ValueAt(ly, at) - oldY);
    meets = meets || apart <= meeting;
  }
  if (!meets)
    return {};
  const std::vector<MotionFind> finds = asFinds();
  StartAgainFrom(chain, 0.0);
  return finds;
}

}  // namespace mobirel::tracking
