// Imports every frame of an AVI file to BMP files the way the program does, and reports
// the time taken and the peak resident memory, for comparison with the ffmpeg tool.
//
//   import_bench IN.avi OUT_DIR

#include <sys/resource.h>

#include <QDir>
#include <QString>
#include <chrono>
#include <cstdio>
#include <memory>

#include "video/BmpFrameWriter.h"
#include "video/FfmpegAviLibrary.h"
#include "video/FfmpegError.h"

namespace {

long PeakResidentKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace mobirel::video;
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s IN.avi OUT_DIR\n", argv[0]);
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[2]));
  const auto began = std::chrono::steady_clock::now();

  FfmpegAviLibrary library;
  std::unique_ptr<AviFile> file;
  std::unique_ptr<AviStream> stream;
  AviStreamInfo info;
  if (const std::int32_t opened = library.Open(argv[1], file); opened != 0) {
    std::fprintf(stderr, "cannot open %s: %s\n", argv[1], FfmpegErrorText(opened).c_str());
    return 1;
  }
  if (file->GetStream(stream) != 0 || stream->Info(info) != 0) {
    std::fprintf(stderr, "no video stream in %s\n", argv[1]);
    return 1;
  }
  BitmapInfoHeader requested;
  requested.biWidth = info.rcFrame.right - info.rcFrame.left;
  requested.biHeight = info.rcFrame.bottom - info.rcFrame.top;
  requested.biSizeImage = std::uint32_t(PackedRowBytes(requested.biWidth) * requested.biHeight);
  std::unique_ptr<AviFrames> frames = stream->GetFrameOpen(requested);
  if (frames == nullptr) {
    std::fprintf(stderr, "no decoder for %s\n", argv[1]);
    return 1;
  }
  const std::int32_t start = stream->Start();
  const std::int32_t length = stream->Length();
  BmpFrameWriter writer;
  int written = 0;
  for (std::int32_t n = start; n < start + length; ++n) {
    if (!writer.TakePackedBitmap(frames->GetFrame(n)))
      continue;
    if (writer.WriteToFile(out.filePath(QString::number(n) + QStringLiteral(".bmp"))))
      ++written;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  std::printf("frames=%d written=%d seconds=%.3f peak_rss_kb=%ld\n", length, written, seconds,
              PeakResidentKilobytes());
  return written == length ? 0 : 1;
}
