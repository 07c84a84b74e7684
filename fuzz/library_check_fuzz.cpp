// The loader's first look at a file: any bytes get an answer, never a fault.
#include <cstddef>
#include <cstdint>

#include "host/core/library_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)quarn::host::libraryFault(data, size);
    return 0;
}
