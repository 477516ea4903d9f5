#pragma once

#include <unistd.h>

#include <cerrno>

namespace mobirel {

// Owns a POSIX file descriptor: closed when it goes, unless closed (and checked) before.
// A negative descriptor (a failed open) owns nothing.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  [[nodiscard]] int get() const { return fd_; }
  // 0, or the error close gave: a write the disk refused late shows here.
  [[nodiscard]] int Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

}  // namespace mobirel
