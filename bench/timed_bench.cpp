// Reads every picture of a video through the timed reader, upright and optionally fitted
// into a box, and reports the time taken and the peak resident memory, for comparison
// with the ffmpeg tool. With OUT_DIR each picture is written there as N.bmp (from 1, as
// ffmpeg's %d.bmp); without it the pictures are only decoded and converted in memory.
//
//   timed_bench IN [OUT_DIR] [--fit WxH]

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "video/FfmpegError.h"
#include "video/FfmpegTimedVideo.h"

namespace {

long PeakResidentKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void PutLittleEndian(unsigned char* at, std::uint32_t value) {
  for (int k = 0; k < 4; ++k)
    at[k] = static_cast<unsigned char>(value >> (8 * k));
}

// The picture as a BMP file: the 14-byte file header, then the packed bitmap.
bool WriteBmp(const std::string& path, std::span<const std::uint8_t> bitmap) {
  unsigned char header[14] = {'B', 'M'};
  PutLittleEndian(header + 2, std::uint32_t(sizeof header + bitmap.size()));
  PutLittleEndian(header + 10, 54);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr)
    return false;
  const bool written = std::fwrite(header, 1, sizeof header, file) == sizeof header &&
                       std::fwrite(bitmap.data(), 1, bitmap.size(), file) == bitmap.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace mobirel::video;
  std::string input;
  std::optional<std::string> folder;
  TimedVideoOptions options;
  for (int k = 1; k < argc; ++k) {
    int width = 0, height = 0;
    if (std::strcmp(argv[k], "--fit") == 0 && k + 1 < argc &&
        std::sscanf(argv[k + 1], "%dx%d", &width, &height) == 2) {
      options.fitBox = PixelSize{width, height};
      ++k;
    } else if (input.empty()) {
      input = argv[k];
    } else if (!folder) {
      folder = argv[k];
    } else {
      input.clear();
      break;
    }
  }
  if (input.empty()) {
    std::fprintf(stderr, "usage: %s IN [OUT_DIR] [--fit WxH]\n", argv[0]);
    return 2;
  }
  const auto began = std::chrono::steady_clock::now();
  std::unique_ptr<FfmpegTimedVideo> video;
  if (const int result = FfmpegTimedVideo::Open(VideoSource{input, nullptr}, options, video);
      result != 0) {
    std::fprintf(stderr, "cannot open %s: %s\n", input.c_str(), FfmpegErrorText(result).c_str());
    return 1;
  }
  SequencePicture picture;
  NextPicture next;
  double last = 0;
  while ((next = video->Next(picture)) == NextPicture::Delivered) {
    last = picture.seconds;
    if (folder &&
        !WriteBmp(*folder + "/" + std::to_string(picture.position + 1) + ".bmp", picture.bitmap)) {
      std::fprintf(stderr, "cannot write picture %lld\n", static_cast<long long>(picture.position));
      return 1;
    }
  }
  if (next == NextPicture::Failed) {
    std::fprintf(stderr, "picture %lld could not be converted\n",
                 static_cast<long long>(picture.position + 1));
    return 1;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  const VideoFacts& facts = video->Facts();
  std::printf("%s %s %dx%d rotation %d%s -> %dx%d, %lld pictures, last at %.6f s\n",
              facts.container.c_str(), facts.codec.c_str(), facts.stored.width, facts.stored.height,
              facts.orientation.rotation, facts.orientation.mirrored ? " mirrored" : "",
              video->PictureSize().width, video->PictureSize().height,
              static_cast<long long>(picture.position + 1), last);
  std::printf("%.3f s, peak %ld KiB\n", seconds, PeakResidentKilobytes());
  return 0;
}
