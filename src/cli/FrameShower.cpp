#include "cli/FrameShower.h"

#include "cli/PackedFrame.h"

namespace mobirel::cli {

FrameShower::FrameShower(video::AviFrames& frames, MemoryScreen& screen, std::int32_t width,
                         std::int32_t height)
    : frames_(frames), screen_(screen), width_(width), height_(height) {}

void FrameShower::Present(int buffer) {
  std::vector<PixelValue> pixels;
  if (PackedFrameToPixels(feed_->Bytes(buffer), width_, height_, pixels))
    screen_.SetPicture(width_, height_, std::move(pixels));
}

bool FrameShower::ShowFirst(std::int32_t start, std::int32_t first, std::int32_t last) {
  const std::size_t stride = (static_cast<std::size_t>(width_) * 3 + 3) & ~std::size_t{3};
  const std::size_t packedBytes =
      sizeof(video::BitmapInfoHeader) + stride * static_cast<std::size_t>(height_);
  feed_ = std::make_unique<FrameFeed>(frames_, packedBytes, start, first, last);
  const std::optional<FrameFeed::Item> item = feed_->Next();
  if (!item)
    return false;
  held_ = item->buffer;
  shown_ = first;
  Present(held_);
  return true;
}

void FrameShower::Show(std::int32_t n) {
  if (n != shown_ && feed_) {
    // Items come in position order, one per position after the first.
    const std::optional<FrameFeed::Item> item = feed_->Next();
    if (item && item->buffer >= 0) {
      feed_->Release(held_);
      held_ = item->buffer;
    }
  }
  shown_ = n;
  if (held_ >= 0)
    Present(held_);
}

}  // namespace mobirel::cli
