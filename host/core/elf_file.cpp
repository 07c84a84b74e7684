#include "host/core/elf_file.h"

#include <cstring>

namespace quarn::host::elf {

namespace {

constexpr std::size_t identitySize = 16;
constexpr std::uint32_t sectionDynamic = 6;
constexpr std::uint64_t tagNeeded = 1;
constexpr std::uint64_t tagEnd = 0;

// The structures read here, laid out as the format defines them for each class.
template <class Word, class Address, class Offset>
struct Layout {
    struct FileHeader {
        unsigned char ident[identitySize];
        std::uint16_t type;
        std::uint16_t machine;
        std::uint32_t version;
        Address entry;
        Offset segmentsAt;
        Offset sectionsAt;
        std::uint32_t flags;
        std::uint16_t headerSize;
        std::uint16_t segmentEntrySize;
        std::uint16_t segmentCount;
        std::uint16_t sectionEntrySize;
        std::uint16_t sectionCount;
        std::uint16_t sectionNames;
    };
    struct SectionEntry {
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

using Layout32 = Layout<std::uint32_t, std::uint32_t, std::uint32_t>;
using Layout64 = Layout<std::uint64_t, std::uint64_t, std::uint64_t>;

// The program header's fields come in a different order in each class.
struct SegmentEntry32 {
    std::uint32_t type;
    std::uint32_t offset;
    std::uint32_t address;
    std::uint32_t physicalAddress;
    std::uint32_t fileSize;
    std::uint32_t memorySize;
    std::uint32_t flags;
    std::uint32_t align;
};
struct SegmentEntry64 {
    std::uint32_t type;
    std::uint32_t flags;
    std::uint64_t offset;
    std::uint64_t address;
    std::uint64_t physicalAddress;
    std::uint64_t fileSize;
    std::uint64_t memorySize;
    std::uint64_t align;
};

static_assert(sizeof(Layout32::FileHeader) == 52 && sizeof(Layout64::FileHeader) == 64);
static_assert(sizeof(SegmentEntry32) == 32 && sizeof(SegmentEntry64) == 56);
static_assert(sizeof(Layout32::SectionEntry) == 40 && sizeof(Layout64::SectionEntry) == 64);

template <class T>
std::optional<T> readAt(Bytes& bytes, std::uint64_t offset) {
    T value;
    if (!bytes.read(offset, &value, sizeof value)) {
        return std::nullopt;
    }
    return value;
}

template <class L>
std::optional<Header> headerOf(Bytes& bytes, unsigned char fileClass) {
    const auto raw = readAt<typename L::FileHeader>(bytes, 0);
    if (!raw) {
        return std::nullopt;
    }
    return Header{fileClass,
                  raw->type,
                  raw->machine,
                  raw->segmentsAt,
                  raw->segmentEntrySize,
                  raw->segmentCount,
                  raw->sectionsAt,
                  raw->sectionEntrySize,
                  raw->sectionCount};
}

template <class Entry>
std::optional<Segment> segmentOf(Bytes& bytes, std::uint64_t offset) {
    const auto raw = readAt<Entry>(bytes, offset);
    if (!raw) {
        return std::nullopt;
    }
    return Segment{raw->type, raw->offset, raw->fileSize};
}

template <class L>
std::optional<Section> sectionOf(Bytes& bytes, std::uint64_t offset) {
    const auto raw = readAt<typename L::SectionEntry>(bytes, offset);
    if (!raw) {
        return std::nullopt;
    }
    return Section{raw->type, raw->offset, raw->size, raw->link};
}

// Where entry index of a table lies: nothing past the table's count or outside the file, so
// that an offset near the top of the range never wraps round into the file.
std::optional<std::uint64_t> entryAt(const Bytes& bytes, std::uint64_t tableAt, std::uint64_t count,
                                     std::uint64_t entrySize, std::uint64_t index) {
    if (index >= count || !fits(tableAt, (index + 1) * entrySize, bytes.size())) {
        return std::nullopt;
    }
    return tableAt + index * entrySize;
}

Section needSection(Bytes& bytes, const Header& header, std::uint64_t index, const char* what) {
    const std::optional<Section> section = readSection(bytes, header, index);
    if (!section) {
        throw Damaged(what);
    }
    return *section;
}

template <class L>
std::vector<std::string> neededIn(Bytes& bytes, const Header& header) {
    using Dynamic = typename L::Dynamic;
    std::vector<std::string> needed;
    for (std::uint64_t i = 0; i < header.sectionCount; ++i) {
        const Section section = needSection(bytes, header, i, "a section header");
        if (section.type != sectionDynamic) {
            continue;
        }
        if (section.link >= header.sectionCount) {
            throw Damaged("the dynamic section's names");
        }
        const Section names = needSection(bytes, header, section.link, "a section header");
        if (!fits(names.offset, names.size, bytes.size())) {
            throw Damaged("the dynamic section's names");
        }
        // Within the file, so it fits in memory on every build.
        std::string table(static_cast<std::size_t>(names.size), '\0');
        if (!bytes.read(names.offset, table.data(), table.size())) {
            throw Damaged("the dynamic section's names");
        }
        for (std::uint64_t at = 0; at + sizeof(Dynamic) <= section.size; at += sizeof(Dynamic)) {
            const auto entry = readAt<Dynamic>(bytes, section.offset + at);
            if (!entry) {
                throw Damaged("the dynamic section");
            }
            if (entry->tag == tagEnd) {
                break;
            }
            if (entry->tag != tagNeeded) {
                continue;
            }
            if (entry->value >= table.size()) {
                throw Damaged("a needed library's name");
            }
            const std::size_t start = static_cast<std::size_t>(entry->value);
            needed.emplace_back(table.c_str() + start,
                                ::strnlen(table.c_str() + start, table.size() - start));
        }
    }
    return needed;
}

} // namespace

bool fits(std::uint64_t offset, std::uint64_t length, std::uint64_t size) {
    return offset <= size && length <= size - offset;
}

bool MemoryBytes::read(std::uint64_t offset, void* into, std::size_t length) {
    if (!fits(offset, length, m_size)) {
        return false;
    }
    std::memcpy(into, m_data + offset, length);
    return true;
}

FileBytes::FileBytes(const std::string& path) : m_in(path, std::ios::binary | std::ios::ate) {
    if (!m_in) {
        return;
    }
    const std::streamoff end = m_in.tellg();
    if (end < 0) {
        return;
    }
    m_size = static_cast<std::uint64_t>(end);
    m_opened = true;
}

bool FileBytes::read(std::uint64_t offset, void* into, std::size_t length) {
    if (!m_opened || !fits(offset, length, m_size)) {
        return false;
    }
    m_in.clear();
    m_in.seekg(static_cast<std::streamoff>(offset));
    m_in.read(static_cast<char*>(into), static_cast<std::streamsize>(length));
    return static_cast<std::size_t>(m_in.gcount()) == length;
}

std::size_t segmentEntrySize(unsigned char fileClass) {
    return fileClass == class64 ? sizeof(SegmentEntry64) : sizeof(SegmentEntry32);
}

std::size_t sectionEntrySize(unsigned char fileClass) {
    return fileClass == class64 ? sizeof(Layout64::SectionEntry) : sizeof(Layout32::SectionEntry);
}

std::optional<Identity> identify(Bytes& bytes) {
    unsigned char ident[identitySize];
    if (!bytes.read(0, ident, sizeof ident) || std::memcmp(ident,
                                                           "\x7f"
                                                           "ELF",
                                                           4) != 0) {
        return std::nullopt;
    }
    return Identity{ident[4], ident[5]};
}

std::optional<Header> readHeader(Bytes& bytes, unsigned char fileClass) {
    if (fileClass == class64) {
        return headerOf<Layout64>(bytes, fileClass);
    }
    if (fileClass == class32) {
        return headerOf<Layout32>(bytes, fileClass);
    }
    return std::nullopt;
}

std::optional<Segment> readSegment(Bytes& bytes, const Header& header, std::uint64_t index) {
    const auto at = entryAt(bytes, header.segmentsAt, header.segmentCount,
                            segmentEntrySize(header.fileClass), index);
    if (!at) {
        return std::nullopt;
    }
    return header.fileClass == class64 ? segmentOf<SegmentEntry64>(bytes, *at)
                                       : segmentOf<SegmentEntry32>(bytes, *at);
}

std::optional<Section> readSection(Bytes& bytes, const Header& header, std::uint64_t index) {
    const auto at = entryAt(bytes, header.sectionsAt, header.sectionCount,
                            sectionEntrySize(header.fileClass), index);
    if (!at) {
        return std::nullopt;
    }
    return header.fileClass == class64 ? sectionOf<Layout64>(bytes, *at)
                                       : sectionOf<Layout32>(bytes, *at);
}

std::vector<std::string> neededLibraries(Bytes& bytes, const Header& header) {
    if (header.sectionEntrySize != sectionEntrySize(header.fileClass)) {
        return {};
    }
    return header.fileClass == class64 ? neededIn<Layout64>(bytes, header)
                                       : neededIn<Layout32>(bytes, header);
}

} // namespace quarn::host::elf
