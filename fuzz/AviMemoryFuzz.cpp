#include <cstddef>
#include <cstdint>

extern "C" {
#include <libavutil/log.h>
}

#include "fuzz/HostileInput.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // FFmpeg's complaints about broken input would drown the fuzzer's own output.
  av_log_set_level(AV_LOG_QUIET);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  mobirel::fuzzing::OpenAndDecode({data, size});
  return 0;
}
