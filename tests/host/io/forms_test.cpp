// The host's two file forms through the load and save states a module receives: short reads,
// strings within their limit, find-block over unknown blocks, damaged data, dump.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>

#include "host/io/binary_form.h"
#include "host/io/data_file.h"
#include "host/io/dump.h"
#include "host/io/io_states.h"
#include "host/io/text_form.h"
#include "tests/support/stored_host.h"

namespace quarn::test {
namespace {

using host::io::Bytes;
using host::io::Form;

constexpr LWBlockIdent dataBlock{LW_BLOCK_ID('D', 'A', 'T', 'A'), "Data"};
constexpr LWBlockIdent listBlock{LW_BLOCK_ID('L', 'I', 'S', 'T'), "List"};
constexpr LWBlockIdent otherBlock{LW_BLOCK_ID('O', 'T', 'H', 'R'), "Other"};
constexpr LWBlockIdent oddToken{LW_BLOCK_ID('K', 'E', 'Y', ' '), "two words"};
constexpr LWBlockIdent dataOnly[] = {dataBlock, {0, nullptr}};
constexpr LWBlockIdent listOnly[] = {listBlock, {0, nullptr}};

Bytes written(Form form, const std::function<void(const LWSaveState&)>& write) {
    auto writer = host::io::makeWriter(form);
    const LWSaveState state = host::io::saveStateFor(*writer);
    write(state);
    return writer->finish();
}

Bytes text(const std::string& content) {
    return Bytes(content.begin(), content.end());
}

// A reader over data and its load state, entered into the first "DATA" block.
struct Opened {
    explicit Opened(const Bytes& data)
        : reader(host::io::openReader(data)), state(host::io::loadStateFor(*reader)) {}
    bool enter(const LWBlockIdent* ids = dataOnly) {
        return state.findBlock(state.handle, ids) != 0;
    }

    std::unique_ptr<host::io::BlockReader> reader;
    LWLoadState state;
};

class Forms : public testing::TestWithParam<Form> {};

TEST_P(Forms, AShortReadAnswersWhatItReadAndLeavesTheRest) {
    const Bytes data = written(GetParam(), [](const LWSaveState& s) {
        const std::uint8_t bytes[3] = {1, 2, 3};
        s.beginBlock(s.handle, &dataBlock, 1);
        s.writeU1(s.handle, bytes, 3);
        s.endBlock(s.handle);
        s.beginBlock(s.handle, &listBlock, 1);
        s.endBlock(s.handle);
    });
    Opened in(data);
    ASSERT_TRUE(in.enter());
    std::int32_t wide = 77;
    // Three bytes hold no 32-bit integer (object form); in text 1 is one, then 2 and 3.
    std::array<std::uint8_t, 5> bytes{9, 9, 9, 9, 9};
    if (GetParam() == Form::Object) {
        EXPECT_EQ(in.state.readI4(in.state.handle, &wide, 1), 0);
        EXPECT_EQ(wide, 77);
    }
    EXPECT_EQ(in.state.readU1(in.state.handle, bytes.data(), 5), 3);
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 5>{1, 2, 3, 9, 9}));
    EXPECT_EQ(in.state.readU1(in.state.handle, bytes.data(), 5), 0);
    EXPECT_EQ(in.state.readU1(in.state.handle, bytes.data(), -1), 0);
    in.state.endBlock(in.state.handle);
    // The next block is empty: nothing of the one before leaks into it.
    ASSERT_EQ(in.state.findBlock(in.state.handle, listOnly), listBlock.id);
    EXPECT_EQ(in.state.readU1(in.state.handle, bytes.data(), 1), 0);
    in.state.endBlock(in.state.handle);
    in.state.endBlock(in.state.handle); // at the top: nothing happens
    EXPECT_EQ(in.state.findBlock(in.state.handle, listOnly), 0u);
    EXPECT_EQ(in.state.findBlock(in.state.handle, nullptr), 0u);
}

