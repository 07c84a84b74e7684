// The information nodes through the built module files. Each is a node of both flavours with
// integer or scalar outputs and no inputs, answers only for its own outputs and evaluates
// without allocating; the Extended Spot Info gives the object, ray source and polygon of the
// spot as integers, item IDs wider than 32 bits cut to their low 32; the Time Info gives time,
// frame and frame rate before and after a new time, in the modeller, without the scene
// service, and in a copy.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/render/render_pass.h"
#include "host/scene/scene.h"
#include "tests/support/allocations.h"
#include "tests/support/module_nodes.h"

namespace quarn::test {
namespace {

constexpr const char* spotInfoServer = "QuarnExSpotInfo";
constexpr const char* timeInfoServer = "QuarnTimeInfo";

struct InfoNodeCase {
    const char* server;
    Names outputs;
    std::vector<ConnectionType> types;
    // Controls of the node's panel; none: not asked.
    std::optional<std::size_t> controls;
};

const InfoNodeCase infoNodes[] = {
    {spotInfoServer,
     {"Object ID", "Ray Source ID", "Polygon Number"},
     {LW_CONNECTION_INTEGER, LW_CONNECTION_INTEGER, LW_CONNECTION_INTEGER},
     2},
    {timeInfoServer,
     {"Time", "Frame", "Frames per Second"},
     {LW_CONNECTION_SCALAR, LW_CONNECTION_INTEGER, LW_CONNECTION_SCALAR},
     std::nullopt},
};

class InfoNode : public ModuleNodeHost, public ::testing::WithParamInterface<InfoNodeCase> {};

TEST_P(InfoNode, IsANodeOfBothFlavoursWithItsOutputs) {
    const InfoNodeCase& c = GetParam();
    host.unloadAll();
    for (const std::string& path : flavourModules()) {
        SCOPED_TRACE(path);
        module = &host.load(path);
        host::ModuleNode& info = node(c.server);
        EXPECT_TRUE(info.inputs().empty());
        Names outputs;
        std::vector<ConnectionType> types;
        for (const auto& output : info.outputs()) {
            outputs.push_back(output->name());
            types.push_back(output->type());
        }
        EXPECT_EQ(outputs, c.outputs);
        EXPECT_EQ(types, c.types);
        EXPECT_EQ(info.colour(), (std::array<int, 3>{11, 8, 51}));
        EXPECT_EQ(info.activationVersion(), 2);
        EXPECT_EQ(info.flags(), 0u);
        if (c.controls) {
            EXPECT_EQ(panel(info).panel().controls.size(), *c.controls);
        }
        host.nodes().clear();
        host.unloadAll();
    }
}

TEST_P(InfoNode, ACopyAnswersOnlyForItsOwnOutputs) {
    host::ModuleNode& source = node(GetParam().server);
    host::ModuleNode& copy = node(GetParam().server);
    EXPECT_EQ(copy.copyFrom(source), nullptr);
    const auto& output = *source.outputs().front();
    host::EvaluationSlot slot(output.type());
    LWNodalAccess access = host::makeAccess({});
    copy.evaluate(output, &access, slot);
    EXPECT_FALSE(slot.set);
}

TEST_P(InfoNode, EvaluationAllocatesNothing) {
    if (!AllocationCount::supported()) {
        GTEST_SKIP() << "allocations are counted through the address sanitizer's hooks";
    }
    host::ModuleNode& info = node(GetParam().server);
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

INSTANTIATE_TEST_SUITE_P(Servers, InfoNode, ::testing::ValuesIn(infoNodes),
                         [](const ::testing::TestParamInfo<InfoNodeCase>& param) {
                             return std::string(param.param.server);
                         });

// The low 32 bits of an ID, as a signed 32-bit integer.
double low32(LWItemID id) {
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(id)));
}

class ExSpotInfo : public ModuleNodeHost {
protected:
    Numbers facts(host::ModuleNode& info, const host::Spot& spot) {
        Numbers values;
        for (const auto& output : info.outputs()) {
            const host::EvaluationSlot slot = evaluate(info, output->name(), spot);
            EXPECT_TRUE(slot.set) << output->name();
            values.push_back(host::numbersOf(slot.value).front());
        }
        return values;
    }
};

TEST_F(ExSpotInfo, GivesObjectRaySourceAndPolygonWithTheLow32BitsOfWideIDs) {
    host.scene().makeDefault();
    host::Spot spot;
    spot.object = host.scene().findByName(LWI_OBJECT, "Object")->id;
    spot.raySource = host.scene().findByName(LWI_CAMERA, "Camera")->id;
    spot.polygonIndex = 1234;
    spot.polygon = host::polygonHandle(spot.object, spot.polygonIndex);
    // Where IDs are wider, the scene's need more than 32 bits, so only their low bits can arrive.
    if constexpr (sizeof(LWItemID) > 4) {
        ASSERT_NE(reinterpret_cast<std::uintptr_t>(spot.object) >> 32, 0u);
    }
    host::ModuleNode& info = node(spotInfoServer);
    EXPECT_EQ(facts(info, spot), (Numbers{low32(spot.object), low32(spot.raySource), 1234}));
    // An ID whose low 32 bits set the sign arrives as a negative number.
    spot.object = wideItemID(0xFFFFFFF0);
    spot.raySource = nullptr;
    EXPECT_EQ(facts(info, spot), (Numbers{-16, 0, 1234}));
}

TEST_F(ExSpotInfo, ACopyGivesTheSameFacts) {
    host::ModuleNode& info = node(spotInfoServer);
    host::ModuleNode& copy = node(spotInfoServer);
    EXPECT_EQ(copy.copyFrom(info), nullptr);
    host::Spot spot;
    spot.polygonIndex = 7;
    EXPECT_EQ(facts(copy, spot), facts(info, spot));
}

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

TEST_F(TimeInfoNode, ACopyTakesTheThreeValues) {
    host.scene().setFramesPerSecond(25.0);
    host::ModuleNode& source = node(timeInfoServer);
    ASSERT_EQ(source.newTime(12, 0.5), nullptr);
    host::ModuleNode& fresh = node(timeInfoServer);
    EXPECT_EQ(fresh.copyFrom(source), nullptr);
    EXPECT_EQ(values(fresh), (Numbers{0.5, 12, 25.0}));
    EXPECT_EQ(values(source), (Numbers{0.5, 12, 25.0}));
}

} // namespace
} // namespace quarn::test
