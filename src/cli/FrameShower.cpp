/*
 * Hands pictures from a FrameFeed to a screen in memory: ShowFirst starts the feed and takes its
 * first picture, and each Show of a new position takes the next one, so positions must be asked
 * for in order, without gaps.
 */
#include "cli/FrameShower.h"

namespace mobirel::cli {

FrameShower::FrameShower(video::AviFrames& frames, MemoryScreen& screen, std::int32_t width,
                         std::int32_t height)
    : frames_(frames), screen_(screen), width_(width), height_(height) {}

bool FrameShower::ShowFirst(std::int32_t start, std::int32_t first, std::int32_t last) {
  feed_ = std::make_unique<FrameFeed>(frames_, width_, height_, start, first, last);
  std::optional<FrameFeed::Picture> picture = feed_->Next();
  if (!picture)
    return false;
  screen_.SetPicture(width_, height_, std::move(picture->pixels));
  shown_ = first;
  return true;
}

void FrameShower::Show(std::int32_t n) {
  // Showing the same position again must not take a picture, or the feed would run one ahead.
  if (n == shown_ || !feed_)
    return;
  // Pictures come in position order, one per position after the first.
  if (std::optional<FrameFeed::Picture> picture = feed_->Next())
    screen_.SetPicture(width_, height_, std::move(picture->pixels));
  shown_ = n;
}

}  // namespace mobirel::cli
