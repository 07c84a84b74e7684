// The counts file of Command Statistics: any bytes read to an end without a fault, and what
// was read comes back unchanged through the file it would be written as.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "masters/CommandCounts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    commandcounts::Counts counts;
    commandcounts::readCounts(in, counts);
    for (const auto& [name, count] : counts) {
        if (count == 0 || name.empty() || name.find('\n') != std::string::npos ||
            trimmed(name, " \t\n\r") != name) {
            std::abort();
        }
    }
    std::istringstream written(commandcounts::fileText(commandcounts::sorted(counts)));
    commandcounts::Counts again;
    commandcounts::readCounts(written, again);
    if (again != counts) {
        std::abort();
    }
    return 0;
}
