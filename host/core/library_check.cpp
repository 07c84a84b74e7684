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

std::string elfFault(Bytes& bytes) {
    const std::uint64_t size = bytes.size();
    Elf64_Ehdr header;
    unsigned char magic[SELFMAG];
    if (!bytes.read(0, magic, SELFMAG) || std::memcmp(magic, ELFMAG, SELFMAG) != 0 ||
        !bytes.read(0, &header, sizeof header)) {
        return "not a shared library (no ELF header)";
    }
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
