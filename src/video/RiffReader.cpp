/*
 * Finds the first video stream an AVI file declares and copies its header fields, without reading
 * any picture. Both entry points wrap their input in a ByteSource and pass it to ReadFrom. From
 * there ReadHeaders walks the top-level chunks to the 'hdrl' list and loads it into memory,
 * ReadHeaderList goes through its stream lists, and ReadStreamList decodes one of them. Sizes
 * found in the input are compared with the bytes present before they are used. EffectiveFrameRect
 * and ToStreamInfo then work on the decoded header alone.
 */
#include "video/RiffReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace mobirel::video {
namespace {

// The first character goes into the lowest byte, as Le32 reads it, so the two compare equal on any
// machine: "RIFF" is 0x46464952.
constexpr std::uint32_t FourCc(const char (&code)[5]) {
  return std::uint32_t(std::uint8_t(code[0])) | std::uint32_t(std::uint8_t(code[1])) << 8 |
         std::uint32_t(std::uint8_t(code[2])) << 16 | std::uint32_t(std::uint8_t(code[3])) << 24;
}

// Chunks walked at the top level before the header list; real files have one or two.
constexpr int kMaxTopLevelChunks = 64;

std::uint32_t Le32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}
std::uint16_t Le16(const std::uint8_t* p) {
  return std::uint16_t(p[0] | p[1] << 8);
}

// Random access to the input: bounded reads only, the caller gives the destination.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  [[nodiscard]] virtual std::uint64_t Size() const = 0;
  [[nodiscard]] virtual bool Read(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
};

// Keeps a view, not a copy: the caller's bytes must outlive the source.
class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  bool Read(std::uint64_t offset, std::span<std::uint8_t> out) override {
    // Compared by subtraction, since offset + out.size() could wrap; the first test keeps the
    // difference from going below zero.
    if (offset > bytes_.size() || out.size() > bytes_.size() - offset)
      return false;
    if (!out.empty())
      std::memcpy(out.data(), bytes_.data() + offset, out.size());
    return true;
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Owns the file and closes it on destruction. The size is measured once, here; if that fails it
// stays 0 and no byte can be read.
class FileSource final : public ByteSource {
 public:
  explicit FileSource(std::FILE* file) : file_(file) {
    if (fseeko(file_.get(), 0, SEEK_END) == 0) {
      const off_t end = ftello(file_.get());
      size_ = end > 0 ? std::uint64_t(end) : 0;
    }
  }
  std::uint64_t Size() const override { return size_; }
  bool Read(std::uint64_t offset, std::span<std::uint8_t> out) override {
    if (offset > size_ || out.size() > size_ - offset)
      return false;
    return fseeko(file_.get(), off_t(offset), SEEK_SET) == 0 &&
           std::fread(out.data(), 1, out.size(), file_.get()) == out.size();
  }

 private:
  std::unique_ptr<std::FILE, FileCloser> file_;
  std::uint64_t size_ = 0;
};

struct Chunk {
  std::uint32_t id = 0;
  std::uint32_t size = 0;
  // A view into the walked list, valid only as long as that list's memory.
  std::span<const std::uint8_t> body;
};

// Walks the chunks of a list body held in memory; stops with an error on a chunk that
// claims more bytes than the body holds.
class ChunkWalker {
 public:
  explicit ChunkWalker(std::span<const std::uint8_t> body) : body_(body) {}
  // False at the end of the body (or on an error, then truncated() is true).
  [[nodiscard]] bool Next(Chunk& chunk) {
    // at_ never passes the end, so the subtraction cannot wrap. Up to 7 leftover bytes end the
    // walk without counting as truncation.
    if (body_.size() - at_ < 8)
      return false;
    chunk.id = Le32(body_.data() + at_);
    chunk.size = Le32(body_.data() + at_ + 4);
    const std::size_t room = body_.size() - at_ - 8;
    if (chunk.size > room) {
      truncated_ = true;
      return false;
    }
    chunk.body = body_.subspan(at_ + 8, chunk.size);
    at_ += 8 + std::size_t(chunk.size);
    // RIFF pads odd chunks to an even length without counting the pad byte: a chunk of 5 bytes at
    // 0 puts the next one at 14. A pad byte missing at the very end is accepted.
    if (chunk.size % 2 == 1 && at_ < body_.size())
      ++at_;
    return true;
  }
  [[nodiscard]] bool truncated() const { return truncated_; }

