// Node classes bound to the host by their adaptor: activation by version, the tables each
// version fills, the node callbacks and their guard, the input tables by host version, input
// events, and the globals a node holds.
#include <gtest/gtest.h>

#include <string>

#include "host/run/module_tables.h"
#include "tests/support/node_host.h"

namespace quarn::test {
namespace {

void sentinelEvaluate(LWInstance, LWNodalAccess*, NodeOutputID, NodeValue) {}
void sentinelPreview(LWInstance, int, int) {}
unsigned int sentinelFlags(LWInstance) {
    return 99;
}

// The tables handed to an activation, with node callbacks that show whether they were touched.
struct Record {
    LWInstanceFuncs inst{};
    LWItemFuncs item{};
    LWRenderFuncs rend{};
    LWNodeHandler node{&inst, &item, &rend, &sentinelEvaluate, &sentinelPreview, &sentinelFlags};
};

struct ActivationCase {
    const char* name;
    const char* server;
    int version;
    int result;
    bool fillsTables; // fields 1 to 5
    bool fillsFlags;  // field 6

    friend void PrintTo(const ActivationCase& c, std::ostream* out) { *out << c.name; }
};

class Activation : public NodeHost, public ::testing::WithParamInterface<ActivationCase> {};

TEST_P(Activation, FillsWhatTheVersionHas) {
    const ActivationCase& c = GetParam();
    Record record;
    EXPECT_EQ(module->activate(LW_NODE_HANDLER_CLASS, c.server, c.version, &record.node), c.result);
    EXPECT_EQ(record.inst.create != nullptr, c.fillsTables);
    EXPECT_EQ(record.item.useItems != nullptr, c.fillsTables);
    EXPECT_EQ(record.rend.init != nullptr, c.fillsTables);
    EXPECT_EQ(record.node.evaluate != &sentinelEvaluate, c.fillsTables);
    EXPECT_EQ(record.node.customPreview != &sentinelPreview, c.fillsTables);
    EXPECT_EQ(record.node.flags != &sentinelFlags, c.fillsFlags);
    EXPECT_TRUE(errors().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Versions, Activation,
    ::testing::Values(
        ActivationCase{"BelowRange", "TestNode", 0, LW_ACTIVATE_BADVERSION, false, false},
        ActivationCase{"AboveRange", "TestNode", 3, LW_ACTIVATE_BADVERSION, false, false},
        ActivationCase{"FirstVersionLeavesFlags", "TestNode", 1, LW_ACTIVATE_OK, true, false},
        ActivationCase{"SecondVersionSetsFlags", "TestNode", 2, LW_ACTIVATE_OK, true, true},
        ActivationCase{"FirstOnlyRefusesSecond", "TestNodeV1", 2, LW_ACTIVATE_BADVERSION, false,
                       false},
        ActivationCase{"FirstOnlyTakesFirst", "TestNodeV1", 1, LW_ACTIVATE_OK, true, false}),
    [](const ::testing::TestParamInfo<ActivationCase>& param) {
        return std::string(param.param.name);
    });

TEST_F(NodeHost, TheModellerKeepsItsItemTable) {
    host.setProgram(host::Program::Modeller);
    Record record;
    ASSERT_EQ(module->activate(LW_NODE_HANDLER_CLASS, "TestNode", 2, &record.node), LW_ACTIVATE_OK);
    EXPECT_EQ(record.item.useItems, nullptr);
    EXPECT_EQ(record.item.changeID, nullptr);
    EXPECT_NE(record.inst.create, nullptr);
    EXPECT_NE(record.rend.newTime, nullptr);
    EXPECT_NE(record.node.flags, &sentinelFlags);
}

TEST_F(NodeHost, NullTablesGetOnlyTheNodeCallbacks) {
    LWNodeHandler record{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    EXPECT_EQ(module->activate(LW_NODE_HANDLER_CLASS, "TestNode", 2, &record), LW_ACTIVATE_OK);
    EXPECT_NE(record.evaluate, nullptr);
    EXPECT_NE(record.customPreview, nullptr);
    EXPECT_NE(record.flags, nullptr);
}

TEST_F(NodeHost, ActivationWithoutARecordFailsWithAMessage) {
    EXPECT_EQ(module->activate(LW_NODE_HANDLER_CLASS, "TestNode", 2, nullptr), LW_ACTIVATE_FAILED);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0].first, "An exception occured in NodeHandler::Activate():");
}

TEST_F(NodeHost, CallbacksOnANullInstanceDoNothing) {
    Record record;
    ASSERT_EQ(module->activate(LW_NODE_HANDLER_CLASS, "TestNode", 2, &record.node), LW_ACTIVATE_OK);
    host::EvaluationSlot slot(LW_CONNECTION_COLOUR);
    record.node.evaluate(nullptr, nullptr, nullptr, &slot);
    record.node.customPreview(nullptr, 10, 10);
    EXPECT_EQ(record.node.flags(nullptr), 0u);
    EXPECT_FALSE(slot.set);
    EXPECT_TRUE(errors().empty());
}

TEST_F(NodeHost, TheHostAsksFlagsOnlyOfSecondVersionNodes) {
    host::ModuleNode& second = node("TestNode");
    host::ModuleNode& first = node("TestNodeV1");
    EXPECT_EQ(second.activationVersion(), 2);
    EXPECT_EQ(second.flags(), 1u);
    EXPECT_EQ(first.activationVersion(), 1);
    EXPECT_EQ(first.record().flags, nullptr);
    EXPECT_EQ(first.flags(), 0u);
}

TEST_F(NodeHost, NodeFunctionsReachTheHostNode) {
    host::ModuleNode& probe = node();
    EXPECT_EQ(probe.name(), "Probe Node (1)");
    EXPECT_EQ(probe.colour(), (std::array<int, 3>{11, 8, 51}));
    EXPECT_EQ(probe.previewType(), 2);
    probe.customPreview(64, 64);
    EXPECT_EQ(probe.previewUpdates(), 1);
    void* group = probe.channelGroup();
    EXPECT_TRUE(host.channelGroups().contains(group));
    EXPECT_EQ(host.channelGroups().name(group), "Probe Node (1)");
    EXPECT_STREQ(host::nodeFuncs()->serverName(static_cast<host::Node*>(&probe)), "TestNode");
    int stranger = 0;
    EXPECT_EQ(host::nodeFuncs()->nodeName(&stranger), nullptr);
    host.nodes().destroy(probe);
    EXPECT_FALSE(host.channelGroups().contains(group));
}

struct InputTableCase {
    const char* name;
    unsigned major;
    unsigned minor;
    int table;

