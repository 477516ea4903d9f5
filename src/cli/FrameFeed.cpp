#include "cli/FrameFeed.h"

#include <cstring>

#include "cli/PackedFrame.h"

namespace mobirel::cli {

FrameFeed::FrameFeed(video::AviFrames& frames, std::int32_t width, std::int32_t height,
                     std::int32_t start, std::int32_t first, std::int32_t last)
    : frames_(frames),
      width_(width),
      height_(height),
      start_(start),
      first_(first),
      last_(last),
      // One more than decoded ahead: the converter keeps the last picture delivered.
      emptyPacked_(kPackedAhead + 1),
      fetched_(kPackedAhead),
      pictures_(kPicturesAhead) {
  for (std::size_t i = 0; i < kPackedAhead + 1; ++i)
    (void)emptyPacked_.Push({});
  decoder_ = std::thread([this] { Decode(); });
  converter_ = std::thread([this] { Convert(); });
}

FrameFeed::~FrameFeed() {
  emptyPacked_.Close();
  fetched_.Close();
  pictures_.Close();
  decoder_.join();
  converter_.join();
}

bool FrameFeed::Fetch(std::int32_t n, std::vector<std::uint8_t>& packed) {
  const std::span<const std::uint8_t> frame = frames_.GetFrame(n);
  if (!IsPackedFrameOf(frame, width_, height_))
    return false;
  packed.assign(frame.begin(), frame.end());
  return true;
}

void FrameFeed::Decode() {
  std::optional<std::vector<std::uint8_t>> packed = emptyPacked_.Pop();
  if (!packed)
    return fetched_.Close();
  // The nearest earlier picture is found as the import finds it: walking forward from
  // the start, so that the video is decoded once. A failed fetch leaves the buffer as it
  // was, so it ends holding the last picture that decoded.
  bool found = Fetch(first_, *packed);
  for (std::int32_t n = start_; !found && n < first_; ++n) {
    if (Fetch(n, *packed)) {
      found = true;
      for (std::int32_t k = n + 1; k < first_; ++k)
        (void)Fetch(k, *packed);
    }
  }
  for (std::int32_t n = first_ + 1; !found && n <= last_; ++n)
    found = Fetch(n, *packed);
  if (!found || !fetched_.Push({first_, std::move(packed)}))
    return fetched_.Close();

  for (std::int32_t n = first_ + 1; n <= last_; ++n) {
    packed = emptyPacked_.Pop();
    if (!packed)
      break;
    Fetched next{n, std::nullopt};
    if (Fetch(n, *packed))
      next.packed = std::move(packed);
    else
      (void)emptyPacked_.Push(std::move(*packed));
    if (!fetched_.Push(std::move(next)))
      break;
  }
  fetched_.Close();
}

void FrameFeed::Convert() {
  std::vector<std::uint8_t> held;
  while (std::optional<Fetched> fetched = fetched_.Pop()) {
    if (fetched->packed) {
      (void)emptyPacked_.Push(std::move(held));
      held = std::move(*fetched->packed);
    }
    Picture picture{fetched->position, {}};
    (void)PackedFrameToPixels(held, width_, height_, picture.pixels);
    if (!pictures_.Push(std::move(picture)))
      break;
  }
  pictures_.Close();
}

}  // namespace mobirel::cli
