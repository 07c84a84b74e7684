// The few tables of an ELF file that the host reads itself: the loader's look at a library
// before the system maps it, and the validator's search for the sanitizer runtime a module
// needs. The format's layouts are written here, not taken from <elf.h>, so that the validator
// built for Windows reads Linux modules as well. Little-endian files, the systems this runs on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quarn::host::elf {

constexpr unsigned char class32 = 1;
constexpr unsigned char class64 = 2;
constexpr unsigned char littleEndian = 1;
constexpr std::uint16_t typeShared = 3;
constexpr std::uint16_t machineX86 = 3;
constexpr std::uint16_t machineX86_64 = 62;
constexpr std::uint32_t segmentLoad = 1;

// Whether length bytes at offset lie within size bytes, without overflowing.
bool fits(std::uint64_t offset, std::uint64_t length, std::uint64_t size);

// Where the bytes come from: memory for the fuzz target, or the file itself, read only where
// asked, so that a large module costs no more than a small one.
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
    bool read(std::uint64_t offset, void* into, std::size_t length) override;

private:
    const unsigned char* m_data;
    std::size_t m_size;
};

class FileBytes final : public Bytes {
public:
    explicit FileBytes(const std::string& path);
    // False when the file could not be opened or measured.
    bool opened() const { return m_opened; }
    std::uint64_t size() const override { return m_size; }
    bool read(std::uint64_t offset, void* into, std::size_t length) override;

private:
    std::ifstream m_in;
    std::uint64_t m_size = 0;
    bool m_opened = false;
};

// The identification bytes at the start of the file.
struct Identity {
    unsigned char fileClass; // class32, class64 or something else
    unsigned char encoding;  // littleEndian or something else
};

// The file header of either class, its fields widened.
struct Header {
    unsigned char fileClass;
    std::uint16_t type;
    std::uint16_t machine;
    std::uint64_t segmentsAt;
    std::uint16_t segmentEntrySize;
    std::uint16_t segmentCount;
    std::uint64_t sectionsAt;
    std::uint16_t sectionEntrySize;
    std::uint16_t sectionCount;
};

struct Segment {
    std::uint32_t type;
    std::uint64_t offset;
    std::uint64_t fileSize;
};

struct Section {
    std::uint32_t type;
    std::uint64_t offset;
    std::uint64_t size;
    std::uint32_t link;
};

// The table entry sizes the format defines for a class.
std::size_t segmentEntrySize(unsigned char fileClass);
std::size_t sectionEntrySize(unsigned char fileClass);

// Nothing when the file does not start with ELF's mark and its identification bytes.
std::optional<Identity> identify(Bytes& bytes);

// The file header of a file of class32 or class64; nothing when the file is shorter.
std::optional<Header> readHeader(Bytes& bytes, unsigned char fileClass);

// One entry of the program or section header table, read at the size the format defines;
// nothing when the index is past the header's count or the entry lies outside the file.
std::optional<Segment> readSegment(Bytes& bytes, const Header& header, std::uint64_t index);
std::optional<Section> readSection(Bytes& bytes, const Header& header, std::uint64_t index);

// A table that lies outside the file; what() names the table.
class Damaged : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The libraries the file needs by name (its dynamic sections' NEEDED entries), in order; empty
// when its section headers are not of the size the format defines. Throws Damaged.
std::vector<std::string> neededLibraries(Bytes& bytes, const Header& header);

} // namespace quarn::host::elf
