// The instance, item and render callbacks of a server, driven through the host's tables, and
// the guard around each of them.
#include <gtest/gtest.h>

#include <ostream>

#include <cstring>
#include <string>
#include <vector>

#include "hostapi/lwio.h"
#include "tests/support/test_host.h"

namespace quarn::test {
namespace {

LWItemID id(std::uintptr_t value) {
    return reinterpret_cast<LWItemID>(value);
}

class Adaptors : public TestModuleHost {
protected:
    void SetUp() override {
        TestModuleHost::SetUp();
        tables = activate("Probed");
    }

    LWInstance create(TestProbe& probe) {
        LWError error = nullptr;
        LWInstance instance = tables.inst.create(nullptr, &probe, &error);
        EXPECT_NE(instance, nullptr);
        return instance;
    }

    std::vector<host::Message> errors() { return host.messages().errors(); }

    TestTables tables;
};

TEST_F(Adaptors, ActivationFillsEveryTable) {
    EXPECT_EQ(tables.inst.priv, nullptr);
    for (const void* entry : {reinterpret_cast<const void*>(tables.inst.create),
                              reinterpret_cast<const void*>(tables.inst.destroy),
                              reinterpret_cast<const void*>(tables.inst.copy),
                              reinterpret_cast<const void*>(tables.inst.load),
                              reinterpret_cast<const void*>(tables.inst.save),
                              reinterpret_cast<const void*>(tables.inst.descln),
                              reinterpret_cast<const void*>(tables.item.useItems),
                              reinterpret_cast<const void*>(tables.item.changeID),
                              reinterpret_cast<const void*>(tables.rend.init),
                              reinterpret_cast<const void*>(tables.rend.cleanup),
                              reinterpret_cast<const void*>(tables.rend.newTime)}) {
        EXPECT_NE(entry, nullptr);
    }
}

TEST_F(Adaptors, TheModellerKeepsItsItemTable) {
    for (std::uint32_t program : {0x1u, 0x0u, 0x3u}) {
        host.setProgram(static_cast<host::Program>(program));
        TestTables fresh = activate("Probed");
        EXPECT_EQ(fresh.item.useItems == nullptr, program == 0x1u) << program;
        EXPECT_NE(fresh.inst.create, nullptr);
        EXPECT_NE(fresh.rend.init, nullptr);
    }
}

TEST_F(Adaptors, CreationRefusedByConstructorText) {
    host.setVersion(9, 1);
    TestTables versioned = activate("VersionTested");
    TestProbe probe{};
    LWError error = nullptr;
    EXPECT_EQ(versioned.inst.create(nullptr, &probe, &error), nullptr);
    EXPECT_STREQ(error, "This plugin needs a newer version of LightWave 3D (9.2 as a minimum)");
    EXPECT_EQ(probe.constructed, 1);
    EXPECT_EQ(probe.destroyed, 1);
}

TEST_F(Adaptors, CreationThatThrowsHandsTheMessageToTheHost) {
    TestTables throwing = activate("Throwing");
    TestProbe probe{};
    LWError error = nullptr;
    EXPECT_EQ(throwing.inst.create(nullptr, &probe, &error), nullptr);
    EXPECT_STREQ(error, "x");
    // The base part was built and is torn down with the failed construction.
    EXPECT_EQ(probe.destroyed, 1);
    EXPECT_TRUE(errors().empty());
}

TEST_F(Adaptors, DestroyOfNullDoesNothing) {
    tables.inst.destroy(nullptr);
    EXPECT_TRUE(errors().empty());
}

TEST_F(Adaptors, CopyTakesTheSourceSettings) {
    TestProbe first{};
    TestProbe second{};
    LWInstance a = create(first);
    LWInstance b = create(second);
    EXPECT_EQ(tables.inst.copy(b, a), nullptr);
    EXPECT_EQ(tables.inst.copy(a, a), nullptr);
    EXPECT_STREQ(tables.inst.descln(a), "probed");
    tables.inst.destroy(a);
    tables.inst.destroy(b);
    EXPECT_EQ(second.value, first.value);
    EXPECT_EQ(first.destroyed, 1);
}

TEST_F(Adaptors, RenderCallsReachTheObject) {
    TestProbe probe{};
    LWInstance instance = create(probe);
    EXPECT_EQ(tables.rend.init(instance, LW_RENDER_MODE_FINAL), nullptr);
    EXPECT_EQ(tables.rend.newTime(instance, 12, 0.5), nullptr);
    tables.rend.cleanup(instance);
    tables.inst.destroy(instance);
    EXPECT_EQ(probe.lastMode, LW_RENDER_MODE_FINAL);
    EXPECT_EQ(probe.lastFrame, 12);
    EXPECT_DOUBLE_EQ(probe.lastTime, 0.5);
}

TEST_F(Adaptors, UseItemsListsCurrentIdsClosedByNull) {
    TestProbe empty{};
    LWInstance none = create(empty);
    const LWItemID* ids = tables.item.useItems(none);
    ASSERT_NE(ids, nullptr);
    EXPECT_EQ(ids[0], nullptr);
    // A second call replaces the first array; the sanitizers see the first one freed.
    ids = tables.item.useItems(none);
    ASSERT_NE(ids, nullptr);
    EXPECT_EQ(ids[0], nullptr);
    tables.inst.destroy(none);

    TestProbe two{};
    two.items[0] = id(0xA);
    two.items[1] = id(0xC);
    two.itemCount = 2;
    LWInstance instance = create(two);
    ids = tables.item.useItems(instance);
    ASSERT_NE(ids, nullptr);
    EXPECT_EQ(ids[0], id(0xA));
    EXPECT_EQ(ids[1], id(0xC));
    EXPECT_EQ(ids[2], nullptr);
    tables.inst.destroy(instance);
}

struct ChangeCase {
    const char* name;
    std::vector<std::uintptr_t> listed;
    std::vector<std::uintptr_t> pairs; // closed by a null old ID here
    std::vector<std::uintptr_t> expected;
};

void PrintTo(const ChangeCase& value, std::ostream* out) {
    *out << value.name;
}

class ChangeIDTest : public Adaptors, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangeIDTest, RenumbersListedItems) {
    const ChangeCase& change = GetParam();
    TestProbe probe{};
    for (std::size_t i = 0; i < change.listed.size(); ++i) {
        probe.items[i] = id(change.listed[i]);
    }
    probe.itemCount = static_cast<int>(change.listed.size());
    LWInstance instance = create(probe);
    std::vector<LWItemID> pairs;
    for (std::uintptr_t value : change.pairs) {
        pairs.push_back(id(value));
    }
    tables.item.changeID(instance, pairs.empty() ? nullptr : pairs.data());
    tables.inst.destroy(instance);
    for (std::size_t i = 0; i < change.expected.size(); ++i) {
        EXPECT_EQ(probe.items[i], id(change.expected[i])) << "item " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, ChangeIDTest,
    ::testing::Values(
        ChangeCase{"TwoPairs", {0xA, 0xC, 0xE}, {0xA, 0xB, 0xC, 0xD, 0, 0}, {0xB, 0xD, 0xE}},
        ChangeCase{"NullList", {0xA}, {}, {0xA}},
        ChangeCase{"StopsAtTheFirstNullOldID", {0xA}, {0, 0, 0xA, 0xB, 0, 0}, {0xA}},
        ChangeCase{"SwapSwaps", {0xA, 0xB}, {0xA, 0xB, 0xB, 0xA, 0, 0}, {0xB, 0xA}},
        ChangeCase{"ChainsApplyOnce", {0x1}, {0x1, 0x2, 0x2, 0x3, 0, 0}, {0x2}}),
    [](const auto& param) { return std::string(param.param.name); });

struct TextFailure {
    const char* operation;
};

void PrintTo(const TextFailure& value, std::ostream* out) {
    *out << value.operation;
}

class ErrorTextTest : public Adaptors, public ::testing::WithParamInterface<TextFailure> {};

// A stand-in state: the failing operation throws before it would touch it.
const LWLoadState* anyLoadState() {
    static const LWLoadState state{};
    return &state;
}
const LWSaveState* anySaveState() {
    static const LWSaveState state{};
    return &state;
}

TEST_P(ErrorTextTest, ExceptionMessageBecomesTheErrorTextAndOutlivesTheCallback) {
    const std::string operation = GetParam().operation;
    TestProbe probe{};
    LWInstance instance = create(probe);
    LWInstance other = create(probe);
    probe.throwIn = GetParam().operation;
    const char* text = nullptr;
    if (operation == "copy") {
        text = tables.inst.copy(other, instance);
    } else if (operation == "load") {
        text = tables.inst.load(instance, anyLoadState());
    } else if (operation == "save") {
        text = tables.inst.save(instance, anySaveState());
    } else if (operation == "descln") {
        text = tables.inst.descln(instance);
    } else if (operation == "init") {
        text = tables.rend.init(instance, 0);
    } else if (operation == "newtime") {
        text = tables.rend.newTime(instance, 1, 1.0);
    }
    probe.throwIn = nullptr;
    // Other callbacks in between leave the kept text alone.
    tables.rend.newTime(instance, 2, 2.0);
    tables.inst.destroy(instance);
    tables.inst.destroy(other);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text), operation + " failed");
    EXPECT_TRUE(errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Callbacks, ErrorTextTest,
                         ::testing::Values(TextFailure{"copy"}, TextFailure{"load"},
                                           TextFailure{"save"}, TextFailure{"descln"},
                                           TextFailure{"init"}, TextFailure{"newtime"}),
                         [](const auto& param) { return std::string(param.param.operation); });

struct ReportedFailure {
    const char* operation;
    const char* firstLine;
};

void PrintTo(const ReportedFailure& value, std::ostream* out) {
    *out << value.operation;
}

class ReportedTest : public Adaptors, public ::testing::WithParamInterface<ReportedFailure> {};

TEST_P(ReportedTest, ExceptionIsOneHostErrorMessageAndTheInstanceLives) {
    const std::string operation = GetParam().operation;
    for (int foreign : {0, 1}) {
        host.messages().clear();
        TestProbe probe{};
        LWInstance instance = create(probe);
        probe.throwIn = GetParam().operation;
        probe.throwForeign = foreign;
        if (operation == "useitems") {
            EXPECT_EQ(tables.item.useItems(instance), nullptr);
        } else if (operation == "changeid") {
            const LWItemID pairs[] = {id(1), id(2), nullptr, nullptr};
            tables.item.changeID(instance, pairs);
        } else if (operation == "cleanup") {
            tables.rend.cleanup(instance);
        }
        tables.inst.destroy(instance);
        const auto reported = errors();
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_EQ(reported[0].first, GetParam().firstLine);
        EXPECT_EQ(reported[0].second, foreign != 0 ? "unknown exception" : operation + " failed");
        EXPECT_EQ(probe.destroyed, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Callbacks, ReportedTest,
    ::testing::Values(ReportedFailure{"destroy", "An exception occured in Instance::Destroy():"},
                      ReportedFailure{"useitems", "An exception occured in Item::UseItems():"},
                      ReportedFailure{"changeid", "An exception occured in Item::ChangeID():"},
                      ReportedFailure{"cleanup", "An exception occured in Render::Cleanup():"}),
    [](const auto& param) { return std::string(param.param.operation); });

TEST_F(Adaptors, InstancesHoldInstanceUpdateForTheirLifetime) {
    TestProbe probe{};
    LWInstance first = create(probe);
    LWInstance second = create(probe);
    // One acquisition per holder, one release when the last holder goes.
    EXPECT_EQ(host.globals().counts(LW_INSTANCE_UPDATE_GLOBAL).acquired, 2);
    tables.inst.destroy(first);
    EXPECT_EQ(host.globals().counts(LW_INSTANCE_UPDATE_GLOBAL).released, 0);
    tables.inst.destroy(second);
    EXPECT_EQ(host.globals().counts(LW_INSTANCE_UPDATE_GLOBAL).released, 1);
}

} // namespace
} // namespace quarn::test