TEST_P(Forms, EveryKindReadsBackWhatWasWritten) {
    const Bytes data = written(GetParam(), [](const LWSaveState& s) {
        const std::int16_t i2[2] = {-32768, 32767};
        const std::int32_t i4[2] = {-2147483647 - 1, 2147483647};
        const std::uint8_t u1[2] = {0, 255};
        const std::uint32_t u4[2] = {0, 4294967295u};
        const double f8[2] = {-0.1, 1e300};
        s.beginBlock(s.handle, &dataBlock, 1);
        s.writeI2(s.handle, i2, 2);
        s.writeI4(s.handle, i4, 2);
        s.writeU1(s.handle, u1, 2);
        s.writeU4(s.handle, u4, 2);
        s.writeF8(s.handle, f8, 2);
        s.writeStr(s.handle, "tab\tquote\" \xC3\xA9");
        s.writeStr(s.handle, "");
        s.endBlock(s.handle);
    });
    Opened in(data);
    ASSERT_TRUE(in.enter());
    std::int16_t i2[2]{};
    std::int32_t i4[2]{};
    std::uint8_t u1[2]{};
    std::uint32_t u4[2]{};
    double f8[2]{};
    char str[32];
    EXPECT_EQ(in.state.readI2(in.state.handle, i2, 2), 2);
    EXPECT_EQ(in.state.readI4(in.state.handle, i4, 2), 2);
    EXPECT_EQ(in.state.readU1(in.state.handle, u1, 2), 2);
    EXPECT_EQ(in.state.readU4(in.state.handle, u4, 2), 2);
    EXPECT_EQ(in.state.readF8(in.state.handle, f8, 2), 2);
    EXPECT_EQ(i2[0], -32768);
    EXPECT_EQ(i4[0], -2147483647 - 1);
    EXPECT_EQ(u1[1], 255);
    EXPECT_EQ(u4[1], 4294967295u);
    EXPECT_EQ(f8[0], -0.1);
    EXPECT_EQ(f8[1], 1e300);
    EXPECT_EQ(in.state.readStr(in.state.handle, str, sizeof str), 14);
    EXPECT_STREQ(str, "tab\tquote\" \xC3\xA9");
    EXPECT_EQ(in.state.readStr(in.state.handle, str, sizeof str), 1);
    EXPECT_STREQ(str, "");
    EXPECT_EQ(in.state.readStr(in.state.handle, str, sizeof str), 0);
}

TEST_P(Forms, AStringIsAlwaysTerminatedWithinItsLimit) {
    const Bytes data = written(GetParam(), [](const LWSaveState& s) {
        s.beginBlock(s.handle, &dataBlock, 1);
        s.writeStr(s.handle, "abcdef");
        s.writeStr(s.handle, "xyz");
        s.endBlock(s.handle);
    });
    Opened in(data);
    ASSERT_TRUE(in.enter());
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    // The whole string is taken from the data; what does not fit is dropped.
    EXPECT_EQ(in.state.readStr(in.state.handle, buffer, 4), 7);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(buffer[4], '#');
    EXPECT_EQ(in.state.readStr(in.state.handle, buffer, 1), 4);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(in.state.readStr(in.state.handle, buffer, 0), 0);
    EXPECT_EQ(in.state.readStr(in.state.handle, nullptr, 8), 0);
}

TEST_P(Forms, FindBlockPassesOverUnknownBlocksAtAnyDepth) {
    const Bytes data = written(GetParam(), [](const LWSaveState& s) {
        const std::int32_t inner = 1;
        const std::int32_t outer = 2;
        s.beginBlock(s.handle, &otherBlock, 0);
        s.beginBlock(s.handle, &otherBlock, 0);
        s.beginBlock(s.handle, &dataBlock, 1);
        s.writeI4(s.handle, &inner, 1);
        s.endBlock(s.handle);
        s.endBlock(s.handle);
        s.endBlock(s.handle);
        s.beginBlock(s.handle, &oddToken, 1);
        s.endBlock(s.handle);
        s.beginBlock(s.handle, &dataBlock, 1);
        s.writeI4(s.handle, &outer, 1);
        s.endBlock(s.handle);
    });
    Opened in(data);
    static constexpr LWBlockIdent both[] = {dataBlock, oddToken, {0, nullptr}};
    // A token that is no word is written by its identifier and found by it.
    EXPECT_EQ(in.state.findBlock(in.state.handle, both), oddToken.id);
    in.state.endBlock(in.state.handle);
    std::int32_t value = 0;
    ASSERT_EQ(in.state.findBlock(in.state.handle, both), dataBlock.id);
    EXPECT_EQ(in.state.readI4(in.state.handle, &value, 1), 1);
    EXPECT_EQ(value, 2);
    in.state.endBlock(in.state.handle);
    EXPECT_EQ(in.state.findBlock(in.state.handle, both), 0u);
}

