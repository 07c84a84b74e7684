#include "host/validate/probes/sanitizer_runtime.h"

#include <cstdlib>
#include <stdexcept>

#include "host/core/elf_file.h"

namespace quarn::host::validate {

namespace {

bool startsWith(const std::string& text, const char* start) {
    return text.rfind(start, 0) == 0;
}

} // namespace

std::vector<std::string> neededLibraries(const std::string& path) {
    elf::FileBytes bytes(path);
    if (!bytes.opened()) {
        throw std::runtime_error("cannot read " + path);
    }
    const std::optional<elf::Identity> identity = elf::identify(bytes);
    if (!identity || identity->encoding != elf::littleEndian ||
        (identity->fileClass != elf::class32 && identity->fileClass != elf::class64)) {
        return {};
    }
    const std::optional<elf::Header> header = elf::readHeader(bytes, identity->fileClass);
    if (!header) {
        throw std::runtime_error(path + ": the header lies outside the file");
    }
    try {
        return elf::neededLibraries(bytes, *header);
    } catch (const elf::Damaged& damaged) {
        throw std::runtime_error(path + ": " + damaged.what() + " lies outside the file");
    }
}

std::optional<std::string> sanitizerRuntimeOf(const std::vector<std::string>& libraries) {
    for (const std::string& name : libraries) {
        if (startsWith(name, "libasan.so") || startsWith(name, "libtsan.so") ||
            startsWith(name, "libubsan.so") || startsWith(name, "libhwasan.so") ||
            startsWith(name, "libclang_rt.asan") || startsWith(name, "libclang_rt.tsan") ||
            startsWith(name, "libclang_rt.ubsan") || startsWith(name, "libclang_rt.hwasan")) {
            return name;
        }
    }
    return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> preloadEnvironment(const std::string& runtime) {
    const char* own = std::getenv("LD_PRELOAD");
    std::string preload = runtime;
    if (own != nullptr && own[0] != '\0') {
        preload += std::string(":") + own;
    }
    return {{"LD_PRELOAD", preload}};
}

} // namespace quarn::host::validate