    friend void PrintTo(const InputTableCase& c, std::ostream* out) { *out << c.name; }
};

class InputTables : public NodeHost, public ::testing::WithParamInterface<InputTableCase> {};

TEST_P(InputTables, FollowTheHostVersion) {
    host.setVersion(GetParam().major, GetParam().minor);
    host::ModuleNode& probe = node();
    ASSERT_EQ(probe.inputs().size(), 6u);
    for (const auto& input : probe.inputs()) {
        EXPECT_EQ(input->table(), GetParam().table) << input->name();
    }
    // The node holds "NodeInputFuncs" itself; each input holds the table it was made through.
    const bool second = GetParam().table == 2;
    EXPECT_EQ(host.globals().counts("NodeInputFuncs").acquired, second ? 1 : 7);
    EXPECT_EQ(host.globals().counts("NodeInputFuncs 2").acquired, second ? 6 : 0);
    // The node holds every global it took until it goes, and then releases all of them.
    host.nodes().destroy(probe);
    EXPECT_EQ(heldNodeGlobals(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Hosts, InputTables,
                         ::testing::Values(InputTableCase{"Host9_4", 9, 4, 1},
                                           InputTableCase{"Host9_5", 9, 5, 2},
                                           InputTableCase{"Host10_0", 10, 0, 2},
                                           InputTableCase{"Host8_5", 8, 5, 1}),
                         [](const ::testing::TestParamInfo<InputTableCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(NodeHost, ConnectAndSourceDestructionUpdateOnceDisconnectNever) {
    host::ModuleNode& probe = node();
    host::ConstantNode& source = feed(probe, "Colour", LW_CONNECTION_COLOUR, {1, 2, 3});
    ASSERT_EQ(host.instanceUpdates().calls().size(), 1u);
    EXPECT_EQ(host.instanceUpdates().calls()[0],
              (host::InstanceUpdateCall{"NodeHandler", probe.instance()}));
    host.nodes().disconnect(*probe.input("Colour"));
    EXPECT_EQ(host.instanceUpdates().calls().size(), 1u);
    host.nodes().connect(source.valueOutput(), *probe.input("Colour"));
    EXPECT_EQ(host.instanceUpdates().calls().size(), 2u);
    host.nodes().destroy(source);
    EXPECT_EQ(host.instanceUpdates().calls().size(), 3u);
    EXPECT_FALSE(probe.input("Colour")->connected());
    EXPECT_TRUE(errors().empty());
}

TEST_F(NodeHost, AFailingEvaluationReportsEachSampleAndTheNodeStays) {
    host::ModuleNode& probe = node();
    feed(probe, "Colour", LW_CONNECTION_COLOUR, {0.5, 0.5, 0.5});
    host::ConstantNode& fail = feed(probe, "Fail", LW_CONNECTION_INTEGER, {1});
    for (int sample = 0; sample < 3; ++sample) {
        EXPECT_FALSE(evaluate(probe, "Colour").set);
    }
    const std::vector<host::Message> reported = errors();
    ASSERT_EQ(reported.size(), 3u);
    for (const host::Message& message : reported) {
        EXPECT_EQ(message.first, "An exception occured in NodeHandler::evaluate():");
        EXPECT_EQ(message.second, "x");
    }
    host.nodes().destroy(fail);
    const host::EvaluationSlot slot = evaluate(probe, "Colour");
    EXPECT_TRUE(slot.set);
    EXPECT_EQ(slot.value.numbers[1], 0.5);
}

TEST_F(NodeHost, FailingNodeCallbacksAreReportedWithTheirOwnFirstLine) {
    host::ModuleNode& faulty = node("TestNodeFaulty");
    EXPECT_EQ(faulty.flags(), 0u);
    faulty.customPreview(8, 8);
    feed(faulty, "Colour", LW_CONNECTION_COLOUR, {0, 0, 0});
    const std::vector<host::Message> reported = errors();
    ASSERT_EQ(reported.size(), 3u);
    EXPECT_EQ(reported[0],
              (host::Message{host::Message::Kind::Error,
                             "An exception occured in NodeHandler::Flags():", "flags"}));
    EXPECT_EQ(reported[1],
              (host::Message{host::Message::Kind::Error,
                             "An exception occured in NodeHandler::customPreview():", "preview"}));
    EXPECT_EQ(reported[2],
              (host::Message{host::Message::Kind::Error,
                             "An exception occured in NodeHandler::NodeInputEvent():", "event"}));
}

TEST_F(NodeHost, ARefusedNodeLeavesNothingBehind) {
    host.setVersion(9, 1);
    try {
        node("TestNodeRefusing");
        FAIL() << "creation was not refused";
    } catch (const host::CreationRefused& refusal) {
        EXPECT_STREQ(refusal.what(),
                     "This plugin needs a newer version of LightWave 3D (9.2 as a minimum)");
    }
    EXPECT_TRUE(host.nodes().nodes().empty());
    EXPECT_EQ(heldNodeGlobals(), std::vector<std::string>{});
    host.setVersion(9, 2);
    EXPECT_EQ(node("TestNodeRefusing").outputs().size(), 1u);
}

TEST_F(NodeHost, UnknownServersAreNotNodes) {
    EXPECT_THROW(node("NoSuchNode"), std::out_of_range);
    EXPECT_THROW(node("Probed"), std::out_of_range) << "a server of another class";
}

// The framework does not rely on the host offering every node table.
TEST_F(NodeHost, ANodeCopesWithoutInputAndOutputTables) {
    for (const char* name :
         {"NodeInputFuncs 2", "NodeOutputFuncs", "NodeFuncs", "NodeUtilityFuncs"}) {
        host.globals().switchOff(name);
    }
    host::ModuleNode& probe = node();
    EXPECT_TRUE(probe.outputs().empty());
    EXPECT_TRUE(probe.inputs().empty());
    EXPECT_EQ(probe.colour(), (std::array<int, 3>{0, 0, 0}));
    host.nodes().destroy(probe);
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(heldNodeGlobals(), std::vector<std::string>{});
}

} // namespace
} // namespace quarn::test