TEST_P(Forms, ABlockBegunInsideALeafKeepsBoth) {
    const Bytes data = written(GetParam(), [](const LWSaveState& s) {
        const std::int32_t value = 4;
        s.beginBlock(s.handle, &listBlock, 1);
        s.writeI4(s.handle, &value, 1);
        s.beginBlock(s.handle, &dataBlock, 1);
        s.writeI4(s.handle, &value, 1);
        s.endBlock(s.handle);
        s.endBlock(s.handle);
        s.endBlock(s.handle); // one too many: ignored
    });
    Opened in(data);
    ASSERT_TRUE(in.enter(listOnly));
    std::int32_t value = 0;
    EXPECT_EQ(in.state.readI4(in.state.handle, &value, 1), 1);
    EXPECT_EQ(value, 4);
    value = 0;
    ASSERT_TRUE(in.enter());
    EXPECT_EQ(in.state.readI4(in.state.handle, &value, 1), 1);
    EXPECT_EQ(value, 4);
}

INSTANTIATE_TEST_SUITE_P(BothForms, Forms, testing::Values(Form::Object, Form::Scene), formLabel);

TEST(ObjectForm, ABlockClaimingMoreThanTheDataIsReadUpToTheEnd) {
    // "DATA" claims 200 bytes and holds 5; a block of blocks claims 1 byte that is no header.
    const Bytes data = {'Q', 'O', 'B', 'J', 'D', 'A', 'T', 'A', 0, 0, 0, 200, 1, 2, 3, 4, 5};
    Opened in(data);
    ASSERT_TRUE(in.enter());
    std::uint32_t word = 0;
    std::uint8_t bytes[4] = {};
    EXPECT_EQ(in.state.readU4(in.state.handle, &word, 1), 1);
    EXPECT_EQ(word, 0x01020304u);
    EXPECT_EQ(in.state.readU4(in.state.handle, &word, 1), 0);
    EXPECT_EQ(in.state.readU1(in.state.handle, bytes, 4), 1);
    in.state.endBlock(in.state.handle);
    EXPECT_EQ(in.state.findBlock(in.state.handle, dataOnly), 0u);

    const Bytes tiny = {'Q', 'O', 'B', 'J', 'D', 'A', 'T', 'A', 0x80, 0, 0, 1, 'D'};
    Opened small(tiny);
    ASSERT_TRUE(small.enter());
    EXPECT_EQ(small.state.findBlock(small.state.handle, dataOnly), 0u);
    small.state.endBlock(small.state.handle);
    EXPECT_EQ(small.state.findBlock(small.state.handle, dataOnly), 0u);
}

TEST(ObjectForm, ANumberThatIsNotFiniteIsNotDelivered) {
    const Bytes data = {'Q', 'O', 'B', 'J', 'D', 'A', 'T',  'A',  0, 0, 0, 16, 0x3F, 0xF0,
                        0,   0,   0,   0,   0,   0,   0x7F, 0xF8, 0, 0, 0, 0,  0,    0};
    Opened in(data);
    ASSERT_TRUE(in.enter());
    double values[2] = {5.0, 5.0};
    EXPECT_EQ(in.state.readF8(in.state.handle, values, 2), 1);
    EXPECT_EQ(values[0], 1.0);
    EXPECT_EQ(values[1], 5.0);
}

