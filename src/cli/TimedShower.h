#pragma once

#include <cstdint>
#include <vector>

#include "core/PackedScreen.h"
#include "video/TimedVideo.h"

namespace mobirel::cli {

// "Shows" the pictures of a video with its own picture times at the origin of a screen
// held in memory, one position per stored picture in presentation order, and keeps the
// time of every picture read so far. Positions only go forward: the reader decodes the
// video once, holding a few pictures whatever its length.
class TimedShower {
 public:
  TimedShower(video::TimedVideo& video, PackedScreen& screen);

  // Shows position n, passing over the positions before it not shown yet; the position
  // shown last shows again. False when the video ends (or a picture fails) before n: the
  // screen then still shows the position shown last, unless some were passed over, when
  // it shows nothing. The screen reads the reader's own bitmap, which stays as it is until
  // the reader delivers another picture.
  [[nodiscard]] bool Show(std::int32_t n);

  // A picture could not be converted: the video ended early on a fault.
  [[nodiscard]] bool Failed() const { return failed_ || screen_.FillFailed(); }
  [[nodiscard]] bool Ended() const { return ended_; }

  // Seconds of the positions read so far, index = position.
  [[nodiscard]] const std::vector<double>& Times() const { return times_; }

 private:
  video::TimedVideo& video_;
  PackedScreen& screen_;
  std::vector<double> times_;
  std::int32_t shown_ = -1;
  bool ended_ = false;
  bool failed_ = false;
};

}  // namespace mobirel::cli
