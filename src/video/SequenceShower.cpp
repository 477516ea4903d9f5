#include "video/SequenceShower.h"

#include <utility>

#include "video/PackedBitmap.h"

namespace mobirel::video {

SequenceShower::SequenceShower(PictureSequence& sequence, PackedScreen& screen)
    : sequence_(sequence), screen_(screen) {}

bool SequenceShower::Show(std::int32_t n) {
  // A band of the picture shown last that could not be converted ends the sequence as a
  // picture that could not be.
  if (screen_.FillFailed())
    ended_ = failed_ = true;
  if (failed_)
    return false;
  if (n == shown_)
    return true;
  const std::int64_t start = sequence_.Description().start;
  if (n < start)
    return false;
  const PixelSize size = sequence_.PictureSize();
  while (!ended_ && start + static_cast<std::int64_t>(times_.size()) <= n) {
    SequencePicture picture;
    const NextPicture next = sequence_.Next(picture);
    if (next != NextPicture::Delivered) {
      ended_ = true;
      failed_ = next == NextPicture::Failed;
      break;
    }
    times_.push_back(picture.seconds);
    if (picture.position < n) {
      // A position passed over: the one shown before may be overwritten by the next.
      screen_.Clear();
      shown_ = -1;
      continue;
    }
    PackedScreen::RowFiller filler;
    if (PictureRows* rows = picture.rows)
      filler = [rows](std::int32_t top, std::int32_t bottom) { return rows->Fill(top, bottom); };
    if (!IsPackedFrameOf(picture.bitmap, size.width, size.height) ||
        !screen_.ShowRows(size.width, size.height, PackedRows(picture.bitmap),
                          static_cast<std::size_t>(PackedRowBytes(size.width)), std::move(filler),
                          kPictureRowBand)) {
      ended_ = failed_ = true;
      break;
    }
    shown_ = n;
    return true;
  }
  return false;
}

}  // namespace mobirel::video
