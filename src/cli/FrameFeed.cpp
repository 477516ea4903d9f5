#include "cli/FrameFeed.h"

#include <algorithm>
#include <cstring>

namespace mobirel::cli {

FrameFeed::FrameFeed(video::AviFrames& frames, std::size_t packedBytes, std::int32_t start,
                     std::int32_t first, std::int32_t last)
    : frames_(frames),
      packedBytes_(packedBytes),
      start_(start),
      first_(first),
      last_(last),
      buffers_(kBuffers, std::vector<std::uint8_t>(packedBytes)) {
  for (int b = kBuffers - 1; b >= 0; --b)
    free_.push_back(b);
  thread_ = std::thread([this] { Run(); });
}

FrameFeed::~FrameFeed() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

std::optional<FrameFeed::Item> FrameFeed::Next() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !ready_.empty() || ended_; });
  if (ready_.empty())
    return std::nullopt;
  const Item item = ready_.front();
  ready_.pop();
  return item;
}

std::span<const std::uint8_t> FrameFeed::Bytes(int buffer) const {
  return buffers_[static_cast<std::size_t>(buffer)];
}

void FrameFeed::Release(int buffer) {
  if (buffer < 0)
    return;
  {
    std::lock_guard lock(mutex_);
    free_.push_back(buffer);
  }
  changed_.notify_all();
}

std::optional<int> FrameFeed::TakeFree() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !free_.empty() || stopping_; });
  if (stopping_)
    return std::nullopt;
  const int buffer = free_.back();
  free_.pop_back();
  return buffer;
}

bool FrameFeed::Fetch(std::int32_t n, int buffer) {
  const std::span<const std::uint8_t> frame = frames_.GetFrame(n);
  if (frame.size() != packedBytes_)
    return false;
  std::memcpy(buffers_[static_cast<std::size_t>(buffer)].data(), frame.data(), packedBytes_);
  return true;
}

void FrameFeed::Push(Item item) {
  {
    std::lock_guard lock(mutex_);
    ready_.push(item);
  }
  changed_.notify_all();
}

void FrameFeed::Run() {
  const auto end = [this] {
    {
      std::lock_guard lock(mutex_);
      ended_ = true;
    }
    changed_.notify_all();
  };
  const std::optional<int> buffer = TakeFree();
  if (!buffer)
    return end();
  // The nearest earlier picture is found as the import finds it: walking forward from
  // the start, so that the video is decoded once. A failed fetch leaves the buffer as it
  // was, so it ends holding the last picture that decoded.
  bool found = Fetch(first_, *buffer);
  for (std::int32_t n = start_; !found && n < first_; ++n) {
    if (Fetch(n, *buffer)) {
      found = true;
      for (std::int32_t k = n + 1; k < first_; ++k)
        (void)Fetch(k, *buffer);
    }
  }
  for (std::int32_t n = first_ + 1; !found && n <= last_; ++n)
    found = Fetch(n, *buffer);
  if (!found)
    return end();
  Push({first_, *buffer});

  for (std::int32_t n = first_ + 1; n <= last_; ++n) {
    const std::optional<int> next = TakeFree();
    if (!next)
      return end();
    if (Fetch(n, *next)) {
      Push({n, *next});
    } else {
      Release(*next);
      Push({n, -1});
    }
  }
  end();
}

}  // namespace mobirel::cli
