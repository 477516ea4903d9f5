#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace mobirel::tracking {

// Seconds of frame n from any fixed origin; empty: the frames are equal steps.
using FrameClock = std::function<double(int n)>;

// Where the motion so far puts the marker in a coming frame, and how big it should be.
// Times count in pictures: the usual time between two pictures of the recent finds is 1,
// so a picture dropped by the camera is two steps, not a jump.
struct Prediction {
  double x = 0.0;
  double y = 0.0;
  // The path the motion so far follows: x = xPath[0] + xPath[1]·t + xPath[2]·t², y alike,
  // t in pictures from the last find (x, y above is the path at t = elapsed).
  std::array<double, 3> xPath{};
  std::array<double, 3> yPath{};
  // Pixels the marker covered in its recent finds (their median).
  double size = 0.0;
  // Pixels per picture at the last find; after a sudden change of motion, when only one
  // find of the new motion is known, the most the marker may move a picture.
  double speed = 0.0;
  // Pictures of time since the last find (1 for the next picture at the usual rate).
  double elapsed = 1.0;
  // False right after a sudden change of motion: only where the marker was is known, and
  // the prediction is that place with `speed` as the reach of a picture.
  bool moving = true;
};

// What a find is worth against the prediction. A find that lies on the path further on
// or back from the predicted place is sound too: pictures unevenly timed move the marker
// along its path by more or less than a picture's worth.
enum class Verdict {
  Sound,     // in line with the motion so far
  Doubtful,  // kept, but its size or place is out of line
  Foreign,   // too far from where the motion puts the marker: not kept on that ground
};

// How far from the prediction a find may lie before it is doubtful, and before it is
// out of the motion's line: a few pixels for a slow, steady marker, more for a large or
// fast one (its centre wanders with its shape, its acceleration is less well known), and
// more with every picture the marker was not seen.
struct Gates {
  double doubtful = 0.0;
  double foreign = 0.0;
};
[[nodiscard]] Gates GatesFor(const Prediction& prediction);

// True when `size` pixels may be the marker's: a blurred or partly hidden marker's area
// changes, but twice or half is no longer its.
[[nodiscard]] bool SizeInLine(const Prediction& prediction, double size);

// Judges a find at (x, y) covering `size` pixels against the prediction alone. A marker
// moving fast against its own radius may come out smaller than half its size on a
// picture (the blur smears its colour out): in its place, that is still the marker.
[[nodiscard]] Verdict Judge(const Prediction& prediction, double x, double y, double size);

// A find the model is told of: frame, measured centre (unrounded) and pixels covered.
struct MotionFind {
  int frame = 0;
  double x = 0.0;
  double y = 0.0;
  double size = 0.0;
};

// The motion of one marker through one analysis: where it should be next (Predict), what
// a find is worth (Judge, then Reaches for one the prediction refused), and what it
// learns from every find, refused ones included, and forgets.
//
// Fewer than two finds, or a marker unseen for too long, predict nothing: the search then
// goes on from the last position, as for the first frames. A doubtful find does not shape
// the prediction (a ball half hidden by a pillar would slow it down): only when
// kDoubtfulInARow come in a row is the motion taken to have changed.
//
// A sudden change of motion (a bounce, a rebound, a collision, a push, a stop) changes the
// velocity at one instant, by at most twice the speed (a reversal), while the position
// goes on: a find the prediction refused is the marker when the old path and the new
// meet between its last sight and the find. On the picture right after a find, a single
// find is enough (its velocity is then within the change physics allows of the old one);
// later, refused finds of consecutive pictures that move together and whose line meets
// the old path are. A look-alike standing beside the path never meets it.
class MotionModel {
 public:
  explicit MotionModel(FrameClock clock = {}) : clock_(std::move(clock)) {}

  [[nodiscard]] std::optional<Prediction> Predict(int frame) const;

  // What a find is worth: as the free Judge says, but a find off the line of the first
  // three finds that a constant acceleration puts in line with them is sound (a ball let
  // go picks up speed faster than three finds can tell).
  [[nodiscard]] Verdict Judge(const Prediction& prediction, const MotionFind& find) const;

  // A sound find shapes the prediction; a doubtful one waits for others in a row.
  void Learn(const MotionFind& find, Verdict verdict);

  // For a find the prediction refused: whether it is the marker after a sudden change of
  // motion, with the doubtful and refused finds of the pictures just before it. Gives the
  // finds the caller did not keep yet, in frame order (the refused ones, then `find`);
  // empty when it is not the marker. When not empty, the model has taken the new motion
  // and follows it from these finds.
  [[nodiscard]] std::vector<MotionFind> Reaches(const MotionFind& find);

  // Remembers a find that was not taken, so that a new motion can be recognised from
  // finds of consecutive pictures.
  void Refuse(const MotionFind& find);

  // Where the marker was last seen for sure; empty without a find.
  [[nodiscard]] std::optional<MotionFind> LastSound() const;

  // Forgets everything: the user put the search somewhere else.
  void Forget() {
    finds_.clear();
    doubtful_.clear();
    refused_.clear();
    reach_ = 0.0;
    lastOffItsPlace_ = false;
  }
  [[nodiscard]] bool Empty() const { return finds_.empty(); }

  // Pictures without a find after which the motion is no guide any more.
  static constexpr double kLongestGap = 30.0;
  static constexpr std::size_t kDoubtfulInARow = 3;
  // Refused finds of consecutive pictures kept to recognise a new motion.
  static constexpr std::size_t kRefusedKept = 3;

 private:
  struct Timed {
    int frame = 0;
    double time = 0.0;  // the clock's, or the frame number without one
    double x = 0.0;
    double y = 0.0;
    double size = 0.0;
  };
  [[nodiscard]] double TimeOf(int frame) const;
  // The clock's time per frame at the usual rate of the finds kept.
  [[nodiscard]] double Step() const;
  // The new motion is these finds; with one, the marker may move `reach` pixels a picture.
  void StartAgainFrom(const std::vector<Timed>& chain, double reach);
  // True when the last sound find was taken along the path away from its predicted place
  // (where a bounce's impact is found: the marker at rest for an instant), and `find`, out
  // of the path that find bent, is the marker starting a new motion from there: its
  // velocity changed by at most twice the speed.
  [[nodiscard]] bool BeginsAgainAtLastSound(const Prediction& prediction,
                                            const MotionFind& find) const;

  static constexpr std::size_t kKept = 6;
  FrameClock clock_;
  std::vector<Timed> finds_;
  std::vector<Timed> doubtful_;
  std::vector<Timed> refused_;
  // After a sudden change, with one find of the new motion: pixels a picture it may move.
  double reach_ = 0.0;
  // The step of the motion before the last change, while the new one has too few finds.
  double step_ = 0.0;
  // The last sound find lay away from its predicted place, on the path further on or back.
  bool lastOffItsPlace_ = false;
};

}  // namespace mobirel::tracking
