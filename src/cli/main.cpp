// mobirel-analyse: the measurement of Mobirel from the command line, without a display.
#include <malloc.h>
#include <unistd.h>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/BatchRun.h"
#include "cli/TerminalProgress.h"
#include "video/FfmpegAviLibrary.h"

int main(int argc, char** argv) {
  // Each analysed frame passes through a few picture buffers of a megabyte or more; kept
  // in the heap instead of mapped and unmapped each time, they cost no page faults.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  mobirel::video::FfmpegAviLibrary library;
  std::optional<mobirel::cli::TerminalProgress> progress;
  if (isatty(STDERR_FILENO))
    progress.emplace(std::cerr);
  mobirel::cli::BatchEnvironment environment{library, std::cout, std::cerr, {}};
  if (progress)
    environment.progress = [&progress](std::int32_t frame, std::int32_t first, std::int32_t last) {
      progress->Show(frame, first, last);
    };
  const int status = mobirel::cli::RunBatch(arguments, environment);
  progress.reset();
  return status;
}
