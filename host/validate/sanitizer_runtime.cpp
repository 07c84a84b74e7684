#include "host/validate/sanitizer_runtime.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quarn::host::validate {

namespace {

// The few ELF structures this reads, laid out as the format defines them.
template <class Word, class Address, class Offset>
struct ElfLayout {
    struct Header {
        unsigned char ident[16];
        std::uint16_t type;
        std::uint16_t machine;
        std::uint32_t version;
        Address entry;
        Offset programHeaders;
        Offset sectionHeaders;
        std::uint32_t flags;
        std::uint16_t headerSize;
        std::uint16_t programHeaderSize;
        std::uint16_t programHeaderCount;
        std::uint16_t sectionHeaderSize;
        std::uint16_t sectionHeaderCount;
        std::uint16_t sectionNames;
    };
    struct Section {
        std::uint32_t name;
        std::uint32_t type;
        Word flags;
        Address address;
        Offset offset;
        Word size;
        std::uint32_t link;
        std::uint32_t info;
        Word align;
        Word entrySize;
    };
    struct Dynamic {
        Word tag; // signed in the format; the tags read here are small and positive
        Word value;
    };
};

using Elf32 = ElfLayout<std::uint32_t, std::uint32_t, std::uint32_t>;
using Elf64 = ElfLayout<std::uint64_t, std::uint64_t, std::uint64_t>;

constexpr std::uint32_t sectionDynamic = 6;
constexpr std::uint64_t tagNeeded = 1;
constexpr std::uint64_t tagEnd = 0;

[[noreturn]] void damaged(const std::string& path, const char* what) {
    throw std::runtime_error(path + ": " + what + " lies outside the file");
}

template <class T>
T readAt(const std::string& bytes, std::uint64_t offset, const std::string& path,
         const char* what) {
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) {
        damaged(path, what);
    }
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

template <class Layout>
std::vector<std::string> neededIn(const std::string& bytes, const std::string& path) {
    using Header = typename Layout::Header;
    using Section = typename Layout::Section;
    using Dynamic = typename Layout::Dynamic;
    const auto header = readAt<Header>(bytes, 0, path, "the header");
    if (header.sectionHeaderSize != sizeof(Section)) {
        return {};
    }
    std::vector<std::string> needed;
    for (std::uint64_t i = 0; i < header.sectionHeaderCount; ++i) {
        const auto section = readAt<Section>(bytes, header.sectionHeaders + i * sizeof(Section),
                                             path, "a section header");
        if (section.type != sectionDynamic) {
            continue;
        }
        if (section.link >= header.sectionHeaderCount) {
            damaged(path, "the dynamic section's names");
        }
        const auto names =
            readAt<Section>(bytes, header.sectionHeaders + section.link * sizeof(Section), path,
                            "a section header");
        if (names.offset > bytes.size() || bytes.size() - names.offset < names.size) {
            damaged(path, "the dynamic section's names");
        }
        for (std::uint64_t at = 0; at + sizeof(Dynamic) <= section.size; at += sizeof(Dynamic)) {
            const auto entry =
                readAt<Dynamic>(bytes, section.offset + at, path, "the dynamic section");
            if (entry.tag == tagEnd) {
                break;
            }
            if (entry.tag != tagNeeded) {
                continue;
            }
            if (entry.value >= names.size) {
                damaged(path, "a needed library's name");
            }
            // Both lie within the file, checked above, so they fit a size_t on every build.
            const char* name = bytes.data() + static_cast<std::size_t>(names.offset + entry.value);
            needed.emplace_back(
                name, ::strnlen(name, static_cast<std::size_t>(names.size - entry.value)));
        }
    }
    return needed;
}

bool startsWith(const std::string& text, const char* start) {
    return text.rfind(start, 0) == 0;
}

} // namespace

std::vector<std::string> neededLibraries(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot read " + path);
    }
    std::ostringstream read;
    read << file.rdbuf();
    const std::string bytes = read.str();
    if (bytes.size() < 16 || bytes.compare(0, 4,
                                           "\x7f"
                                           "ELF") != 0) {
        return {};
    }
    // Little-endian files only: the systems this runs on.
    if (bytes[5] != 1) {
        return {};
    }
    return bytes[4] == 2 ? neededIn<Elf64>(bytes, path) : neededIn<Elf32>(bytes, path);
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
