// plx::VParm and plx::ChannelGroup linked with the framework: creation, assignment, values,
// save and load through the reference host.
#include <gtest/gtest.h>

#include <memory>

#include "host/io/data_file.h"
#include "host/io/io_states.h"
#include "host/run/host.h"
#include "hostapi/lwenvel.h"
#include "plx/channel_group.h"
#include "plx/lightwave.h"
#include "plx/storage.h"
#include "plx/vparm.h"

namespace quarn::test {
namespace {

constexpr LWBlockIdent parameterBlock{LW_BLOCK_ID('P', 'A', 'R', 'M'), "Parameter"};
constexpr LWBlockIdent parameterOnly[] = {parameterBlock, {0, nullptr}};

class VParm : public testing::Test {
protected:
    void SetUp() override { plx::SetSuperGlobal(host::Host::globalFunction()); }

    host::Host host;
};

TEST_F(VParm, ReadsItsDefaultBeforeAnyTime) {
    plx::ChannelGroup group(nullptr, "Node");
    plx::VParm percent(LW_VPARM_PERCENT, "Brightness", "Test", group, 1.0);
    EXPECT_EQ(percent.x, 1.0);
    ASSERT_NE(percent.getID(), nullptr);
    const auto info = host.parameters().info(percent.getID());
    EXPECT_EQ(info->value[0], 1.0);
    EXPECT_EQ(info->channelName, "Brightness");
    EXPECT_EQ(info->pluginName, "Test");
    EXPECT_EQ(info->group, group.getID());
    EXPECT_EQ(host.globals().counts(LWVPARMFUNCS_GLOBAL).acquired, 1);

    const plx::Vector3<double> grey(0.5, 0.6, 0.7);
    plx::VParm colour(LW_VPARM_COLOUR, "Colour", "Test", static_cast<void*>(nullptr), grey);
    EXPECT_EQ(static_cast<const plx::Vector3<double>&>(colour), grey);
    colour.GetValue(3.0);
    EXPECT_EQ(colour.z, 0.7);
}

TEST_F(VParm, AssignmentCopiesEnvelopeAndValueAndSelfAssignmentChangesNothing) {
    plx::VParm source(LW_VPARM_NUMBER, "A", "Test", nullptr, 2.0);
    plx::VParm target(LW_VPARM_NUMBER, "B", "Test", nullptr, 5.0);
    host.parameters().setKey(source.getID(), 0, 1.0, 4.0);
    target = source;
    EXPECT_EQ(target.x, 2.0);
    EXPECT_EQ(host.parameters().info(target.getID())->envelopes,
              host.parameters().info(source.getID())->envelopes);
    EXPECT_EQ(host.parameters().info(target.getID())->channelName, "B");
    const auto before = host.parameters().info(target.getID());
    auto& self = target;
    target = self;
    EXPECT_EQ(target.x, 2.0);
    EXPECT_EQ(host.parameters().info(target.getID())->envelopes, before->envelopes);
    target.GetValue(1.0);
    EXPECT_EQ(target.x, 4.0);
}

TEST_F(VParm, SetValueOnAColourSetsAllThree) {
    plx::VParm colour(LW_VPARM_COLOUR, "Colour", "Test", nullptr, 0.0);
    colour.SetValue(0.5);
    EXPECT_EQ(static_cast<const plx::Vector3<double>&>(colour), plx::Vector3<double>(0.5));
    colour.GetValue(0.0);
    EXPECT_EQ(colour.y, 0.5);
    EXPECT_EQ(host.parameters().info(colour.getID())->value[2], 0.5);
    colour.SetState(LW_VPARM_STATE_ENVELOPE);
    EXPECT_TRUE(host.parameters().info(colour.getID())->enveloped);
    colour.SetState(0);
    EXPECT_FALSE(host.parameters().info(colour.getID())->enveloped);
}

TEST_F(VParm, SaveAndLoadInsideABlockRestoreEnvelopeAndValue) {
    for (host::io::Form form : {host::io::Form::Object, host::io::Form::Scene}) {
        plx::VParm saved(LW_VPARM_COLOUR, "Colour", "Test", nullptr,
                         plx::Vector3<double>(0.1, 0.2, 0.3));
        host.parameters().setKey(saved.getID(), 2, 0.0, 0.0);
        host.parameters().setKey(saved.getID(), 2, 2.0, 1.0);
        auto writer = host::io::makeWriter(form);
        const LWSaveState save = host::io::saveStateFor(*writer);
        plx::SaveState(&save).WriteItem(parameterBlock, saved, false);
        const host::io::Bytes data = writer->finish();

        plx::VParm loaded(LW_VPARM_COLOUR, "Colour", "Test", nullptr, 0.0);
        auto reader = host::io::openReader(data);
        const LWLoadState load = host::io::loadStateFor(*reader);
        const plx::LoadState state(&load);
        int found = 0;
        state.readBlocks(parameterOnly, [&](LWID) {
            ++found;
            EXPECT_EQ(state.read(loaded), nullptr);
        });
        EXPECT_EQ(found, 1);
        EXPECT_EQ(loaded.x, 0.0); // the cache changes at the next GetValue
        loaded.GetValue(1.0);
        EXPECT_EQ(static_cast<const plx::Vector3<double>&>(loaded),
                  plx::Vector3<double>(0.1, 0.2, 0.5));
        EXPECT_EQ(host.parameters().info(loaded.getID())->envelopes[2].keys().size(), 2u);
    }
}

TEST_F(VParm, WithoutTheParameterFunctionsItKeepsItsDefaultAndSavesNothing) {
    host.globals().switchOff(LWVPARMFUNCS_GLOBAL);
    host.globals().switchOff(LWENVELOPEFUNCS_GLOBAL);
    plx::ChannelGroup group(nullptr, "Node");
    EXPECT_EQ(group.getID(), nullptr);
    EXPECT_FALSE(group.owned());
    plx::VParm parameter(LW_VPARM_ANGLE, "Hue", "Test", group, 0.25);
    EXPECT_EQ(parameter.getID(), nullptr);
    EXPECT_FALSE(parameter.create(LW_VPARM_ANGLE, "Hue", "Test", nullptr));
    parameter.GetValue(1.0);
    parameter.SetState(0);
    EXPECT_EQ(parameter.x, 0.25);
    parameter.SetValue(0.5);
    EXPECT_EQ(parameter.x, 0.5);

    auto writer = host::io::makeWriter(host::io::Form::Object);
    const LWSaveState save = host::io::saveStateFor(*writer);
    EXPECT_EQ(parameter.Save(plx::SaveState(&save)), nullptr);
    EXPECT_EQ(writer->finish().size(), 4u); // the magic alone
    EXPECT_EQ(host.parameters().size(), 0u);
}

TEST_F(VParm, AnOwnedGroupGoesWithItsWrapperAndAWrappedOneStays) {
    void* nodeGroup = host.channelGroups().create("Node 1");
    {
        plx::ChannelGroup wrapped(nodeGroup);
        plx::ChannelGroup own(nodeGroup, "SimpleColourCorrection");
        EXPECT_TRUE(own.owned());
        EXPECT_EQ(host.channelGroups().parent(own.getID()), nodeGroup);
        plx::ChannelGroup moved(std::move(own));
        EXPECT_EQ(own.getID(), nullptr);
        auto parameter =
            std::make_unique<plx::VParm>(LW_VPARM_PERCENT, "Contrast", "Test", moved, 1.0);
        EXPECT_EQ(host.parameters().size(), 1u);
    }
    EXPECT_TRUE(host.channelGroups().contains(nodeGroup));
    EXPECT_EQ(host.channelGroups().size(), 1u);
    EXPECT_EQ(host.parameters().size(), 0u);
}

TEST_F(VParm, ShortReadsLeaveTheMemberAsItWas) {
    const std::string saved = "QSCN 1\nData 7 x\n";
    auto reader = host::io::openReader(host::io::Bytes(saved.begin(), saved.end()));
    const LWLoadState load = host::io::loadStateFor(*reader);
    const plx::LoadState state(&load);
    static constexpr LWBlockIdent data[] = {{LW_BLOCK_ID('D', 'A', 'T', 'A'), "Data"},
                                            {0, nullptr}};
    EXPECT_EQ(state.readCount(), 0);
    state.readBlocks(data, [&](LWID) {
        std::int32_t first = 0;
        std::int32_t second = 3;
        bool flag = true;
        EXPECT_TRUE(state.readValue(first));
        EXPECT_EQ(state.readCount(), 1);
        EXPECT_FALSE(state.readValue(second));
        EXPECT_FALSE(state.readValue(flag));
        EXPECT_EQ(state.readCount(), 0);
        EXPECT_EQ(first, 7);
        EXPECT_EQ(second, 3);
        EXPECT_TRUE(flag);
    });
}

} // namespace
} // namespace quarn::test
