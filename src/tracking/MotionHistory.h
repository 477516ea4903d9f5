#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace mobirel::tracking {

// Where the motion so far puts the marker in a coming frame, and how big it should be.
struct Prediction {
  double x = 0.0;
  double y = 0.0;
  // The path the motion so far follows: x = xPath[0] + xPath[1]·t + xPath[2]·t², y alike,
  // t in frames from the last find (x, y above is the path at t = gap).
  std::array<double, 3> xPath{};
  std::array<double, 3> yPath{};
  // Pixels the marker covered in its recent finds (their median).
  double size = 0.0;
  // Pixels per frame at the last find.
  double speed = 0.0;
  // Frames since the last find (1 for the frame right after it).
  int gap = 1;
};

// What a find is worth against the prediction. A find that lies on the path further on
// or back from the predicted place is sound too: pictures dropped or unevenly timed move
// the marker along its path by more or less than a frame's worth.
enum class Verdict {
  Sound,     // in line with the motion so far
  Doubtful,  // kept, but its size or place is out of line
  Foreign,   // too far from where the marker can be: some other object, not kept
};

// How far from the prediction a find may lie before it is doubtful, and before it is
// taken for another object: a few pixels for a slow, steady marker, more for a large or
// fast one (its centre wanders with its shape, its acceleration is less well known), and
// more with every frame the marker was not seen.
struct Gates {
  double doubtful = 0.0;
  double foreign = 0.0;
};
[[nodiscard]] Gates GatesFor(const Prediction& prediction);

// Judges a find at (x, y) covering `size` pixels.
[[nodiscard]] Verdict Judge(const Prediction& prediction, double x, double y, double size);

// The finds of one analysis that the prediction is made from: frame, position (the
// unrounded centre) and size of the last few, in frame order. Fewer than two finds, or a
// marker unseen for too long, predict nothing: the search then goes on from the last
// position, as for the first frames.
//
// A doubtful find does not shape the prediction (a ball half hidden by a pillar would
// slow it down): only when kDoubtfulInARow come in a row is the motion taken to have
// changed, and the prediction starts again from them.
class MotionHistory {
 public:
  void Add(int frame, double x, double y, double size);
  void AddDoubtful(int frame, double x, double y, double size);
  // Forgets everything: the user put the search somewhere else.
  void Clear() {
    finds_.clear();
    doubtful_.clear();
  }
  [[nodiscard]] std::optional<Prediction> Predict(int frame) const;
  [[nodiscard]] bool Empty() const { return finds_.empty(); }

  // Frames without a find after which the motion is no guide any more.
  static constexpr int kLongestGap = 30;
  static constexpr std::size_t kDoubtfulInARow = 3;

 private:
  struct Find {
    int frame = 0;
    double x = 0.0;
    double y = 0.0;
    double size = 0.0;
  };
  static constexpr std::size_t kKept = 6;
  std::vector<Find> finds_;
  std::vector<Find> doubtful_;
};

}  // namespace mobirel::tracking
