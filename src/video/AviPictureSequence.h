#pragma once

// The AVI reader: the positions of the stream's stored header, start .. start + length
// (cut at the 16-bit frame count), each with the picture the frame-extraction handle
// delivers at the requested size. A position whose picture cannot be delivered shows the
// previous picture again, and leading positions without one show the first picture that
// comes, as the frame images have always been written; but a file cut short ends where
// its last picture is (CutShortAt), no position past it is delivered. A thread of its own decodes a
// few positions ahead of the reader; what it holds is bounded whatever the video's length.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "core/BoundedQueue.h"
#include "video/PictureSequence.h"
#include "video/VideoOpening.h"

namespace mobirel::video {

// The description of an AVI stream from its stored header.
[[nodiscard]] VideoDescription DescribeAvi(const OpenedVideo& video);

class AviPictureSequence final : public PictureSequence {
 public:
  // Positions decoded ahead of the reader.
  static constexpr std::size_t kDecodedAhead = 4;

  // Told of a leading position without a picture (SequenceOptions::leadingPosition).
  using LeadingPosition = std::function<bool(std::int64_t position)>;

  // `video` opened with its frame-extraction handle, which asks for pictures of
  // video.requested. The handles are released, in their order, when the sequence goes.
  explicit AviPictureSequence(OpenedVideo video, LeadingPosition leadingPosition = {});
  ~AviPictureSequence() override;
  AviPictureSequence(const AviPictureSequence&) = delete;
  AviPictureSequence& operator=(const AviPictureSequence&) = delete;

  [[nodiscard]] const VideoDescription& Description() const override { return description_; }
  [[nodiscard]] PixelSize PictureSize() const override { return size_; }
  [[nodiscard]] NextPicture Next(SequencePicture& picture) override;
  [[nodiscard]] std::optional<std::int64_t> CutShortAt() const override { return cutShortAt_; }

 private:
  // A decoded position: its bitmap, unless it has no picture of its own; or, marked
  // `cutShort`, the position where the file's pictures end.
  struct Fetched {
    std::int32_t position = 0;
    bool own = false;
    std::vector<std::uint8_t> bitmap;
    bool cutShort = false;
  };

  void Decode();
  // A bitmap the reader has done with, to be filled again, or a new one.
  [[nodiscard]] std::vector<std::uint8_t> SpareBitmap();

  OpenedVideo video_;
  LeadingPosition leadingPosition_;
  VideoDescription description_;
  PixelSize size_;
  std::int32_t end_ = 0;
  // The next position to deliver, and the last one taken from the decoding thread.
  std::int32_t next_ = 0;
  std::int32_t fetchedUpTo_ = -1;
  std::vector<std::uint8_t> held_;
  bool holding_ = false;
  bool failed_ = false;
  bool stopped_ = false;
  std::optional<std::int64_t> cutShortAt_;
  BoundedQueue<Fetched> fetched_{kDecodedAhead};
  // Bitmaps handed back by the reader, so that a long video allocates none per picture.
  std::mutex sparesMutex_;
  std::vector<std::vector<std::uint8_t>> spares_;
  // Started by the first Next, so that opening a video decodes nothing.
  std::optional<std::thread> decoder_;
};

}  // namespace mobirel::video
