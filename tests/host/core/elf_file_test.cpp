// The ELF reader reads the libraries a file needs in both classes, and names the table that a
// damaged file has outside it rather than reading past it or wrapping an offset around.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "host/core/elf_file.h"

namespace quarn::test {
namespace {

using host::elf::class32;
using host::elf::class64;

// A little-endian ELF file written field by field: a header, a string table, a dynamic section
// and three section headers (none, the names, the dynamic section).
class ElfBuilder {
public:
    explicit ElfBuilder(unsigned char fileClass) : m_class(fileClass) {}

    std::vector<unsigned char> needing(const std::vector<std::string>& libraries) {
        std::string names(1, '\0');
        std::vector<std::uint64_t> at;
        for (const std::string& library : libraries) {
            at.push_back(names.size());
            names += library + '\0';
        }
        const std::uint64_t headerSize = wide() ? 64 : 52;
        const std::uint64_t namesAt = headerSize;
        const std::uint64_t dynamicAt = align(namesAt + names.size());
        const std::uint64_t entry = 2 * word();
        const std::uint64_t dynamicSize = (at.size() + 1) * entry;
        const std::uint64_t sectionsAt = align(dynamicAt + dynamicSize);

        header(sectionsAt);
        m_bytes.insert(m_bytes.end(), names.begin(), names.end());
        pad(dynamicAt);
        for (const std::uint64_t offset : at) {
            put(1, word()); // NEEDED
            put(offset, word());
        }
        put(0, word()); // END
        put(0, word());
        pad(sectionsAt);
        section(0, 0, 0, 0);
        section(3, namesAt, names.size(), 0);
        section(6, dynamicAt, dynamicSize, 1);
        return m_bytes;
    }

private:
    bool wide() const { return m_class == class64; }
    std::size_t word() const { return wide() ? 8 : 4; }
    std::uint64_t align(std::uint64_t offset) const { return (offset + 7) / 8 * 8; }

    void put(std::uint64_t value, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            m_bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
        }
    }
    void pad(std::uint64_t to) { m_bytes.resize(static_cast<std::size_t>(to), 0); }

    void header(std::uint64_t sectionsAt) {
        const unsigned char ident[16] = {0x7f, 'E', 'L', 'F', m_class, 1, 1};
        m_bytes.assign(ident, ident + 16);
        put(3, 2);               // a shared library
        put(62, 2);              // the machine
        put(1, 4);               // version
        put(0, word());          // entry
        put(0, word());          // no program headers
        put(sectionsAt, word()); // section headers
        put(0, 4);               // flags
        put(wide() ? 64 : 52, 2);
        put(wide() ? 56 : 32, 2);
        put(0, 2);
        put(wide() ? 64 : 40, 2);
        put(3, 2); // three sections
        put(0, 2);
    }

    void section(std::uint32_t type, std::uint64_t offset, std::uint64_t size, std::uint32_t link) {
        put(0, 4); // name
        put(type, 4);
        put(0, word()); // flags
        put(0, word()); // address
        put(offset, word());
        put(size, word());
        put(link, 4);
        put(0, 4);      // info
        put(8, word()); // align
        put(0, word()); // entry size
    }

    unsigned char m_class;
    std::vector<unsigned char> m_bytes;
};

std::vector<std::string> neededBy(const std::vector<unsigned char>& file) {
    host::elf::MemoryBytes bytes(file.data(), file.size());
    const auto identity = host::elf::identify(bytes);
    EXPECT_TRUE(identity.has_value());
    const auto header = host::elf::readHeader(bytes, identity->fileClass);
    EXPECT_TRUE(header.has_value());
    return host::elf::neededLibraries(bytes, *header);
}

class ElfFile : public ::testing::TestWithParam<unsigned char> {};

TEST_P(ElfFile, ReadsTheNeededLibrariesInOrder) {
    const std::vector<std::string> libraries = {"libasan.so.8", "libm.so.6", "libc.so.6"};
    EXPECT_EQ(neededBy(ElfBuilder(GetParam()).needing(libraries)), libraries);
    EXPECT_TRUE(neededBy(ElfBuilder(GetParam()).needing({})).empty());
}

// Each damage, made at the offset of the field it changes, and the table it names.
TEST_P(ElfFile, NamesTheTableADamagedFileHasOutsideIt) {
    const unsigned char fileClass = GetParam();
    const bool wide = fileClass == class64;
    const std::size_t word = wide ? 8 : 4;
    const std::size_t headerSize = wide ? 64 : 52;
    struct Damage {
        const char* table;
        std::function<void(std::vector<unsigned char>&)> make;
    };
    const auto sectionField = [&](std::vector<unsigned char>& file, std::size_t index,
                                  std::size_t field) {
        const std::size_t sectionsAt = file.size() - 3 * (wide ? 64 : 40);
        return file.data() + sectionsAt + index * (wide ? 64 : 40) + field;
    };
    const std::size_t linkField = 8 + 4 * word;
    const std::size_t offsetField = 8 + 2 * word;
    const std::vector<Damage> damages = {
        {"a section header",
         [](auto& file) {
             file.resize(file.size() - 10);
         }},
        {"the dynamic section's names",
         [&](auto& file) {
             *sectionField(file, 2, linkField) = 7;
         }},
        {"the dynamic section's names",
         [&](auto& file) {
             *sectionField(file, 1, offsetField + 2) = 0x40;
         }},
        // The first entry's value: an offset past the names, "\0libm.so.6\0".
        {"a needed library's name",
         [&](auto& file) {
             file[(headerSize + 11 + 7) / 8 * 8 + word] = 200;
         }},
        {"the dynamic section",
         [&](auto& file) {
             *sectionField(file, 2, offsetField + 2) = 0x40;
         }},
    };
    for (const Damage& damage : damages) {
        std::vector<unsigned char> file = ElfBuilder(fileClass).needing({"libm.so.6"});
        damage.make(file);
        try {
            neededBy(file);
            ADD_FAILURE() << "no error for damage to " << damage.table;
        } catch (const host::elf::Damaged& error) {
            EXPECT_STREQ(error.what(), damage.table);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothClasses, ElfFile, ::testing::Values(class32, class64),
                         [](const auto& param) {
                             return std::string(param.param == class64 ? "Wide" : "Narrow");
                         });

// A table offset near the top of the address range does not wrap round into the file.
TEST(ElfFileTables, AnOffsetPastTheEndReadsNothing) {
    std::vector<unsigned char> file = ElfBuilder(class64).needing({"libm.so.6"});
    host::elf::MemoryBytes bytes(file.data(), file.size());
    auto header = *host::elf::readHeader(bytes, class64);
    ASSERT_TRUE(host::elf::readSection(bytes, header, 2).has_value());
    EXPECT_FALSE(host::elf::readSection(bytes, header, 3).has_value());
    header.sectionsAt = std::numeric_limits<std::uint64_t>::max() - 16;
    EXPECT_FALSE(host::elf::readSection(bytes, header, 0).has_value());
    header.segmentCount = 1;
    header.segmentsAt = std::numeric_limits<std::uint64_t>::max() - 16;
    EXPECT_FALSE(host::elf::readSegment(bytes, header, 0).has_value());
}

TEST(ElfFileTables, AMissingFileIsNotOpened) {
    EXPECT_FALSE(host::elf::FileBytes("no such module.so").opened());
}

} // namespace
} // namespace quarn::test
