#include "video/ContainerLength.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <span>

namespace mobirel::video {
namespace {

// Top-level boxes looked at; real files have a handful.
constexpr int kMaxBoxes = 1024;

// Bounded reads at any offset of the input.
class Input {
 public:
  explicit Input(const VideoSource& source) : memory_(source.memory.get()) {
    if (memory_ != nullptr) {
      size_ = memory_->size();
      return;
    }
    fd_ = ::open(source.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat status {};
    if (fd_ >= 0 && ::fstat(fd_, &status) == 0 && S_ISREG(status.st_mode))
      size_ = std::uint64_t(status.st_size);
  }
  ~Input() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  [[nodiscard]] std::uint64_t Size() const { return size_; }
  // Fills `out` from `offset`; false when the input does not hold that many bytes there.
  [[nodiscard]] bool Read(std::uint64_t offset, std::span<std::uint8_t> out) const {
    if (offset > size_ || out.size() > size_ - offset)
      return false;
    if (memory_ != nullptr) {
      std::memcpy(out.data(), memory_->data() + offset, out.size());
      return true;
    }
    return fd_ >= 0 && ::pread(fd_, out.data(), out.size(), off_t(offset)) == ssize_t(out.size());
  }

 private:
  const std::vector<std::uint8_t>* memory_ = nullptr;
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

std::uint32_t Be32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
         std::uint32_t(p[3]);
}

std::uint64_t Be64(const std::uint8_t* p) {
  return std::uint64_t(Be32(p)) << 32 | Be32(p + 4);
}

// An MP4 begins with a box whose type is one of these.
bool IsMp4BoxType(const std::uint8_t* type) {
  for (const char* known : {"ftyp", "moov", "mdat", "wide", "free", "skip"})
    if (std::memcmp(type, known, 4) == 0)
      return true;
  return false;
}

bool Mp4ClaimsMore(const Input& input) {
  std::array<std::uint8_t, 16> head{};
  std::uint64_t at = 0;
  for (int count = 0; count < kMaxBoxes && at + 8 <= input.Size(); ++count) {
    if (!input.Read(at, std::span(head).first(8)))
      return false;
    if (count == 0 && !IsMp4BoxType(head.data() + 4))
      return false;
    std::uint64_t size = Be32(head.data());
    if (size == 1) {
      if (!input.Read(at, head))
        return true;
      size = Be64(head.data() + 8);
    } else if (size == 0) {
      return false;  // the last box, up to the end whatever its length
    }
    if (size < 8)
      return false;  // not boxes: leave it to the demuxer
    if (size > input.Size() - at)
      return true;
    at += size;
  }
  return false;
}

// An EBML variable-size integer at p (at most `room` bytes): its length, its value, and
// whether all its value bits are set (an unknown size).
struct Vint {
  int length = 0;
  std::uint64_t value = 0;
  bool unknown = false;
};

Vint ReadVint(const std::uint8_t* p, std::size_t room) {
  Vint vint;
  if (room == 0 || p[0] == 0)
    return vint;
  int length = 1;
  while ((p[0] & (0x80 >> (length - 1))) == 0)
    ++length;
  if (std::size_t(length) > room)
    return vint;
  std::uint64_t value = p[0] & (0xFF >> length);
  bool allOnes = value == (0xFFu >> length);
  for (int k = 1; k < length; ++k) {
    value = value << 8 | p[k];
    allOnes = allOnes && p[k] == 0xFF;
  }
  return {length, value, allOnes};
}

bool MatroskaClaimsMore(const Input& input) {
  std::array<std::uint8_t, 12> head{};
  if (!input.Read(0, head) || Be32(head.data()) != 0x1A45DFA3u)
    return false;
  const Vint header = ReadVint(head.data() + 4, 8);
  if (header.length == 0 || header.unknown)
    return false;
  const std::uint64_t segment = 4 + std::uint64_t(header.length) + header.value;
  if (segment + 12 > input.Size() || !input.Read(segment, head) || Be32(head.data()) != 0x18538067u)
    return false;
  const Vint size = ReadVint(head.data() + 4, 8);
  if (size.length == 0 || size.unknown)
    return false;
  const std::uint64_t data = segment + 4 + std::uint64_t(size.length);
  return size.value > input.Size() - data;
}

}  // namespace

bool ClaimsMoreThanItHolds(const VideoSource& source) {
  const Input input(source);
  return Mp4ClaimsMore(input) || MatroskaClaimsMore(input);
}

}  // namespace mobirel::video
