#include <cstddef>
#include <cstdint>

#include "fuzz/HostileInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A file and the same bytes in memory must read alike.
  if (!mobirel::fuzzing::ReadHeaders({data, size}))
    __builtin_trap();
  return 0;
}
