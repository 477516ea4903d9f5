#include "cli/TimedShower.h"

#include <utility>

#include "cli/PackedFrame.h"
#include "video/AviLibrary.h"

namespace mobirel::cli {

TimedShower::TimedShower(video::TimedVideo& video, PackedScreen& screen)
    : video_(video), screen_(screen) {}

bool TimedShower::Show(std::int32_t n) {
  // A band of the picture shown last that could not be converted ends the video as a
  // picture that could not be.
  if (screen_.FillFailed())
    ended_ = failed_ = true;
  if (failed_)
    return false;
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
    if (static_cast<std::int32_t>(times_.size()) - 1 < n) {
      // A picture passed over: the one shown before may be overwritten by the next.
      screen_.Clear();
      shown_ = -1;
      continue;
    }
    PackedScreen::RowFiller filler;
    if (video::PictureRows* rows = picture.rows)
      filler = [rows](std::int32_t top, std::int32_t bottom) { return rows->Fill(top, bottom); };
    if (!IsPackedFrameOf(picture.bitmap, size.width, size.height) ||
        !screen_.ShowRows(size.width, size.height,
                          picture.bitmap.subspan(sizeof(video::BitmapInfoHeader)),
                          static_cast<std::size_t>(video::PackedRowBytes(size.width)),
                          std::move(filler), video::kPictureRowBand)) {
      ended_ = failed_ = true;
      break;
    }
    shown_ = n;
    return true;
  }
  return false;
}

}  // namespace mobirel::cli
