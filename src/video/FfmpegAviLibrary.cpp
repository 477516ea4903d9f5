/*
 * Opens an AVI by reading its headers with the RIFF reader and then having FFmpeg open the same
 * source, and hands out file, stream and frame handles. Both entry points meet in OpenSource,
 * which gathers the results in one shared, read-only record. Positions and sizes are answered from
 * the RIFF header, while the stream index and codec name come from FFmpeg.
 */
#include "video/FfmpegAviLibrary.h"

#include <limits>

#include "video/FfmpegDemuxer.h"
#include "video/FfmpegFrames.h"
#include "video/RiffReader.h"

namespace mobirel::video {
namespace {

// What every handle of one opened file shares; handles may outlive each other.
struct OpenedAvi {
  // Kept because frames are opened from the source again, long after the demuxer used for opening
  // is gone.
  VideoSource source;
  RiffReadResult riff;
  // Stays -1 when there is no video stream, which GetStream turns into an error.
  int streamIndex = -1;
  std::string codec;
};

class FfmpegAviStream final : public AviStream {
 public:
  explicit FfmpegAviStream(std::shared_ptr<const OpenedAvi> avi) : avi_(std::move(avi)) {}

  std::int32_t Start() override {
    const std::uint32_t start = avi_->riff.header.dwStart;
    return start > std::uint32_t(std::numeric_limits<std::int32_t>::max()) ? -1
                                                                           : std::int32_t(start);
  }
  // -1 as well when the last position would not fit in 32 signed bits.
  std::int32_t Length() override {
    // Added in 64 bits so the sum cannot wrap: start 2147483000 with length 1000 ends at
    // 2147484000, above 2147483647, so the answer is -1 although 1000 alone would fit.
    const std::uint64_t end =
        std::uint64_t(avi_->riff.header.dwStart) + std::uint64_t(avi_->riff.header.dwLength);
    return end > std::uint64_t(std::numeric_limits<std::int32_t>::max())
               ? -1
               : std::int32_t(avi_->riff.header.dwLength);
  }
  std::int32_t Info(AviStreamInfo& info) override {
    info = ToStreamInfo(avi_->riff.header);
    info.codec = avi_->codec;
    return 0;
  }
  // A request smaller than the stored frame is a picture fitted to the window: it is
  // scaled down by averaging. Any other size keeps the converter's own filter.
  std::unique_ptr<AviFrames> GetFrameOpen(const BitmapInfoHeader& requested) override {
    const FrameRect& frame = avi_->riff.header.rcFrame;
    const std::int32_t width = std::int32_t(frame.right) - frame.left;
    const std::int32_t height = std::int32_t(frame.bottom) - frame.top;
    const std::int32_t requestedHeight =
        requested.biHeight < 0 ? -requested.biHeight : requested.biHeight;
    // One smaller side is enough: for a stored 640x480 frame, 320x960 is averaged, while 640x480
    // or 1280x960 is bicubic. Heights are compared without their sign, which only tells the row
    // order.
    const bool reduced = requested.biWidth < width || requestedHeight < height;
    return FfmpegFrames::Open(avi_->source, avi_->streamIndex, avi_->riff.header.dwStart,
                              avi_->riff.header.dwLength, requested,
                              reduced ? SWS_AREA : SWS_BICUBIC, avi_->riff.shorterThanClaimed);
  }

 private:
  std::shared_ptr<const OpenedAvi> avi_;
};

class FfmpegAviFile final : public AviFile {
 public:
  explicit FfmpegAviFile(std::shared_ptr<const OpenedAvi> avi) : avi_(std::move(avi)) {}
  std::int32_t Info() override { return 0; }
  std::int32_t GetStream(std::unique_ptr<AviStream>& stream) override {
    stream.reset();
    // Two separate cases: the RIFF reader found no video, or it did but FFmpeg lists none.
    if (!avi_->riff.ok() || avi_->streamIndex < 0)
      return AVERROR_STREAM_NOT_FOUND;
    stream = std::make_unique<FfmpegAviStream>(avi_);
    return 0;
  }

 private:
  std::shared_ptr<const OpenedAvi> avi_;
};

// FFmpeg's index of the stream the RIFF reader found; for AVI it is the same stream,
// the check guards against files FFmpeg numbers differently.
int VideoStreamIndex(const AVFormatContext& format, int riffIndex) {
  // The sign is tested first because -1 cast to unsigned would be a huge index. If index 1 is
  // audio to FFmpeg and stream 0 is video, the loop below returns 0.
  if (riffIndex >= 0 && unsigned(riffIndex) < format.nb_streams &&
      format.streams[riffIndex]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
    return riffIndex;
  for (unsigned i = 0; i < format.nb_streams; ++i)
    if (format.streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
      return int(i);
  return -1;
}

std::int32_t OpenSource(VideoSource source, RiffReadResult riff, std::unique_ptr<AviFile>& file) {
  file.reset();
  // A file without video goes on to open, so the caller learns of it from GetStream and not from
  // here.
  switch (riff.status) {
    case RiffStatus::Ok:
    case RiffStatus::NoVideoStream:
      break;
    case RiffStatus::Unreadable:
      return AVERROR(EIO);
    default:
      return AVERROR_INVALIDDATA;
  }
  // Lives only for this call: it proves that FFmpeg accepts the input and supplies the stream
  // index and codec. It must open before source is moved into the shared record.
  std::unique_ptr<FfmpegDemuxer> demuxer;
  if (const int result = FfmpegDemuxer::Open(source, demuxer); result != 0)
    return result;
  auto avi = std::make_shared<OpenedAvi>();
  avi->source = std::move(source);
  avi->riff = riff;
  if (riff.ok()) {
    avi->streamIndex = VideoStreamIndex(*demuxer->context(), riff.header.streamIndex);
    if (avi->streamIndex >= 0) {
      const AVCodecParameters& parameters =
          *demuxer->context()->streams[avi->streamIndex]->codecpar;
      const AVCodec* decoder = avcodec_find_decoder(parameters.codec_id);
      // Without a decoder in this FFmpeg build, the codec's general name is reported instead and
      // opening still succeeds.
      avi->codec = decoder != nullptr ? decoder->name : avcodec_get_name(parameters.codec_id);
    }
  }
  file = std::make_unique<FfmpegAviFile>(std::move(avi));
  return 0;
}

}  // namespace

std::int32_t FfmpegAviLibrary::Open(const std::string& path, std::unique_ptr<AviFile>& file) {
  file.reset();
  // A NUL inside the path would cut it short at the C calls, which could then open a different
  // file.
  if (path.empty() || path.find('\0') != std::string::npos)
    return AVERROR(ENOENT);
  return OpenSource(VideoSource{path, nullptr}, ReadFirstVideoHeaderFromFile(path), file);
}

std::int32_t FfmpegAviLibrary::OpenMemory(std::vector<std::uint8_t> bytes,
                                          std::unique_ptr<AviFile>& file) {
  auto shared = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
  // Parsed before shared is moved into the source on the next line; afterwards the pointer here is
  // empty.
  RiffReadResult riff = ReadFirstVideoHeader(*shared);
  return OpenSource(VideoSource{{}, std::move(shared)}, riff, file);
}

}  // namespace mobirel::video
