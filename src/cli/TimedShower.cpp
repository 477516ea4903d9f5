#include "cli/TimedShower.h"

#include "cli/PackedFrame.h"

namespace mobirel::cli {

TimedShower::TimedShower(video::TimedVideo& video, MemoryScreen& screen)
    : video_(video), screen_(screen) {}

bool TimedShower::Show(std::int32_t n) {
  if (n == shown_)
    return true;
  const video::PixelSize size = video_.PictureSize();
  while (!ended_ && static_cast<std::int32_t>(times_.size()) <= n) {
    video::TimedPicture picture;
    const video::NextPicture next = video_.Next(picture);
    if (next != video::NextPicture::Delivered) {
      ended_ = true;
      failed_ = next == video::NextPicture::Failed;
      break;
    }
    times_.push_back(picture.seconds);
    if (static_cast<std::int32_t>(times_.size()) - 1 < n)
      continue;
    if (!PackedFrameToPixels(picture.bitmap, size.width, size.height, pixels_)) {
      ended_ = failed_ = true;
      break;
    }
    // The screen takes the pixels; the next picture gets a buffer of its own.
    screen_.SetPicture(size.width, size.height, std::move(pixels_));
    pixels_ = {};
    shown_ = n;
    return true;
  }
  return false;
}

}  // namespace mobirel::cli
