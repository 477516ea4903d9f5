// Imports every frame of an AVI file to BMP files the way the program does (through the
// picture sequence, its pictures decoded ahead), and reports
// the time taken and the peak resident memory, for comparison with the ffmpeg tool.
//
//   import_bench IN.avi OUT_DIR

#include <sys/resource.h>

#include <QDir>
#include <QString>
#include <chrono>
#include <cstdio>
#include <memory>
#include <variant>

#include "video/BmpFrameWriter.h"
#include "video/FfmpegAviLibrary.h"
#include "video/VideoOpener.h"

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
  SequenceOpening opening = OpenPictureSequence(library, QString::fromLocal8Bit(argv[1]), {});
  if (!std::holds_alternative<std::unique_ptr<PictureSequence>>(opening)) {
    std::fprintf(stderr, "cannot read the pictures of %s\n", argv[1]);
    return 1;
  }
  PictureSequence& sequence = *std::get<std::unique_ptr<PictureSequence>>(opening);
  const std::int64_t length = sequence.Description().frameCount.value_or(0);
  BmpFrameWriter writer;
  int written = 0;
  SequencePicture picture;
  while (sequence.Next(picture) == NextPicture::Delivered) {
    if (!writer.TakePackedBitmap(picture.bitmap))
      continue;
    if (writer.WriteToFile(
            out.filePath(QString::number(picture.position) + QStringLiteral(".bmp"))))
      ++written;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  std::printf("frames=%lld written=%d seconds=%.3f peak_rss_kb=%ld\n",
              static_cast<long long>(length), written, seconds, PeakResidentKilobytes());
  return written == length ? 0 : 1;
}
