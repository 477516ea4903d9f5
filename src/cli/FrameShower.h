#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "cli/FrameFeed.h"
#include "platform/MemoryScreen.h"
#include "video/AviLibrary.h"

namespace mobirel::cli {

// "Shows" stream positions at the origin of a screen held in memory, the way the
// program's frame images show them: a position whose picture cannot be delivered shows
// the nearest earlier picture of the video (for leading positions, the first one that
// decodes). Each show replaces the picture and so wipes the marks of the previous frame.
// The frames are decoded ahead on a thread of their own.
class FrameShower {
 public:
  FrameShower(video::AviFrames& frames, MemoryScreen& screen, std::int32_t width,
              std::int32_t height);

  // Shows position `first` of a stream whose positions run from `start` to `last`, and
  // starts decoding the positions after it. False when no position from `start` to
  // `last` delivers a picture.
  [[nodiscard]] bool ShowFirst(std::int32_t start, std::int32_t first, std::int32_t last);

  // Shows position n, the one after the position shown last (or that one again).
  void Show(std::int32_t n);

 private:
  void Present(int buffer);

  video::AviFrames& frames_;
  MemoryScreen& screen_;
  std::int32_t width_;
  std::int32_t height_;
  std::unique_ptr<FrameFeed> feed_;
  // The buffer of the last picture delivered, kept for the positions without their own.
  int held_ = -1;
  std::int32_t shown_ = -1;
};

}  // namespace mobirel::cli
