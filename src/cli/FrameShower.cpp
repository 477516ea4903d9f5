#include "cli/FrameShower.h"

#include "cli/PackedFrame.h"

namespace mobirel::cli {

FrameShower::FrameShower(video::AviFrames& frames, MemoryScreen& screen, std::int32_t width,
                         std::int32_t height)
    : frames_(frames), screen_(screen), width_(width), height_(height) {}

bool FrameShower::Decode(std::int32_t n) {
  return PackedFrameToPixels(frames_.GetFrame(n), width_, height_, picture_);
}

void FrameShower::Present() {
  // The screen takes its own copy: the clean picture must outlive the marks painted on it.
  screen_.SetPicture(width_, height_, picture_);
}

bool FrameShower::ShowFirst(std::int32_t start, std::int32_t first, std::int32_t last) {
  bool found = Decode(first);
  // The nearest earlier picture, found as the import finds it: walking forward from
  // the start, so that the video is decoded once.
  for (std::int32_t n = start; !found && n < first; ++n) {
    if (Decode(n)) {
      for (std::int32_t k = n + 1; k < first; ++k)
        (void)Decode(k);
      found = true;
    }
  }
  for (std::int32_t n = first + 1; !found && n <= last; ++n)
    found = Decode(n);
  if (!found)
    return false;
  shown_ = first;
  Present();
  return true;
}

void FrameShower::Show(std::int32_t n) {
  if (n != shown_)
    (void)Decode(n);
  shown_ = n;
  Present();
}

}  // namespace mobirel::cli