 private:
  std::span<const std::uint8_t> body_;
  std::size_t at_ = 0;
  bool truncated_ = false;
};

RiffReadResult Failure(RiffStatus status) {
  return RiffReadResult{status, {}};
}

// One 'strl' list: fills header when its 'strh' is of type 'vids'. Returns Ok for a video
// stream, NoVideoStream for another stream type, or the error met.
RiffStatus ReadStreamList(std::span<const std::uint8_t> body, bool& hasStreamHeader,
                          RiffVideoHeader& header) {
  ChunkWalker walker(body);
  Chunk chunk;
  std::span<const std::uint8_t> strh;
  std::span<const std::uint8_t> strf;
  bool seenStrh = false;
  bool seenStrf = false;
  while (walker.Next(chunk)) {
    // The first chunk of each kind counts; later duplicates are ignored.
    if (chunk.id == FourCc("strh") && !seenStrh) {
      strh = chunk.body;
      seenStrh = true;
    } else if (chunk.id == FourCc("strf") && !seenStrf) {
      strf = chunk.body;
      seenStrf = true;
    }
  }
  // Set before any return, because the caller numbers streams by it even when they are not video.
  hasStreamHeader = seenStrh;
  if (!seenStrh)
    return walker.truncated() ? RiffStatus::Truncated : RiffStatus::NoVideoStream;
  // Tested before truncation, so that a damaged stream of another type is passed over instead of
  // ending the search.
  if (strh.size() < 4 || Le32(strh.data()) != FourCc("vids"))
    return RiffStatus::NoVideoStream;
  if (walker.truncated())
    return RiffStatus::Truncated;
  // The fields read below end at byte 36 of 'strh' (dwLength) and byte 20 of 'strf'
  // (biCompression).
  if (strh.size() < 36 || strf.size() < 20)
    return RiffStatus::Malformed;
  header.fccType = Le32(strh.data());
  header.fccHandler = Le32(strh.data() + 4);
  header.dwScale = Le32(strh.data() + 20);
  header.dwRate = Le32(strh.data() + 24);
  header.dwStart = Le32(strh.data() + 28);
  header.dwLength = Le32(strh.data() + 32);
  // The rectangle may be absent: a shorter 'strh' is still accepted and leaves rcFrame as it was.
  if (strh.size() >= 56) {
    header.rcFrame.left = std::int16_t(Le16(strh.data() + 48));
    header.rcFrame.top = std::int16_t(Le16(strh.data() + 50));
    header.rcFrame.right = std::int16_t(Le16(strh.data() + 52));
    header.rcFrame.bottom = std::int16_t(Le16(strh.data() + 54));
  }
  header.biWidth = std::int32_t(Le32(strf.data() + 4));
  header.biHeight = std::int32_t(Le32(strf.data() + 8));
  header.biBitCount = Le16(strf.data() + 14);
  header.biCompression = Le32(strf.data() + 16);
  return RiffStatus::Ok;
}

RiffReadResult ReadHeaderList(std::span<const std::uint8_t> hdrl) {
  ChunkWalker walker(hdrl);
  Chunk chunk;
  int streamIndex = 0;
  while (walker.Next(chunk)) {
    if (chunk.id != FourCc("LIST") || chunk.size < 4 || Le32(chunk.body.data()) != FourCc("strl"))
      continue;
    RiffVideoHeader header;
    bool hasStreamHeader = false;
    const RiffStatus status = ReadStreamList(chunk.body.subspan(4), hasStreamHeader, header);
    if (status == RiffStatus::Ok) {
      header.streamIndex = streamIndex;
      return RiffReadResult{RiffStatus::Ok, header};
    }
    // An error in a stream list ends the search; no later stream is tried in its place.
    if (status != RiffStatus::NoVideoStream)
      return Failure(status);
    // Only lists with a stream header take a number: a video stream after one audio stream gets
    // index 1.
    if (hasStreamHeader)
      ++streamIndex;
  }
  return Failure(walker.truncated() ? RiffStatus::Truncated : RiffStatus::NoVideoStream);
}

RiffReadResult ReadHeaders(ByteSource& source);

RiffReadResult ReadFrom(ByteSource& source) {
  RiffReadResult result = ReadHeaders(source);
  std::uint8_t riff[8];
  // The RIFF size leaves out its own 8 leading bytes. A claim of 1000 in a file of 900 bytes gives
  // 1008 > 900. The sum is made in 64 bits so that it cannot wrap.
  if (result.status != RiffStatus::NotAvi && source.Read(0, riff))
    result.shorterThanClaimed = 8 + std::uint64_t(Le32(riff + 4)) > source.Size();
  return result;
}

RiffReadResult ReadHeaders(ByteSource& source) {
  std::uint8_t riff[12];
  if (!source.Read(0, riff) || Le32(riff) != FourCc("RIFF") || Le32(riff + 8) != FourCc("AVI "))
    return Failure(RiffStatus::NotAvi);
  // A truncated or still-growing file may claim more than it holds: walk what is there.
  const std::uint64_t claimed = 8 + std::uint64_t(Le32(riff + 4));
  const std::uint64_t end = std::min(claimed, source.Size());
  std::uint64_t at = 12;
  // `at` may have jumped past the end, so at < end must be tested before the subtraction.
  for (int count = 0; count < kMaxTopLevelChunks && at < end && end - at >= 8; ++count) {
    std::uint8_t head[12] = {};
    // A last chunk may have fewer than 4 bytes after its 8-byte head; then only the head is read
    // and no list type is looked for.
    const bool isList = end - at >= 12;
    if (!source.Read(at, std::span<std::uint8_t>(head, isList ? 12 : 8)))
      return Failure(RiffStatus::Unreadable);
    const std::uint32_t size = Le32(head + 4);
    if (isList && Le32(head) == FourCc("LIST") && size >= 4) {
      // The search stops at the picture data: a header list placed after it is not looked for.
      const std::uint32_t type = Le32(head + 8);
      if (type == FourCc("movi"))
        break;
      if (type == FourCc("hdrl")) {
        // Checked before the allocation below, which takes its length from the file. The size >= 4
        // test above keeps size - 4 from wrapping.
        if (size - 4 > kMaxHeaderListBytes)
          return Failure(RiffStatus::TooLarge);
        if (std::uint64_t(size) > end - at - 8)
          return Failure(RiffStatus::Truncated);
        std::vector<std::uint8_t> body(size - 4);
        if (!source.Read(at + 12, body))
          return Failure(RiffStatus::Unreadable);
        return ReadHeaderList(body);
      }
    }
    at += 8 + std::uint64_t(size) + (size % 2);
  }
  return Failure(RiffStatus::NoHeaderList);
}

}  // namespace

