#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <queue>
#include <span>
#include <thread>
#include <vector>

#include "video/AviLibrary.h"

namespace mobirel::cli {

// Decodes the positions of an analysis one after the other on a thread of its own, a
// few frames ahead of the analysis, so that decoding and tracking overlap. Holds at most
// kBuffers packed frames, whatever the video's length.
class FrameFeed {
 public:
  static constexpr int kBuffers = 4;

  // One position in order. `buffer` is the packed frame delivered for it, or -1 when it
  // has no picture of its own and shows the one before.
  struct Item {
    std::int32_t position = 0;
    int buffer = -1;
  };

  // Positions `first` to `last` of a stream starting at `start`, in frames of
  // `packedBytes` bytes. The item of `first` always carries a picture: its own, else the
  // nearest earlier one, else the first later one; when no position from `start` to
  // `last` decodes, the feed gives no item at all.
  FrameFeed(video::AviFrames& frames, std::size_t packedBytes, std::int32_t start,
            std::int32_t first, std::int32_t last);
  ~FrameFeed();
  FrameFeed(const FrameFeed&) = delete;
  FrameFeed& operator=(const FrameFeed&) = delete;

  // The next position's item; empty when the feed has ended.
  [[nodiscard]] std::optional<Item> Next();
  [[nodiscard]] std::span<const std::uint8_t> Bytes(int buffer) const;
  // Gives a buffer back once its picture is no longer needed.
  void Release(int buffer);

 private:
  void Run();
  [[nodiscard]] std::optional<int> TakeFree();
  [[nodiscard]] bool Fetch(std::int32_t n, int buffer);
  void Push(Item item);

  video::AviFrames& frames_;
  const std::size_t packedBytes_;
  const std::int32_t start_;
  const std::int32_t first_;
  const std::int32_t last_;
  std::vector<std::vector<std::uint8_t>> buffers_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::queue<Item> ready_;
  std::vector<int> free_;
  bool ended_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace mobirel::cli
