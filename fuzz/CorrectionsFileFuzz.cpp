// The corrections file of the batch tool: its text read whole and the same bytes read as a
// file, as a stream, must give the same lines or the same refusal; a refusal is one short
// line with every byte that does not print shown as \xNN; the lines read apply to an
// analysis without fault.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/CorrectionsFile.h"

namespace {

using Reading = std::variant<std::vector<mobirel::cli::CorrectionLine>, mobirel::cli::UsageError>;

// The line limit of a short video, so that the count of lines is tried as well.
constexpr std::int64_t kPictures = 40;

// The bytes as a file: an anonymous one in memory, reached through its path.
bool ReadAsFile(std::string_view bytes, int markers, std::string& path, Reading& reading) {
  const int fd = memfd_create("corrections", MFD_CLOEXEC);
  if (fd < 0)
    return false;
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n <= 0)
      break;
    written += static_cast<std::size_t>(n);
  }
  path = "/proc/self/fd/" + std::to_string(fd);
  const bool whole = written == bytes.size();
  if (whole)
    reading = mobirel::cli::ReadCorrectionsFile(
        path, markers, mobirel::cli::MostCorrectionLines(kPictures, markers));
  close(fd);
  return whole;
}

// One line, short, and nothing in it that a terminal would take for a command.
bool Printable(const std::string& message) {
  if (message.size() > 1000)
    return false;
  for (const char c : message)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The count of points followed comes from the size, so that every input keeps its bytes.
  const int markers = 1 + static_cast<int>(size % 4);
  std::string path;
  Reading fromFile;
  if (!ReadAsFile(bytes, markers, path, fromFile))
    return 0;
  const Reading whole = mobirel::cli::ParseCorrections(
      bytes, markers, path, mobirel::cli::MostCorrectionLines(kPictures, markers));
  if (whole.index() != fromFile.index())
    __builtin_trap();
  if (const auto* refused = std::get_if<mobirel::cli::UsageError>(&whole)) {
    if (refused->message != std::get<mobirel::cli::UsageError>(fromFile).message ||
        !Printable(refused->message))
      __builtin_trap();
    return 0;
  }
  const auto& lines = std::get<std::vector<mobirel::cli::CorrectionLine>>(whole);
  if (lines != std::get<std::vector<mobirel::cli::CorrectionLine>>(fromFile))
    __builtin_trap();
  const auto refused =
      mobirel::cli::CorrectionsOffTheAnalysis(lines, path, {64, 48}, 0, kPictures - 1);
  if (refused && !Printable(refused->message))
    __builtin_trap();
  if (!refused)
    (void)mobirel::cli::CorrectionsByMarker(lines, markers);
  return 0;
}
