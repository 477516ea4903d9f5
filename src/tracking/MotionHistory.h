#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace mobirel::tracking {

// Where the motion so far puts the marker in a coming frame, and how big it should be.
struct Prediction {
  double x = 0.0;
  double y = 0.0;
  // Pixels the marker covered in its recent finds (their median).
  double size = 0.0;
  // Pixels per frame at the last find.
  double speed = 0.0;
  // Frames since the last find (1 for the frame right after it).
  int gap = 1;
};

// What a find is worth against the prediction.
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
class MotionHistory {
 public:
  void Add(int frame, double x, double y, double size);
  // Forgets everything: the user put the search somewhere else.
  void Clear() { finds_.clear(); }
  [[nodiscard]] std::optional<Prediction> Predict(int frame) const;
  [[nodiscard]] bool Empty() const { return finds_.empty(); }

  // Frames without a find after which the motion is no guide any more.
  static constexpr int kLongestGap = 30;

 private:
  struct Find {
    int frame = 0;
    double x = 0.0;
    double y = 0.0;
    double size = 0.0;
  };
  static constexpr std::size_t kKept = 6;
  std::vector<Find> finds_;
};

}  // namespace mobirel::tracking