RiffReadResult ReadFirstVideoHeader(std::span<const std::uint8_t> bytes) {
  MemorySource source(bytes);
  return ReadFrom(source);
}

RiffReadResult ReadFirstVideoHeaderFromFile(const std::string& path) {
  // Only regular files: opening a named pipe would wait for a writer, and a device may
  // never end. The non-blocking open returns at once whatever the path names.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0)
    return Failure(RiffStatus::Unreadable);
  struct stat status {};
  std::FILE* file = nullptr;
  // fdopen comes last: until it succeeds the descriptor is closed by hand, afterwards FileSource
  // closes it with the file.
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
      (file = ::fdopen(descriptor, "rb")) == nullptr) {
    ::close(descriptor);
    return Failure(RiffStatus::Unreadable);
  }
  FileSource source(file);
  return ReadFrom(source);
}

FrameRect EffectiveFrameRect(const RiffVideoHeader& header) {
  const FrameRect& stored = header.rcFrame;
  // An all-zero rectangle counts as not given, and the format's size replaces it.
  if (stored.left != 0 || stored.top != 0 || stored.right != 0 || stored.bottom != 0)
    return stored;
  const auto clamp16 = [](std::int64_t v) {
    return std::int16_t(std::clamp<std::int64_t>(v, 0, INT16_MAX));
  };
  // The height may be negative (rows stored top-down), and is widened before abs because the
  // lowest 32-bit value has no positive counterpart. -480 gives 480; 40000 is held to 32767.
  return FrameRect{0, 0, clamp16(header.biWidth), clamp16(std::abs(std::int64_t(header.biHeight)))};
}

AviStreamInfo ToStreamInfo(const RiffVideoHeader& header) {
  AviStreamInfo info;
  info.fccType = header.fccType;
  info.fccHandler = header.fccHandler;
  info.dwScale = header.dwScale;
  info.dwRate = header.dwRate;
  info.dwStart = header.dwStart;
  info.dwLength = header.dwLength;
  // The rectangle is the completed one, while the format's sizes are passed on as stored, a
  // negative height included.
  info.rcFrame = EffectiveFrameRect(header);
  info.formatWidth = header.biWidth;
  info.formatHeight = header.biHeight;
  return info;
}

}  // namespace mobirel::video
