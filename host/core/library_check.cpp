#include "host/core/library_check.h"

#include <cstdint>

#include "host/core/elf_file.h"

namespace quarn::host {

#if defined(_WIN32)

// LoadLibrary validates the image before it maps anything.
std::string libraryFault(const std::string&) {
    return {};
}
std::string libraryFault(const unsigned char*, std::size_t) {
    return {};
}

#else

namespace {

// The ELF class this host maps: libraries as wide as its own pointers.
#if UINTPTR_MAX > 0xFFFFFFFFu
constexpr unsigned char hostElfClass = elf::class64;
#else
constexpr unsigned char hostElfClass = elf::class32;
#endif

#if defined(__x86_64__)
constexpr unsigned hostMachine = elf::machineX86_64;
#elif defined(__i386__)
constexpr unsigned hostMachine = elf::machineX86;
#else
constexpr unsigned hostMachine = 0;
#endif

const char* widthOf(unsigned char elfClass) {
    return elfClass == elf::class64 ? "64-bit" : "32-bit";
}

std::string elfFault(elf::Bytes& bytes) {
    const std::uint64_t size = bytes.size();
    const std::optional<elf::Identity> identity = elf::identify(bytes);
    if (!identity) {
        return "not a shared library (no ELF header)";
    }
    if (identity->fileClass != elf::class32 && identity->fileClass != elf::class64) {
        return "not a shared library (ELF class " + std::to_string(identity->fileClass) + ")";
    }
    if (identity->fileClass != hostElfClass) {
        return std::string("a ") + widthOf(identity->fileClass) + " library; this host loads " +
               widthOf(hostElfClass) + " ones";
    }
    if (identity->encoding != elf::littleEndian) {
        return "not a little-endian library";
    }
    const std::optional<elf::Header> header = elf::readHeader(bytes, identity->fileClass);
    if (!header) {
        return "not a shared library (no ELF header)";
    }
    if (header->type != elf::typeShared) {
        return "not a shared library (ELF type " + std::to_string(header->type) + ")";
    }
    if (hostMachine != 0 && header->machine != hostMachine) {
        return "built for another processor (ELF machine " + std::to_string(header->machine) + ")";
    }
    const std::size_t segmentSize = elf::segmentEntrySize(header->fileClass);
    if (header->segmentEntrySize != segmentSize ||
        !elf::fits(header->segmentsAt, std::uint64_t{header->segmentCount} * segmentSize, size)) {
        return "truncated or damaged (program headers outside the file)";
    }
    if (header->sectionCount != 0 &&
        !elf::fits(header->sectionsAt,
                   std::uint64_t{header->sectionCount} * header->sectionEntrySize, size)) {
        return "truncated or damaged (section headers outside the file)";
    }
    for (std::uint64_t i = 0; i < header->segmentCount; ++i) {
        const std::optional<elf::Segment> segment = elf::readSegment(bytes, *header, i);
        if (!segment) {
            return "truncated or damaged (program headers outside the file)";
        }
        if (segment->type == elf::segmentLoad &&
            !elf::fits(segment->offset, segment->fileSize, size)) {
            return "truncated or damaged (a segment reaches past the end of the file)";
        }
    }
    return {};
}

} // namespace

std::string libraryFault(const unsigned char* data, std::size_t size) {
    elf::MemoryBytes bytes(data, size);
    return elfFault(bytes);
}

std::string libraryFault(const std::string& path) {
    elf::FileBytes bytes(path);
    if (!bytes.opened()) {
        return "cannot be read";
    }
    return elfFault(bytes);
}

#endif

} // namespace quarn::host
