#pragma once

#include <cstdint>
#include <memory>

#include "cli/FrameFeed.h"
#include "core/MemoryScreen.h"
#include "video/AviLibrary.h"

namespace mobirel::cli {

// "Shows" stream positions at the origin of a screen held in memory, the way the
// program's frame images show them (see FrameFeed for a position without a picture of
// its own). Each show replaces the picture and so wipes the marks of the frame before.
class FrameShower {
 public:
  FrameShower(video::AviFrames& frames, MemoryScreen& screen, std::int32_t width,
              std::int32_t height);

  // Shows position `first` of a stream whose positions run from `start` to `last`, and
  // starts preparing the positions after it. False when no position from `start` to
  // `last` delivers a picture.
  [[nodiscard]] bool ShowFirst(std::int32_t start, std::int32_t first, std::int32_t last);

  // Shows position n: the one after the position shown last, or, before anything is
  // painted on it, that one again.
  void Show(std::int32_t n);

 private:
  video::AviFrames& frames_;
  MemoryScreen& screen_;
  std::int32_t width_;
  std::int32_t height_;
  std::unique_ptr<FrameFeed> feed_;
  std::int32_t shown_ = -1;
};

}  // namespace mobirel::cli
