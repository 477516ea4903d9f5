#pragma once

#include <cstdint>
#include <optional>
#include <thread>
#include <vector>

#include "cli/BoundedQueue.h"
#include "core/Screen.h"
#include "video/AviLibrary.h"

namespace mobirel::cli {

// Prepares the pictures of an analysis a few positions ahead of it, on two threads of
// its own: one decodes the positions in order and turns each packed frame into screen
// pixels, the other puts the pictures in sequence, repeating the one before for a
// position without its own, so that decoding and tracking overlap. What it holds is
// bounded by its queues, whatever the video's length.
class FrameFeed {
 public:
  // Positions decoded ahead, and pictures put in sequence ahead.
  static constexpr std::size_t kPackedAhead = 4;
  static constexpr std::size_t kPicturesAhead = 2;

  // The picture of one position, rows from the top, 0x00BBGGRR.
  struct Picture {
    std::int32_t position = 0;
    std::vector<PixelValue> pixels;
  };

  // Positions `first` to `last` of a stream starting at `start`, in frames of width x
  // height. A position whose frame cannot be delivered shows the picture before it; the
  // first position, when it has none of its own, shows the nearest earlier one, else
  // the first later one. When no position from `start` to `last` decodes, the feed
  // gives no picture at all.
  FrameFeed(video::AviFrames& frames, std::int32_t width, std::int32_t height, std::int32_t start,
            std::int32_t first, std::int32_t last);
  ~FrameFeed();
  FrameFeed(const FrameFeed&) = delete;
  FrameFeed& operator=(const FrameFeed&) = delete;

  // The next position's picture, in position order; empty when the feed has ended.
  [[nodiscard]] std::optional<Picture> Next() { return pictures_.Pop(); }

 private:
  // A decoded position: its picture, unless it has no picture of its own.
  struct Fetched {
    std::int32_t position = 0;
    bool own = false;
    std::vector<PixelValue> pixels;
  };

  void Decode();
  void Sequence();
  // Leaves `pixels` as they were when position n delivers no picture.
  [[nodiscard]] bool Fetch(std::int32_t n, std::vector<PixelValue>& pixels);

  video::AviFrames& frames_;
  const std::int32_t width_;
  const std::int32_t height_;
  const std::int32_t start_;
  const std::int32_t first_;
  const std::int32_t last_;

  BoundedQueue<Fetched> fetched_;
  BoundedQueue<Picture> pictures_;
  std::thread decoder_;
  std::thread sequencer_;
};

}  // namespace mobirel::cli
