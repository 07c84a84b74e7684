// A server's settings through the host's save and load callbacks, in both forms: the fixtures,
// round trips, any block order, unknown blocks, empty and damaged data.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "host/io/binary_form.h"
#include "host/io/text_form.h"
#include "host/parameters/parameter_blocks.h"
#include "tests/support/stored_blocks.h"
#include "tests/support/stored_host.h"

namespace quarn::test {
namespace {

using host::io::Bytes;
using host::io::Form;

using namespace quarn::stored;
constexpr LWBlockIdent unknownBlock{LW_BLOCK_ID('X', 'T', 'R', 'A'), "Extra"};

// Data written by the host's writer of a form, as a test describes it.
Bytes written(Form form, const std::function<void(host::io::BlockWriter&)>& write) {
    auto writer = host::io::makeWriter(form);
    write(*writer);
    return writer->finish();
}

void leaf(host::io::BlockWriter& w, const LWBlockIdent& id, const std::function<void()>& values) {
    w.beginBlock(id, true);
    values();
    w.endBlock();
}

class StoredServer : public StoredHost, public testing::WithParamInterface<Form> {};

TEST_P(StoredServer, SavesTheFixtureByteForByteAndLoadsItBack) {
    LWInstance saved = create();
    giveSample(saved);
    const Bytes data = save(saved, GetParam());
    const Bytes expected = fixture(GetParam());
    if (data != expected) {
        std::ofstream(dataFile("storage/actual") + (GetParam() == Form::Object ? ".qobj" : ".qscn"),
                      std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()),
                   static_cast<std::streamsize>(data.size()));
    }
    EXPECT_EQ(data, expected);

