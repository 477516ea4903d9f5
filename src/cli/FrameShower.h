#pragma once

#include <cstdint>
#include <vector>

#include "platform/MemoryScreen.h"
#include "video/AviLibrary.h"

namespace mobirel::cli {

// "Shows" stream positions at the origin of a screen held in memory, the way the
// program's frame images show them: a position whose picture cannot be delivered shows
// the nearest earlier picture of the video (for leading positions, the first one that
// decodes). Each show replaces the picture and so wipes the marks of the previous frame.
class FrameShower {
 public:
  FrameShower(video::AviFrames& frames, MemoryScreen& screen, std::int32_t width,
              std::int32_t height);

  // Shows position `first` of a stream whose positions run from `start` to `last`.
  // False when no position from `start` to `last` delivers a picture.
  [[nodiscard]] bool ShowFirst(std::int32_t start, std::int32_t first, std::int32_t last);

  // Shows position n, n greater than the one shown last; positions are asked in
  // increasing order so that the video is decoded once, sequentially.
  void Show(std::int32_t n);

 private:
  [[nodiscard]] bool Decode(std::int32_t n);
  void Present();

  video::AviFrames& frames_;
  MemoryScreen& screen_;
  std::int32_t width_;
  std::int32_t height_;
  // The last picture delivered, without marks; what a position without its own shows.
  std::vector<PixelValue> picture_;
  std::int32_t shown_ = -1;
};

}  // namespace mobirel::cli
