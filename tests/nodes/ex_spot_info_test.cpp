// The Extended Spot Info through the built module files: the object, ray source and polygon
// of the spot as integers, item IDs wider than 32 bits cut to their low 32.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/scene/scene.h"
#include "tests/support/allocations.h"
#include "tests/support/module_nodes.h"

namespace quarn::test {
namespace {

using Names = std::vector<std::string>;
using Numbers = std::vector<double>;

constexpr const char* spotInfoServer = "QuarnExSpotInfo";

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

TEST_F(ExSpotInfo, IsANodeOfBothFlavoursWithThreeIntegerOutputs) {
    host.unloadAll();
    for (const std::string& path : flavourModules()) {
        SCOPED_TRACE(path);
        module = &host.load(path);
        host::ModuleNode& info = node(spotInfoServer);
        EXPECT_TRUE(info.inputs().empty());
        Names outputs;
        for (const auto& output : info.outputs()) {
            outputs.push_back(output->name());
            EXPECT_EQ(output->type(), LW_CONNECTION_INTEGER);
        }
        EXPECT_EQ(outputs, (Names{"Object ID", "Ray Source ID", "Polygon Number"}));
        EXPECT_EQ(info.colour(), (std::array<int, 3>{11, 8, 51}));
        EXPECT_EQ(info.activationVersion(), 2);
        EXPECT_EQ(info.flags(), 0u);
        EXPECT_EQ(panel(info).panel().controls.size(), 2u);
        host.nodes().clear();
        host.unloadAll();
    }
}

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

TEST_F(ExSpotInfo, ACopyGivesTheSameFactsOnItsOwnOutputs) {
    host::ModuleNode& info = node(spotInfoServer);
    host::ModuleNode& copy = node(spotInfoServer);
    EXPECT_EQ(copy.copyFrom(info), nullptr);
    host::Spot spot;
    spot.polygonIndex = 7;
    EXPECT_EQ(facts(copy, spot), facts(info, spot));
    // Each answers only for its own outputs.
    host::EvaluationSlot slot(LW_CONNECTION_INTEGER);
    LWNodalAccess access = host::makeAccess(spot);
    copy.evaluate(*info.output("Polygon Number"), &access, slot);
    EXPECT_FALSE(slot.set);
}

TEST_F(ExSpotInfo, EvaluationAllocatesNothing) {
    if (!AllocationCount::supported()) {
        GTEST_SKIP() << "allocations are counted through the address sanitizer's hooks";
    }
    host::ModuleNode& info = node(spotInfoServer);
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
