// libFuzzer target: the reader of the scene form, driven as a module drives it.
#include "fuzz/fuzz_storable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quarn::fuzz::exercise(std::span<const std::uint8_t>(data, size), quarn::host::io::Form::Scene);
    return 0;
}
