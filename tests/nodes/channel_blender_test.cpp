// The Channel Blender of every flavour, through the module file and the host's node graph.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/io/data_file.h"
#include "tests/support/node_host.h"

namespace quarn::test {
namespace {

class ChannelBlenderTest : public NodeHost, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        NodeHost::SetUp();
        flavour = &host.load(GetParam());
        blender = &host.nodes().create(*flavour, "QuarnChannelBlender");
    }

    std::vector<double> output(const std::string& name) {
        const host::EvaluationSlot slot = evaluate(*blender, name);
        EXPECT_TRUE(slot.set) << name;
        return host::numbersOf(slot.value);
    }

    host::LoadedModule* flavour = nullptr;
    host::ModuleNode* blender = nullptr;
};

TEST_P(ChannelBlenderTest, ListsItsConnectorsInOrderAndTakesItsColour) {
    std::vector<std::string> inputs;
    for (const auto& input : blender->inputs()) {
        inputs.push_back(input->name());
    }
    std::vector<std::string> outputs;
    for (const auto& out : blender->outputs()) {
        outputs.push_back(out->name());
    }
    const std::vector<std::string> expected{"Vector", "X", "Y", "Z"};
    EXPECT_EQ(inputs, expected);
    EXPECT_EQ(outputs, expected);
    EXPECT_EQ(blender->colour(), (std::array<int, 3>{11, 8, 51}));
    EXPECT_EQ(blender->activationVersion(), 1);
}

TEST_P(ChannelBlenderTest, NothingConnectedGivesZeros) {
    EXPECT_EQ(output("Vector"), (Numbers{0, 0, 0}));
    for (const char* component : {"X", "Y", "Z"}) {
        EXPECT_EQ(output(component), Numbers{0}) << component;
    }
}

TEST_P(ChannelBlenderTest, ConnectedScalarsReplaceTheirComponents) {
    feed(*blender, "Vector", LW_CONNECTION_VECTOR, {1, 2, 3});
    EXPECT_EQ(output("Vector"), (Numbers{1, 2, 3}));
    EXPECT_EQ(output("X"), Numbers{1});
    EXPECT_EQ(output("Z"), Numbers{3});
    feed(*blender, "Y", LW_CONNECTION_SCALAR, {9});
    EXPECT_EQ(output("Vector"), (Numbers{1, 9, 3}));
    EXPECT_EQ(output("Y"), Numbers{9});
}

TEST_P(ChannelBlenderTest, ScalarsAloneBuildTheVectorAndEveryInputIsRead) {
    feed(*blender, "X", LW_CONNECTION_SCALAR, {4});
    feed(*blender, "Y", LW_CONNECTION_SCALAR, {5});
    feed(*blender, "Z", LW_CONNECTION_SCALAR, {6});
    std::vector<const host::NodeInput*> trace;
    const host::EvaluationSlot slot = evaluate(*blender, "X", {}, &trace);
    EXPECT_EQ(host::numbersOf(slot.value), Numbers{4});
    std::vector<std::string> read;
    for (const host::NodeInput* input : trace) {
        read.push_back(input->name());
    }
    EXPECT_EQ(read, (std::vector<std::string>{"Vector", "X", "Y", "Z"}));
    EXPECT_EQ(output("Vector"), (Numbers{4, 5, 6}));
}

TEST_P(ChannelBlenderTest, SavesNothingAndACopyChangesNothing) {
    const LWInstanceFuncs& funcs = *blender->record().inst;
    for (host::io::Form form : {host::io::Form::Object, host::io::Form::Scene}) {
        std::string error;
        const host::io::Bytes saved =
            host::io::saveInstance(funcs, blender->instance(), form, &error);
        EXPECT_TRUE(error.empty());
        EXPECT_EQ(host::io::loadInstance(funcs, blender->instance(), saved), nullptr);
    }
    host::ModuleNode& other = host.nodes().create(*flavour, "QuarnChannelBlender");
    feed(other, "Vector", LW_CONNECTION_VECTOR, {7, 8, 9});
    EXPECT_EQ(blender->copyFrom(other), nullptr);
    EXPECT_EQ(output("Vector"), (Numbers{0, 0, 0}));
    EXPECT_TRUE(errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Flavours, ChannelBlenderTest, ::testing::ValuesIn(flavourModules()),
                         [](const auto& param) {
                             return param.param.find("mac") != std::string::npos ? "Mac"
                                                                                 : "Windows";
                         });

} // namespace
} // namespace quarn::test
