// Accessors of host globals, linked with the framework directly: the host's use counts follow
// the accessors' lifetimes.
#include <gtest/gtest.h>

#include <ostream>

#include <memory>
#include <string>

#include "host/run/host.h"
#include "plx/globals.h"
#include "plx/lightwave.h"
#include "plx/message.h"

namespace quarn::test {
namespace {

struct InputTable {
    int which;
};

class Globals : public ::testing::Test {
protected:
    void SetUp() override {
        host.globals().offer("NodeInputFuncs", [this] { return static_cast<void*>(&first); });
        host.globals().offer("NodeInputFuncs 2", [this] { return static_cast<void*>(&second); });
        plx::SetSuperGlobal(host::Host::globalFunction());
    }

    host::UseCounts counts(const char* name) const { return host.globals().counts(name); }

    host::Host host;
    InputTable first{1};
    InputTable second{2};
};

TEST_F(Globals, EachAccessorReleasesWhatItAcquired) {
    auto one = std::make_unique<plx::InstanceUpdate>();
    auto two = std::make_unique<plx::InstanceUpdate>();
    EXPECT_EQ(counts(LW_INSTANCE_UPDATE_GLOBAL).acquired, 2);
    one.reset();
    EXPECT_EQ(counts(LW_INSTANCE_UPDATE_GLOBAL).released, 1);
    EXPECT_TRUE(two->available());
    two.reset();
    EXPECT_EQ(counts(LW_INSTANCE_UPDATE_GLOBAL).released, 2);
    EXPECT_EQ(counts(LW_INSTANCE_UPDATE_GLOBAL).held(), 0);
}

TEST_F(Globals, AGlobalAnsweredWithNullIsNeitherCountedNorReleased) {
    host.globals().switchOff(LW_INSTANCE_UPDATE_GLOBAL);
    {
        plx::InstanceUpdate update;
        EXPECT_FALSE(update.available());
        EXPECT_EQ(update.getGlobal(), nullptr);
        EXPECT_EQ(plx::InstanceUpdate::usage_count, 0);
        update.update("NodeHandler", this);
    }
    EXPECT_EQ(counts(LW_INSTANCE_UPDATE_GLOBAL).refused, 1);
    EXPECT_EQ(counts(LW_INSTANCE_UPDATE_GLOBAL).released, 0);
    EXPECT_EQ(counts(LW_INSTANCE_UPDATE_GLOBAL).unbalancedReleases, 0);
    EXPECT_TRUE(host.instanceUpdates().calls().empty());
}

TEST_F(Globals, AnUncountedAccessorNeverReleasesAnotherOnesAcquisition) {
    host.globals().switchOff(LW_INSTANCE_UPDATE_GLOBAL);
    auto refused = std::make_unique<plx::InstanceUpdate>();
    host.globals().switchOn(LW_INSTANCE_UPDATE_GLOBAL);
    auto held = std::make_unique<plx::InstanceUpdate>();
    refused.reset();
    EXPECT_EQ(counts(LW_INSTANCE_UPDATE_GLOBAL).released, 0);
    EXPECT_EQ(plx::InstanceUpdate::usage_count, 1);
    held.reset();
    EXPECT_EQ(counts(LW_INSTANCE_UPDATE_GLOBAL).released, 1);
    EXPECT_EQ(plx::InstanceUpdate::usage_count, 0);
}

TEST_F(Globals, NamedAccessorsOfOneTableAreCountedApart) {
    using Old = plx::nGlobalBase<InputTable, plx::inFuncs>;
    using New = plx::nGlobalBase<InputTable, plx::inFuncs2>;
    std::unique_ptr<plx::genericGlobal> old = std::make_unique<Old>();
    std::unique_ptr<plx::genericGlobal> fresh = std::make_unique<New>();
    EXPECT_EQ(static_cast<Old*>(old.get())->getGlobal()->which, 1);
    EXPECT_EQ(static_cast<New*>(fresh.get())->getGlobal()->which, 2);
    EXPECT_EQ(counts("NodeInputFuncs").acquired, 1);
    EXPECT_EQ(counts("NodeInputFuncs 2").acquired, 1);
    old.reset();
    fresh.reset();
    EXPECT_EQ(counts("NodeInputFuncs").released, 1);
    EXPECT_EQ(counts("NodeInputFuncs 2").released, 1);
}

TEST_F(Globals, InstanceUpdateNamesTheClassAndInstance) {
    plx::InstanceUpdate update;
    update.update("NodeHandler", this);
    update.update(nullptr, this);
    const auto calls = host.instanceUpdates().calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].className, "NodeHandler");
    EXPECT_EQ(calls[0].instance, this);
}

struct WordCase {
    unsigned major;
    unsigned minor;
    std::uint32_t program;
    bool atLeast92;
    bool inputs2;
    bool modeller;
};

void PrintTo(const WordCase& value, std::ostream* out) {
    *out << value.major << "." << value.minor << " program " << value.program;
}

class HostWords : public Globals, public ::testing::WithParamInterface<WordCase> {};

TEST_P(HostWords, DecodedAtEveryActivation) {
    const WordCase& words = GetParam();
    host::HostIdentity identity;
    identity.major = words.major;
    identity.minor = words.minor;
    identity.program = static_cast<host::Program>(words.program);
    host.setIdentity(identity);
    plx::SetSuperGlobal(host::Host::globalFunction());
    EXPECT_EQ(plx::LightWave::productInfo, identity.productWord());
    EXPECT_EQ(plx::LightWave::systemID, identity.systemWord());
    EXPECT_EQ(plx::LightWave::majorVersion(), words.major);
    EXPECT_EQ(plx::LightWave::minorVersion(), words.minor);
    EXPECT_EQ(plx::LightWave::isAtLeast(9, 2), words.atLeast92);
    EXPECT_EQ(plx::LightWave::usesNodeInputFuncs2(), words.inputs2);
    EXPECT_EQ(plx::LightWave::isModeller(), words.modeller);
    LWError error = nullptr;
    EXPECT_EQ(plx::LightWave::requireMinimumVersion(&error), words.atLeast92);
    EXPECT_EQ(error == nullptr, words.atLeast92);
}

INSTANTIATE_TEST_SUITE_P(Versions, HostWords,
                         ::testing::Values(WordCase{9, 1, 0x0, false, false, false},
                                           WordCase{9, 2, 0x1, true, false, true},
                                           WordCase{9, 4, 0x3, true, false, false},
                                           WordCase{9, 5, 0x0, true, true, false},
                                           WordCase{10, 0, 0x1, true, true, true},
                                           WordCase{8, 9, 0x0, false, false, false}),
                         [](const auto& param) {
                             return "Version" + std::to_string(param.param.major) + "_" +
                                    std::to_string(param.param.minor) + "Program" +
                                    std::to_string(param.param.program);
                         });

TEST(HostWordsWithoutHost, ReadAsZeroBeforeAnyLookupIsKept) {
    plx::SetSuperGlobal(nullptr);
    EXPECT_EQ(plx::LightWave::productInfo, 0u);
    EXPECT_EQ(plx::LightWave::systemID, 0u);
    EXPECT_GE(plx::LightWave::GetNumCores(), 1);
    plx::InstanceUpdate update;
    EXPECT_FALSE(update.available());
}

} // namespace
} // namespace quarn::test
