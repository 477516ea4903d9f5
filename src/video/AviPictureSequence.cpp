/*
 * Turns an opened AVI stream into a run of timed pictures. A decoding thread walks the positions
 * and copies each frame into a bounded queue, which Next empties on the caller's thread. Next
 * keeps the latest picture and delivers it again for positions that have none. Used bitmaps return
 * to the decoder through a mutex-guarded pool of spares.
 */
#include "video/AviPictureSequence.h"

#include <utility>

#include "video/PackedBitmap.h"

namespace mobirel::video {

VideoDescription DescribeAvi(const OpenedVideo& video) {
  VideoDescription description;
  const FrameRect& rect = video.info.rcFrame;
  description.container = ContainerKind::Avi;
  description.codec = video.info.codec;
  description.upright = PixelSize{static_cast<std::int32_t>(rect.right) - rect.left,
                                  static_cast<std::int32_t>(rect.bottom) - rect.top};
  description.start = video.start;
  description.frameCount = video.length;
  description.exactCount = true;
  description.cut = video.positions.cut;
  description.rateNumerator = video.info.dwRate;
  description.rateDenominator = video.info.dwScale;
  description.frameRate = video.timing.frameRate;
  description.rateForced = video.timing.frameRateForced;
  // A zero rate leaves the duration unset instead of dividing by it; 300 frames at scale 1 and
  // rate 25 give 12 seconds.
  if (video.info.dwRate != 0)
    description.durationSeconds = double(video.length) * video.info.dwScale / video.info.dwRate;
  return description;
}

// The description is built from the member, since the parameter has already been moved from; this
// needs video_ declared before description_.
AviPictureSequence::AviPictureSequence(OpenedVideo video, LeadingPosition leadingPosition)
    : video_(std::move(video)),
      leadingPosition_(std::move(leadingPosition)),
      description_(DescribeAvi(video_)),
      end_(video_.positions.end),
      next_(video_.positions.start) {
  if (video_.requested)
    size_ = PixelSize{video_.requested->biWidth, video_.requested->biHeight};
}

// Decode uses this object's members, so the thread must have ended before they are destroyed.
AviPictureSequence::~AviPictureSequence() {
  fetched_.Close();
  if (decoder_)
    decoder_->join();
}

std::vector<std::uint8_t> AviPictureSequence::SpareBitmap() {
  std::lock_guard lock(sparesMutex_);
  if (spares_.empty())
    return {};
  std::vector<std::uint8_t> spare = std::move(spares_.back());
  spares_.pop_back();
  return spare;
}

void AviPictureSequence::Decode() {
  for (std::int32_t n = video_.positions.start; n < end_; ++n) {
    Fetched fetched{n, false, {}};
    const std::span<const std::uint8_t> bitmap = video_.frames->GetFrame(n);
    if (IsPackedFrameOf(bitmap, size_.width, size_.height)) {
      fetched.own = true;
      fetched.bitmap = SpareBitmap();
      // The handle's bytes last only until its next GetFrame, so they are copied, into a spare's
      // capacity where it suffices.
      fetched.bitmap.assign(bitmap.begin(), bitmap.end());
    } else if (video_.frames->EndsBefore(n)) {
      fetched.cutShort = true;
      (void)fetched_.Push(std::move(fetched));
      break;
    }
    if (!fetched_.Push(std::move(fetched)))
      return;
  }
  fetched_.Close();
}

NextPicture AviPictureSequence::Next(SequencePicture& picture) {
  if (failed_)
    return NextPicture::Failed;
  if (stopped_ || next_ >= end_ || video_.frames == nullptr)
    return NextPicture::End;
  if (!decoder_)
    decoder_.emplace([this] { Decode(); });
  // Leading positions wait for the first picture that comes; later ones take theirs, or
  // keep the one held.
  while (!holding_ || fetchedUpTo_ < next_) {
    std::optional<Fetched> fetched = fetched_.Pop();
    if (!fetched) {
      // Running out before any picture came is a failure, and later calls repeat it; with one held
      // it is a normal end.
      failed_ = !holding_;
      return holding_ ? NextPicture::End : NextPicture::Failed;
    }
    if (fetched->cutShort) {
      cutShortAt_ = fetched->position;
      stopped_ = true;
      failed_ = !holding_;
      return holding_ ? NextPicture::End : NextPicture::Failed;
    }
    fetchedUpTo_ = fetched->position;
    if (fetched->own) {
      if (holding_) {
        std::lock_guard lock(sparesMutex_);
        spares_.push_back(std::move(held_));
      }
      held_ = std::move(fetched->bitmap);
      holding_ = true;
    } else if (!holding_ && leadingPosition_ && !leadingPosition_(fetched->position)) {
      // A refusal by the callback ends the sequence for good, but as End, not Failed.
      stopped_ = true;
      return NextPicture::End;
    }
  }
  const double rate = description_.frameRate > 0 ? description_.frameRate : kFallbackFrameRate;
  picture = SequencePicture{next_, double(next_ - video_.positions.start) / rate, held_, nullptr};
  ++next_;
  return NextPicture::Delivered;
}

}  // namespace mobirel::video
