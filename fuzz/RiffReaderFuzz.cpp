#include <cstddef>
#include <cstdint>

#include "fuzz/HostileInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  mobirel::fuzzing::ReadHeaders({data, size});
  return 0;
}
