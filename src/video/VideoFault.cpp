/*
 * Works out why a video was refused and words the reason in French. The diagnosis goes from the
 * cheapest evidence to the costliest: the errors of opening, the kind of file, then its first
 * bytes. A head with the RIFF/AVI signature is judged by the RIFF reader alone; any other head
 * goes to FFmpeg's probe, unless FFmpeg's own error code already settles it. No state is kept
 * between calls.
 */
#include "video/VideoFault.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "core/FileDescriptor.h"
#include "core/FileErrorText.h"
#include "video/RiffReader.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace mobirel::video {
namespace {

// Bytes of the file's head shown to FFmpeg's probe: enough for every container it reads
// to be told by its first boxes or elements.
constexpr std::size_t kProbeBytes = 64 * 1024;

// True when FFmpeg's probe takes the head for one of the containers the program reads.
bool BeginsAsReadContainer(std::vector<std::uint8_t> head) {
  const auto size = static_cast<int>(head.size());
  // The probe may read past buf_size, so zeroed padding follows the data; size was taken before
  // this and leaves the padding out.
  head.resize(head.size() + AVPROBE_PADDING_SIZE, 0);
  AVProbeData probe{};
  probe.buf = head.data();
  probe.buf_size = size;
  probe.filename = "";
  int score = 0;
  const AVInputFormat* format = av_probe_input_format3(&probe, 1, &score);
  // With an empty filename only the content counts, and a score no better than a matching
  // extension would earn is too weak.
  if (format == nullptr || format->name == nullptr || score <= AVPROBE_SCORE_EXTENSION)
    return false;
  const std::string name = format->name;
  // FFmpeg joins a demuxer's aliases with commas, as in "matroska,webm", hence a search within the
  // name.
  for (const char* family : {"mov", "matroska", "avi"})
    if (name.find(family) != std::string::npos)
      return true;
  return false;
}

}  // namespace

QString VideoFaultText(VideoFault fault) {
  switch (fault) {
    case VideoFault::Missing:
      return FileErrorText(ENOENT, FileAccess::Reading);
    case VideoFault::NoPermission:
      return FileErrorText(EACCES, FileAccess::Reading);
    case VideoFault::NotAVideo:
      return QStringLiteral("ce n'est pas une vidéo");
    case VideoFault::Incomplete:
      return QStringLiteral("le fichier est incomplet");
  }
  return {};
}

VideoFault FaultOfUnreadableVideo(const QString& path, std::optional<int> ffmpegCode) {
  const QByteArray encoded = QFile::encodeName(path);
  if (encoded.isEmpty())
    return VideoFault::Missing;
  // Non-blocking, so that a named pipe without writer does not hold the program.
  const FileDescriptor file(::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0) {
    if (errno == ENOENT || errno == ENOTDIR)
      return VideoFault::Missing;
    if (errno == EACCES || errno == EPERM)
      return VideoFault::NoPermission;
    return VideoFault::NotAVideo;
  }
  // Opening a folder read-only can succeed, so folders and devices are turned away here, before
  // the read.
  struct stat status {};
  if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
    return VideoFault::NotAVideo;
  std::vector<std::uint8_t> head(kProbeBytes);
  const ssize_t got = ::read(file.get(), head.data(), head.size());
  if (got < 0)
    return errno == EACCES ? VideoFault::NoPermission : VideoFault::NotAVideo;
  head.resize(static_cast<std::size_t>(got));
  const bool riffAvi = head.size() >= 12 && std::memcmp(head.data(), "RIFF", 4) == 0 &&
                       std::memcmp(head.data() + 8, "AVI ", 4) == 0;
  if (riffAvi) {
    const RiffReadResult riff = ReadFirstVideoHeaderFromFile(encoded.toStdString());
    return riff.status == RiffStatus::Truncated || riff.shorterThanClaimed ? VideoFault::Incomplete
                                                                           : VideoFault::NotAVideo;
  }
  // Must come before the probe: a whole sound-only MP4 has a recognisable head and would otherwise
  // be called incomplete.
  if (ffmpegCode && *ffmpegCode == AVERROR_STREAM_NOT_FOUND)
    return VideoFault::NotAVideo;
  return BeginsAsReadContainer(std::move(head)) ? VideoFault::Incomplete : VideoFault::NotAVideo;
}

}  // namespace mobirel::video
