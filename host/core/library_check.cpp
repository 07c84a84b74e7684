#include "host/core/library_check.h"

#include <cstdint>
#include <cstring>
#include <fstream>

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

bool fits(std::uint64_t offset, std::uint64_t length, std::uint64_t size) {
    return offset <= size && length <= size - offset;
}

// Where the bytes come from: memory for the fuzz target, the file itself for the loader, which
// reads only the headers it checks so that a large module costs no more than a small one.
class Bytes {
public:
    virtual ~Bytes() = default;
    virtual std::uint64_t size() const = 0;
    // Copies length bytes at offset; false when they are not all there.
    virtual bool read(std::uint64_t offset, void* into, std::size_t length) = 0;
};

class MemoryBytes final : public Bytes {
public:
    MemoryBytes(const unsigned char* data, std::size_t size) : m_data(data), m_size(size) {}
    std::uint64_t size() const override { return m_size; }
    bool read(std::uint64_t offset, void* into, std::size_t length) override {
        if (!fits(offset, length, m_size)) {
            return false;
        }
        std::memcpy(into, m_data + offset, length);
        return true;
    }

private:
    const unsigned char* m_data;
    std::size_t m_size;
};

class FileBytes final : public Bytes {
public:
    FileBytes(std::ifstream& in, std::uint64_t size) : m_in(in), m_size(size) {}
    std::uint64_t size() const override { return m_size; }
    bool read(std::uint64_t offset, void* into, std::size_t length) override {
        if (!fits(offset, length, m_size)) {
            return false;
        }
        m_in.clear();
        m_in.seekg(static_cast<std::streamoff>(offset));
        m_in.read(static_cast<char*>(into), static_cast<std::streamsize>(length));
        return static_cast<std::size_t>(m_in.gcount()) == length;
    }

private:
    std::ifstream& m_in;
    std::uint64_t m_size;
};

// The headers of the ELF class this host maps: libraries as wide as its own pointers.
#if UINTPTR_MAX > 0xFFFFFFFFu
constexpr unsigned char hostElfClass = ELFCLASS64;
using FileHeader = Elf64_Ehdr;
using SegmentHeader = Elf64_Phdr;
#else
constexpr unsigned char hostElfClass = ELFCLASS32;
using FileHeader = Elf32_Ehdr;
using SegmentHeader = Elf32_Phdr;
#endif

const char* widthOf(unsigned char elfClass) {
    return elfClass == ELFCLASS64 ? "64-bit" : "32-bit";
}

std::string elfFault(Bytes& bytes) {
    const std::uint64_t size = bytes.size();
    unsigned char ident[EI_NIDENT];
    if (!bytes.read(0, ident, SELFMAG) || std::memcmp(ident, ELFMAG, SELFMAG) != 0 ||
        !bytes.read(0, ident, EI_NIDENT)) {
        return "not a shared library (no ELF header)";
    }
    if (ident[EI_CLASS] != ELFCLASS32 && ident[EI_CLASS] != ELFCLASS64) {
        return "not a shared library (ELF class " + std::to_string(ident[EI_CLASS]) + ")";
    }
    if (ident[EI_CLASS] != hostElfClass) {
        return std::string("a ") + widthOf(ident[EI_CLASS]) + " library; this host loads " +
               widthOf(hostElfClass) + " ones";
    }
    if (ident[EI_DATA] != ELFDATA2LSB) {
        return "not a little-endian library";
    }
    FileHeader header;
    if (!bytes.read(0, &header, sizeof header)) {
        return "not a shared library (no ELF header)";
    }
    if (header.e_type != ET_DYN) {
        return "not a shared library (ELF type " + std::to_string(header.e_type) + ")";
    }
#if defined(__x86_64__)
    constexpr unsigned hostMachine = EM_X86_64;
#elif defined(__i386__)
    constexpr unsigned hostMachine = EM_386;
#else
    constexpr unsigned hostMachine = 0;
#endif
    if (hostMachine != 0 && header.e_machine != hostMachine) {
        return "built for another processor (ELF machine " + std::to_string(header.e_machine) + ")";
    }
    if (header.e_phentsize != sizeof(SegmentHeader) ||
        !fits(header.e_phoff, std::uint64_t{header.e_phnum} * sizeof(SegmentHeader), size)) {
        return "truncated or damaged (program headers outside the file)";
    }
    if (header.e_shnum != 0 &&
        !fits(header.e_shoff, std::uint64_t{header.e_shnum} * header.e_shentsize, size)) {
        return "truncated or damaged (section headers outside the file)";
    }
    for (std::size_t i = 0; i < header.e_phnum; ++i) {
        SegmentHeader segment;
        if (!bytes.read(header.e_phoff + i * sizeof segment, &segment, sizeof segment)) {
            return "truncated or damaged (program headers outside the file)";
        }
        if (segment.p_type == PT_LOAD && !fits(segment.p_offset, segment.p_filesz, size)) {
            return "truncated or damaged (a segment reaches past the end of the file)";
        }
    }
    return {};
}

} // namespace

std::string libraryFault(const unsigned char* data, std::size_t size) {
    MemoryBytes bytes(data, size);
    return elfFault(bytes);
}

std::string libraryFault(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        return "cannot be read";
    }
    const std::streamoff end = in.tellg();
    if (end < 0) {
        return "cannot be read";
    }
    FileBytes bytes(in, static_cast<std::uint64_t>(end));
    return elfFault(bytes);
}

#endif

} // namespace quarn::host
