#include "host/library_check.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#if !defined(_WIN32)
#include <elf.h>
#endif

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

bool fits(std::uint64_t offset, std::uint64_t length, std::size_t size) {
    return offset <= size && length <= size - offset;
}

} // namespace

std::string libraryFault(const unsigned char* data, std::size_t size) {
    Elf64_Ehdr header;
    if (size < sizeof header || std::memcmp(data, ELFMAG, SELFMAG) != 0) {
        return "not a shared library (no ELF header)";
    }
    std::memcpy(&header, data, sizeof header);
    if (header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB) {
        return "not a 64-bit little-endian library";
    }
    if (header.e_type != ET_DYN) {
        return "not a shared library (ELF type " + std::to_string(header.e_type) + ")";
    }
#if defined(__x86_64__)
    if (header.e_machine != EM_X86_64) {
        return "built for another processor (ELF machine " + std::to_string(header.e_machine) + ")";
    }
#endif
    if (header.e_phentsize != sizeof(Elf64_Phdr) ||
        !fits(header.e_phoff, std::uint64_t{header.e_phnum} * sizeof(Elf64_Phdr), size)) {
        return "truncated or damaged (program headers outside the file)";
    }
    if (header.e_shnum != 0 &&
        !fits(header.e_shoff, std::uint64_t{header.e_shnum} * header.e_shentsize, size)) {
        return "truncated or damaged (section headers outside the file)";
    }
    for (std::size_t i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        std::memcpy(&segment, data + header.e_phoff + i * sizeof segment, sizeof segment);
        if (segment.p_type == PT_LOAD && !fits(segment.p_offset, segment.p_filesz, size)) {
            return "truncated or damaged (a segment reaches past the end of the file)";
        }
    }
    return {};
}

std::string libraryFault(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return "cannot be read";
    }
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    return libraryFault(bytes.data(), bytes.size());
}

#endif

} // namespace quarn::host
