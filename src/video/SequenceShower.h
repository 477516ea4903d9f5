#pragma once

#include <cstdint>
#include <vector>

#include "core/PackedScreen.h"
#include "video/PictureSequence.h"

namespace mobirel::video {

// "Shows" the positions of a picture sequence at the origin of a screen held in memory,
// as the frame images show them, and keeps the time of every position read so far.
// Positions only go forward: the sequence is read once, holding a few pictures whatever
// its length. Each show of another position replaces the picture and so wipes the marks
// painted on the one before.
class SequenceShower {
 public:
  SequenceShower(PictureSequence& sequence, PackedScreen& screen);

  // Shows position n, passing over the positions before it not shown yet; the position
  // shown last shows again, marks kept. False when the sequence ends (or a picture fails)
  // before n, or n comes before the sequence's start: the screen then still shows the
  // position shown last, unless some were passed over, when it shows nothing. The screen
  // reads the sequence's own bitmap, which stays as it is until the sequence delivers
  // another picture.
  [[nodiscard]] bool Show(std::int32_t n);

  // A picture could not be delivered: the sequence ended early on a fault.
  [[nodiscard]] bool Failed() const { return failed_ || screen_.FillFailed(); }
  [[nodiscard]] bool Ended() const { return ended_; }

  // Seconds of the positions read so far, from the sequence's start.
  [[nodiscard]] const std::vector<double>& Times() const { return times_; }

 private:
  PictureSequence& sequence_;
  PackedScreen& screen_;
  std::vector<double> times_;
  std::int32_t shown_ = -1;
  bool ended_ = false;
  bool failed_ = false;
};

}  // namespace mobirel::video