TEST(SceneForm, DamagedTextReadsWhatCanBeRead) {
    struct Case {
        const char* name;
        const char* text;
        std::int32_t expected;
        int count;
    };
    const Case cases[] = {
        {"unclosed_block", "QSCN 1\n{ Data\n  Data 5", 0, 0},
        {"stray_close", "QSCN 1\n}\n}\nData 5\n", 5, 1},
        {"crlf", "QSCN 1\r\nData 5\r\n", 5, 1},
        {"out_of_range", "QSCN 1\nData 99999999999\n", 0, 0},
        {"not_a_number", "QSCN 1\nData five\n", 0, 0},
        {"quoted_number", "QSCN 1\nData \"5\"\n", 0, 0},
        {"unclosed_string", "QSCN 1\nData \"abc\n", 0, 0},
        {"no_newline_at_end", "QSCN 1\nData 5", 5, 1},
        {"hex_name", "QSCN 1\n@44415441 5\n", 5, 1},
        {"comment", "QSCN 1\n# Data 6\nData 5\n", 5, 1},
    };
    for (const Case& c : cases) {
        Opened in(text(c.text));
        std::int32_t value = 0;
        if (in.enter()) {
            EXPECT_EQ(in.state.readI4(in.state.handle, &value, 1), c.count) << c.name;
        } else {
            EXPECT_EQ(c.count, 0) << c.name;
        }
        EXPECT_EQ(value, c.expected) << c.name;
    }
}

TEST(Forms, DataOfNeitherFormIsRefused) {
    for (const char* bad : {"", "QOB", "QSCNX 1\n", "LWSC\n3\n", "QSCN 2\n", "QSCN one\n"}) {
        EXPECT_THROW(host::io::openReader(text(bad)), host::io::FormatError) << bad;
    }
}

TEST(Dump, ShowsTheTreeOfEitherForm) {
    for (Form form : {Form::Object, Form::Scene}) {
        const Bytes data = written(form, [](const LWSaveState& s) {
            const std::int16_t version = 1;
            s.beginBlock(s.handle, &listBlock, 0);
            s.beginBlock(s.handle, &dataBlock, 1);
            s.writeI2(s.handle, &version, 1);
            s.endBlock(s.handle);
            s.beginBlock(s.handle, &otherBlock, 1);
            s.writeStr(s.handle, "hi");
            s.endBlock(s.handle);
            s.endBlock(s.handle);
        });
        std::ostringstream out;
        host::io::dumpBlocks(data, out);
        const std::string expected = form == Form::Object
                                         ? "object form\nLIST\n  DATA  2 bytes  00 01  = 1\n  OTHR "
                                           " 3 bytes  68 69 00  \"hi\"\n"
                                         : "scene form\nList\n  Data  1\n  Other  \"hi\"\n";
        EXPECT_EQ(out.str(), expected);
    }
}

TEST(Dump, DeepNestingPrintsInLinearSpace) {
    Bytes data = {'Q', 'O', 'B', 'J'};
    const int depth = 100000;
    for (int i = 0; i < depth; ++i) {
        const auto size = static_cast<std::uint32_t>(8 * (depth - 1 - i));
        data.insert(data.end(),
                    {'D', 'E', 'E', 'P', static_cast<std::uint8_t>(0x80 | (size >> 24)),
                     static_cast<std::uint8_t>(size >> 16), static_cast<std::uint8_t>(size >> 8),
                     static_cast<std::uint8_t>(size)});
    }
    std::ostringstream out;
    host::io::dumpBlocks(data, out);
    EXPECT_LT(out.str().size(), 100u * depth);
    EXPECT_NE(out.str().find("(depth 99999) DEEP"), std::string::npos);

    std::string nested = "QSCN 1\n";
    for (int i = 0; i < depth; ++i) {
        nested += "{ Deep\n";
    }
    std::ostringstream textOut;
    host::io::dumpBlocks(text(nested), textOut);
    EXPECT_NE(textOut.str().find("(depth 99999) Deep"), std::string::npos);
}

} // namespace
} // namespace quarn::test
