// The host's look at a file before it maps it, and the validator's search for the libraries a
// module needs: any bytes get an answer or a damaged-table error, never a fault.
#include <cstddef>
#include <cstdint>

#include "host/core/elf_file.h"
#include "host/core/library_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace elf = quarn::host::elf;
    (void)quarn::host::libraryFault(data, size);
    elf::MemoryBytes bytes(data, size);
    const auto identity = elf::identify(bytes);
    if (!identity) {
        return 0;
    }
    const auto header = elf::readHeader(bytes, identity->fileClass);
    if (!header) {
        return 0;
    }
    try {
        (void)elf::neededLibraries(bytes, *header);
    } catch (const elf::Damaged&) {
    }
    return 0;
}
