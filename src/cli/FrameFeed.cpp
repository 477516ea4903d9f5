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
      // One less than decoded ahead: the sequencer holds one more, looking ahead.
      fetched_(kPackedAhead - 1),
      pictures_(kPicturesAhead) {
  decoder_ = std::thread([this] { Decode(); });
  sequencer_ = std::thread([this] { Sequence(); });
}

FrameFeed::~FrameFeed() {
  fetched_.Close();
  pictures_.Close();
  decoder_.join();
  sequencer_.join();
}

bool FrameFeed::Fetch(std::int32_t n, std::vector<PixelValue>& pixels) {
  return PackedFrameToPixels(frames_.GetFrame(n), width_, height_, pixels);
}

void FrameFeed::Decode() {
  // The nearest earlier picture is found as the import finds it: walking forward from
  // the start, so that the video is decoded once. A failed fetch leaves the pixels as
  // they were, so they end holding the last picture that decoded.
  std::vector<PixelValue> pixels;
  bool found = Fetch(first_, pixels);
  for (std::int32_t n = start_; !found && n < first_; ++n) {
    if (Fetch(n, pixels)) {
      found = true;
      for (std::int32_t k = n + 1; k < first_; ++k)
        (void)Fetch(k, pixels);
    }
  }
  for (std::int32_t n = first_ + 1; !found && n <= last_; ++n)
    found = Fetch(n, pixels);
  if (!found || !fetched_.Push({first_, true, std::move(pixels)}))
    return fetched_.Close();

  for (std::int32_t n = first_ + 1; n <= last_; ++n) {
    Fetched next{n, false, {}};
    next.own = Fetch(n, next.pixels);
    if (!fetched_.Push(std::move(next)))
      break;
  }
  fetched_.Close();
}

void FrameFeed::Sequence() {
  // Each picture is looked at together with the position after it: only when that one
  // repeats it is the picture copied rather than handed over.
  std::vector<PixelValue> held;
  std::optional<Fetched> fetched = fetched_.Pop();
  while (fetched) {
    if (fetched->own)
      held = std::move(fetched->pixels);
    std::optional<Fetched> following = fetched_.Pop();
    const bool repeated = following && !following->own;
    Picture picture{fetched->position, repeated ? held : std::move(held)};
    if (!pictures_.Push(std::move(picture)))
      break;
    fetched = std::move(following);
  }
  pictures_.Close();
}

}  // namespace mobirel::cli
