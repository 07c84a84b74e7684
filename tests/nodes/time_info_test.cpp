// The Time Info node through the built module files: time, frame and frame rate before and
// after a new time, in the modeller, without the scene service, and in a copy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/render/render_pass.h"
#include "tests/support/allocations.h"
#include "tests/support/module_nodes.h"

namespace quarn::test {
namespace {

using Names = std::vector<std::string>;
using Numbers = std::vector<double>;

constexpr const char* timeInfoServer = "QuarnTimeInfo";

class TimeInfoNode : public ModuleNodeHost {
protected:
    // Time, frame and frames per second.
    Numbers values(host::ModuleNode& info) {
        Numbers all;
        for (const auto& output : info.outputs()) {
            const host::EvaluationSlot slot = evaluate(info, output->name());
            EXPECT_TRUE(slot.set) << output->name();
            all.push_back(host::numbersOf(slot.value).front());
        }
        return all;
    }
};

TEST_F(TimeInfoNode, IsANodeOfBothFlavoursWithItsThreeOutputs) {
    host.unloadAll();
    for (const std::string& path : flavourModules()) {
        SCOPED_TRACE(path);
        module = &host.load(path);
        host::ModuleNode& info = node(timeInfoServer);
        EXPECT_TRUE(info.inputs().empty());
        Names outputs;
        std::vector<ConnectionType> types;
        for (const auto& output : info.outputs()) {
            outputs.push_back(output->name());
            types.push_back(output->type());
        }
        EXPECT_EQ(outputs, (Names{"Time", "Frame", "Frames per Second"}));
        EXPECT_EQ(types, (std::vector<ConnectionType>{LW_CONNECTION_SCALAR, LW_CONNECTION_INTEGER,
                                                      LW_CONNECTION_SCALAR}));
        EXPECT_EQ(info.colour(), (std::array<int, 3>{11, 8, 51}));
        EXPECT_EQ(info.activationVersion(), 2);
        EXPECT_EQ(info.flags(), 0u);
        host.nodes().clear();
        host.unloadAll();
    }
}

TEST_F(TimeInfoNode, ShowsTheLastNewTimeWithTheScenesFrameRate) {
    host.scene().setFramesPerSecond(25.0);
    host::ModuleNode& info = node(timeInfoServer);
    EXPECT_EQ(values(info), (Numbers{0.0, 0, 24.0}));
    {
        host::RenderPass pass(host.scene(), host.nodes(), LWINIT_RENDER);
        pass.newTime(12, 0.5);
        EXPECT_EQ(values(info), (Numbers{0.5, 12, 25.0}));
    }
    // The values stay after the render.
    EXPECT_EQ(values(info), (Numbers{0.5, 12, 25.0}));
}

TEST_F(TimeInfoNode, TheModellerAndAHostWithoutSceneInfoKeepTheFrameRate) {
    host::ModuleNode& info = node(timeInfoServer);
    host.scene().setFramesPerSecond(25.0);
    host.setProgram(host::Program::Modeller);
    node(timeInfoServer); // the module learns the program at its next activation
    EXPECT_EQ(info.newTime(3, 0.1), nullptr);
    EXPECT_EQ(values(info), (Numbers{0.1, 3, 24.0}));
    EXPECT_EQ(host.globals().counts("LW Scene Info 3").acquired, 0);
    host.setProgram(host::Program::Layout);
    node(timeInfoServer);
    host.globals().switchOff("LW Scene Info 3");
    EXPECT_EQ(info.newTime(4, 0.2), nullptr);
    EXPECT_EQ(values(info), (Numbers{0.2, 4, 24.0}));
    host.globals().switchOn("LW Scene Info 3");
    EXPECT_EQ(info.newTime(5, 0.25), nullptr);
    EXPECT_EQ(values(info), (Numbers{0.25, 5, 25.0}));
    EXPECT_EQ(host.globals().counts("LW Scene Info 3").held(), 0);
}

TEST_F(TimeInfoNode, ACopyTakesTheThreeValuesAndKeepsItsOwnOutputs) {
    host.scene().setFramesPerSecond(25.0);
    host::ModuleNode& source = node(timeInfoServer);
    ASSERT_EQ(source.newTime(12, 0.5), nullptr);
    host::ModuleNode& fresh = node(timeInfoServer);
    EXPECT_EQ(fresh.copyFrom(source), nullptr);
    EXPECT_EQ(values(fresh), (Numbers{0.5, 12, 25.0}));
    EXPECT_EQ(values(source), (Numbers{0.5, 12, 25.0}));
    host::EvaluationSlot slot(LW_CONNECTION_SCALAR);
    LWNodalAccess access = host::makeAccess({});
    fresh.evaluate(*source.output("Time"), &access, slot);
    EXPECT_FALSE(slot.set);
}

TEST_F(TimeInfoNode, EvaluationAllocatesNothing) {
    if (!AllocationCount::supported()) {
        GTEST_SKIP() << "allocations are counted through the address sanitizer's hooks";
    }
    host::ModuleNode& info = node(timeInfoServer);
    ASSERT_EQ(info.newTime(1, 0.04), nullptr);
    LWNodalAccess access = host::makeAccess({});
    AllocationCount counter;
    ASSERT_TRUE(counter.start());
    for (const auto& output : info.outputs()) {
        host::EvaluationSlot slot(output->type());
        info.evaluate(*output, &access, slot);
    }
    EXPECT_EQ(counter.stop(), 0);
}

} // namespace
} // namespace quarn::test