    LWInstance loaded = create();
    EXPECT_EQ(load(loaded, expected), nullptr);
    const StoredSettings got = settings(loaded, 0.25);
    EXPECT_EQ(got.flag, 1);
    EXPECT_EQ(got.mode, -7);
    EXPECT_STREQ(got.name, "Quarn \"q\"");
    EXPECT_EQ(got.count, 4000000000u);
    EXPECT_EQ(got.depth, -300);
    EXPECT_EQ(got.byte, 200);
    EXPECT_DOUBLE_EQ(got.percent, 0.625);
    EXPECT_DOUBLE_EQ(settings(loaded, 0.75).percent, 0.875);
    EXPECT_DOUBLE_EQ(got.colour[0], 0.25);
    EXPECT_DOUBLE_EQ(got.colour[1], 0.5);
    EXPECT_DOUBLE_EQ(got.colour[2], 0.75);
    // Saving what was loaded gives the same file, and the other form's round trip agrees.
    EXPECT_EQ(save(loaded, GetParam()), expected);
    const Form other = GetParam() == Form::Object ? Form::Scene : Form::Object;
    LWInstance again = create();
    EXPECT_EQ(load(again, save(loaded, other)), nullptr);
    EXPECT_EQ(save(again, GetParam()), expected);
}

TEST_P(StoredServer, LoadsBlocksInReverseOrder) {
    const Bytes data = written(GetParam(), [](host::io::BlockWriter& w) {
        const std::int32_t mode = 3;
        const std::int16_t depth = 9;
        const std::uint8_t flag = 1;
        const double percent = 0.125;
        w.beginBlock(percentBlock, false);
        leaf(w, host::valueBlock, [&] { w.writeF8(&percent, 1); });
        w.endBlock();
        w.beginBlock(itemBlock, false);
        w.beginBlock(innerBlock, false);
        leaf(w, depthBlock, [&] { w.writeI2(&depth, 1); });
        w.endBlock();
        leaf(w, modeBlock, [&] { w.writeI4(&mode, 1); });
        w.endBlock();
        leaf(w, flagBlock, [&] { w.writeU1(&flag, 1); });
    });
    LWInstance instance = create();
    EXPECT_EQ(load(instance, data), nullptr);
    const StoredSettings got = settings(instance);
    EXPECT_EQ(got.flag, 1);
    EXPECT_EQ(got.mode, 3);
    EXPECT_EQ(got.depth, 9);
    EXPECT_DOUBLE_EQ(got.percent, 0.125);
}

TEST_P(StoredServer, SkipsUnknownBlocksAtAnyDepth) {
    const Bytes data = written(GetParam(), [](host::io::BlockWriter& w) {
        const std::uint8_t yes = 1;
        const std::uint8_t no = 0;
        const std::int32_t mode = 5;
        const std::int32_t wrong = 99;
        // An unknown block holding blocks the server knows: none of them may be read.
        w.beginBlock(unknownBlock, false);
        leaf(w, flagBlock, [&] { w.writeU1(&no, 1); });
        w.beginBlock(itemBlock, false);
        leaf(w, modeBlock, [&] { w.writeI4(&wrong, 1); });
        w.endBlock();
        w.endBlock();
        leaf(w, flagBlock, [&] { w.writeU1(&yes, 1); });
        w.beginBlock(itemBlock, false);
        leaf(w, unknownBlock, [&] { w.writeStr("ignored"); });
        leaf(w, modeBlock, [&] { w.writeI4(&mode, 1); });
        w.beginBlock(innerBlock, false);
        w.beginBlock(unknownBlock, false);
        leaf(w, depthBlock, [&] { w.writeI4(&wrong, 1); });
        w.endBlock();
        w.endBlock();
        w.endBlock();
    });
    LWInstance instance = create();
    EXPECT_EQ(load(instance, data), nullptr);
    const StoredSettings got = settings(instance);
    EXPECT_EQ(got.flag, 1);
    EXPECT_EQ(got.mode, 5);
    EXPECT_EQ(got.depth, 0);
}

TEST_P(StoredServer, EmptyDataLeavesTheDefaults) {
    LWInstance instance = create();
    const StoredSettings before = settings(instance);
    EXPECT_EQ(load(instance, written(GetParam(), [](host::io::BlockWriter&) {})), nullptr);
    const StoredSettings after = settings(instance);
    EXPECT_EQ(after.flag, before.flag);
    EXPECT_EQ(after.mode, before.mode);
    EXPECT_STREQ(after.name, before.name);
    EXPECT_EQ(after.count, before.count);
    EXPECT_EQ(after.depth, before.depth);
    EXPECT_EQ(after.byte, before.byte);
    EXPECT_EQ(after.flag, 0);
    EXPECT_DOUBLE_EQ(after.percent, 1.0);
    EXPECT_DOUBLE_EQ(after.colour[2], 0.75);
}

TEST_P(StoredServer, OnlyTheByteOneLoadsAsTrueAndAnyVersionIsAccepted) {
    struct Case {
        std::uint8_t byte;
        std::int16_t version;
        int flag;
    };
    for (const Case& c : {Case{1, 1, 1}, Case{2, -5, 0}, Case{0, 32767, 0}, Case{255, 0, 0}}) {
        const Bytes data = written(GetParam(), [&](host::io::BlockWriter& w) {
            const std::int32_t mode = 8;
            leaf(w, versionBlock, [&] { w.writeI2(&c.version, 1); });
            leaf(w, flagBlock, [&] { w.writeU1(&c.byte, 1); });
            w.beginBlock(itemBlock, false);
            leaf(w, modeBlock, [&] { w.writeI4(&mode, 1); });
            w.endBlock();
        });
        LWInstance instance = create();
        StoredSettings start = settings(instance);
        start.flag = 1 - c.flag;
        change(instance, start);
        EXPECT_EQ(load(instance, data), nullptr);
        EXPECT_EQ(settings(instance).flag, c.flag) << int{c.byte};
        EXPECT_EQ(settings(instance).mode, 8) << c.version;
    }
}

TEST_P(StoredServer, AFileCutAtAnyByteLoadsWithoutFault) {
    const Bytes whole = fixture(GetParam());
    LWInstance saved = create();
    giveSample(saved);
    const StoredSettings full = settings(saved);
    for (std::size_t length = 0; length <= whole.size(); ++length) {
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        LWInstance instance = create();
        const StoredSettings fresh = settings(instance);
        try {
            EXPECT_EQ(load(instance, cut), nullptr) << length;
        } catch (const host::io::FormatError&) {
            // Too short to show its form: the host refuses it before the instance sees it.
            EXPECT_LT(length, 8u);
            destroy(instance);
            continue;
        }
        const StoredSettings got = settings(instance);
        // A binary value is read whole or not at all; text values are cut where the text is.
        if (GetParam() == Form::Object) {
            EXPECT_TRUE(got.flag == fresh.flag || got.flag == full.flag) << length;
            EXPECT_TRUE(got.mode == fresh.mode || got.mode == full.mode) << length;
            EXPECT_TRUE(got.count == fresh.count || got.count == full.count) << length;
            EXPECT_TRUE(got.depth == fresh.depth || got.depth == full.depth) << length;
            EXPECT_TRUE(got.percent == fresh.percent || got.percent == full.percent) << length;
            EXPECT_EQ(std::strncmp(got.name, full.name, std::strlen(got.name)), 0) << length;
        }
        destroy(instance);
    }
}

TEST_P(StoredServer, WithoutParameterFunctionsTheDefaultsStayAndNothingIsSaved) {
    host.globals().switchOff(LWVPARMFUNCS_GLOBAL);
    LWInstance instance = create();
    StoredSettings got = settings(instance, 0.5);
    EXPECT_EQ(got.colourID, nullptr);
    EXPECT_DOUBLE_EQ(got.percent, 1.0);
    EXPECT_DOUBLE_EQ(got.colour[1], 0.5);
    got.percent = 0.3;
    change(instance, got);
    EXPECT_DOUBLE_EQ(settings(instance).percent, 0.3);
    EXPECT_EQ(load(instance, fixture(GetParam())), nullptr);
    EXPECT_DOUBLE_EQ(settings(instance).percent, 0.3);
    EXPECT_EQ(settings(instance).flag, 1);

    // The parameter blocks are there, and empty.
    auto reader = host::io::openReader(save(instance, GetParam()));
    static constexpr LWBlockIdent percentOnly[] = {percentBlock, {0, nullptr}};
    ASSERT_EQ(reader->findBlock(percentOnly), percentBlock.id);
    EXPECT_FALSE(reader->nextBlock().has_value());
    EXPECT_EQ(host.parameters().size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(BothForms, StoredServer, testing::Values(Form::Object, Form::Scene),
                         formLabel);

// Records the save calls a server makes, in order.
struct Recorder {
    std::vector<std::string> calls;

    static Recorder& of(void* handle) { return *static_cast<Recorder*>(handle); }
    LWSaveState table() {
        LWSaveState s{};
        s.form = LW_IO_OBJECT;
        s.handle = this;
        s.write = [](void* h, const char*, int n) {
            of(h).calls.push_back("bytes " + std::to_string(n));
        };
        s.writeI2 = [](void* h, const std::int16_t*, int n) {
            of(h).calls.push_back("I2 " + std::to_string(n));
        };
        s.writeI4 = [](void* h, const std::int32_t*, int n) {
            of(h).calls.push_back("I4 " + std::to_string(n));
        };
        s.writeU1 = [](void* h, const std::uint8_t*, int n) {
            of(h).calls.push_back("U1 " + std::to_string(n));
        };
        s.writeU4 = [](void* h, const std::uint32_t*, int n) {
            of(h).calls.push_back("U4 " + std::to_string(n));
        };
        s.writeStr = [](void* h, const char*) {
            of(h).calls.push_back("string");
        };
        s.writeF8 = [](void* h, const double*, int n) {
            of(h).calls.push_back("F8 " + std::to_string(n));
        };
        s.beginBlock = [](void* h, const LWBlockIdent* id, int leaf) {
            of(h).calls.push_back(std::string(leaf != 0 ? "leaf " : "begin ") + id->token);
        };
        s.endBlock = [](void* h) {
            of(h).calls.push_back("end");
        };
        s.depth = [](void*) {
            return 0;
        };
        return s;
    }
};

TEST_F(StoredHost, SavesOneValueBlockPerWriteAndNestedItemsAsBlocksOfBlocks) {
    LWInstance instance = create();
    Recorder recorder;
    const LWSaveState state = recorder.table();
    EXPECT_EQ(tables.inst.save(instance, &state), nullptr);
    const std::vector<std::string> start = {
        "leaf Version", "I2 1", "end",         "leaf Flag",  "U1 1",        "end", "begin Item",
        "leaf Mode",    "I4 1", "end",         "leaf Name",  "string",      "end", "leaf Count",
        "U4 1",         "end",  "begin Inner", "leaf Depth", "I2 1",        "end", "leaf Byte",
        "U1 1",         "end",  "end",         "end",        "begin Colour"};
    ASSERT_GE(recorder.calls.size(), start.size());
    EXPECT_EQ(std::vector<std::string>(recorder.calls.begin(),
                                       recorder.calls.begin() +
                                           static_cast<std::ptrdiff_t>(start.size())),
              start);
}

TEST_F(StoredHost, DestroyingTheInstanceTakesItsGroupAndParametersAlong) {
    LWInstance first = create();
    LWInstance second = create();
    const StoredSettings got = settings(first);
    EXPECT_EQ(host.parameters().size(), 4u);
    EXPECT_EQ(host.channelGroups().name(got.group), "Stored");
    EXPECT_EQ(host.parameters().info(got.colourID)->group, got.group);
    EXPECT_EQ(host.parameters().info(got.colourID)->channelName, "Colour");
    destroy(first);
    EXPECT_EQ(host.parameters().size(), 2u);
    EXPECT_FALSE(host.channelGroups().contains(got.group));
    // The host destroys the other's group first; the instance's own clean-up then finds nothing.
    host.channelGroups().destroy(settings(second).group);
    EXPECT_EQ(host.parameters().size(), 0u);
    destroy(second);
    EXPECT_EQ(host.channelGroups().size(), 0u);
}

TEST_F(StoredHost, CopyTakesValuesAndEnvelopes) {
    LWInstance source = create();
    giveSample(source);
    LWInstance target = create();
    EXPECT_EQ(tables.inst.copy(target, source), nullptr);
    EXPECT_EQ(save(target, Form::Scene), fixture(Form::Scene));
}

} // namespace
} // namespace quarn::test
