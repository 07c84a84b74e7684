// The Single Light Lambert through the built module files: the light it shades with, whether
// that light reaches the spot, its pop-up of the scene's lights, and the light found again by
// name after saving, copying and renumbering.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "host/scene/scene.h"
#include "tests/support/allocations.h"
#include "tests/support/module_nodes.h"

namespace quarn::test {
namespace {

constexpr const char* lambertServer = "QuarnSingleLambertNode";
constexpr unsigned int lightControl = 0x9000;

class Lambert : public ModuleNodeHost {
protected:
    void SetUp() override {
        ModuleNodeHost::SetUp();
        host.scene().clear();
    }

    host::ModuleNode& lambert() { return node(lambertServer); }

    host::SceneItem& addLight(const std::string& name, host::LightKind kind,
                              std::array<double, 3> colour = {1.0, 1.0, 1.0}) {
        host::SceneItem& light = host.scene().addItem(LWI_LIGHT, name);
        light.lightKind = kind;
        light.colour = colour;
        return light;
    }

    // A distant light whose light arrives at angle degrees from the normal (0, 0, 1).
    host::SceneItem& distantAt(const std::string& name, double degrees,
                               std::array<double, 3> colour) {
        host::SceneItem& light = addLight(name, host::LightKind::Distant, colour);
        const double radians = degrees * std::numbers::pi / 180.0;
        light.direction = {std::sin(radians), 0.0, -std::cos(radians)};
        return light;
    }

    void choose(host::ModuleNode& target, int row) {
        EXPECT_EQ(panel(target).set(lightControl, row), 1);
    }

    host::EvaluationSlot shade(host::ModuleNode& target, const std::string& output,
                               const host::Spot& spot = litSpot()) {
        return evaluate(target, output, spot);
    }
};

TEST_F(Lambert, IsAVersionOneNodeOfBothFlavoursWithTwoOutputsAndAPopUp) {
    host.unloadAll();
    for (const std::string& path : flavourModules()) {
        SCOPED_TRACE(path);
        module = &host.load(path);
        host::ModuleNode& shader = lambert();
        EXPECT_TRUE(shader.inputs().empty());
        Names outputs;
        for (const auto& output : shader.outputs()) {
            outputs.push_back(output->name());
        }
        EXPECT_EQ(outputs, (Names{"Colour", "isLit"}));
        EXPECT_EQ(shader.output("Colour")->type(), LW_CONNECTION_COLOUR);
        EXPECT_EQ(shader.output("isLit")->type(), LW_CONNECTION_INTEGER);
        EXPECT_EQ(shader.colour(), (std::array<int, 3>{11, 8, 51}));
        // The host offers version 2 first; the node takes only the first.
        EXPECT_EQ(shader.activationVersion(), 1);
        LWInstanceFuncs inst{};
        LWItemFuncs item{};
        LWRenderFuncs rend{};
        LWNodeHandler record{&inst, &item, &rend, nullptr, nullptr, nullptr};
        EXPECT_EQ(module->activate("NodeHandler", lambertServer, 2, &record),
                  LW_ACTIVATE_BADVERSION);
        host::XPanelDriver driver = panel(shader);
        Names labels;
        for (const auto& control : driver.panel().controls) {
            labels.push_back(control.label);
        }
        EXPECT_EQ(labels, (Names{"", "https://www.quarntools.example/", "Light"}));
        host.nodes().clear();
        host.unloadAll();
    }
}

TEST_F(Lambert, ALightArrivingAt60DegreesGivesHalfItsColour) {
    distantAt("Key", 60.0, {0.8, 0.8, 0.8});
    host::ModuleNode& shader = lambert();
    choose(shader, 1);
    const host::EvaluationSlot colour = shade(shader, "Colour");
    ASSERT_TRUE(colour.set);
    for (double component : host::numbersOf(colour.value)) {
        EXPECT_NEAR(component, 0.4, 1e-12);
    }
    EXPECT_EQ(host::numbersOf(shade(shader, "isLit").value), Numbers{1});
}

TEST_F(Lambert, ASpotFacingAwayFromALightThatReachesItIsBlackButLit) {
    distantAt("Key", 0.0, {0.8, 0.6, 0.4});
    host::ModuleNode& shader = lambert();
    choose(shader, 1);
    host::Spot away = litSpot();
    away.normal = {0.0, 0.0, -1.0};
    const host::EvaluationSlot colour = shade(shader, "Colour", away);
    ASSERT_TRUE(colour.set);
    EXPECT_EQ(host::numbersOf(colour.value), (Numbers{0, 0, 0}));
    EXPECT_EQ(host::numbersOf(shade(shader, "isLit", away).value), Numbers{1});
    // Head on, the whole colour; never more, however the normal is scaled.
    host::Spot facing = litSpot();
    facing.normal = {0.0, 0.0, 3.0};
    EXPECT_EQ(host::numbersOf(shade(shader, "Colour", facing).value), (Numbers{0.8, 0.6, 0.4}));
}

TEST_F(Lambert, ALightThatDoesNotReachTheSpotSetsNoColourAndIsLitZero) {
    // A spot light pointing away from the spot.
    host::SceneItem& spotLight = addLight("Spot", host::LightKind::Spot);
    spotLight.position = {0.0, 0.0, 5.0};
    spotLight.direction = {0.0, 0.0, 1.0};
    host::ModuleNode& shader = lambert();
    choose(shader, 1);
    EXPECT_FALSE(shade(shader, "Colour").set);
    const host::EvaluationSlot lit = shade(shader, "isLit");
    ASSERT_TRUE(lit.set);
    EXPECT_EQ(host::numbersOf(lit.value), Numbers{0});
    // Turned towards the spot it reaches it, at the point light's falloff (5 m away).
    spotLight.direction = {0.0, 0.0, -1.0};
    const host::EvaluationSlot colour = shade(shader, "Colour");
    ASSERT_TRUE(colour.set);
    EXPECT_NEAR(host::numbersOf(colour.value)[0], 1.0 / 25.0, 1e-15);
}

TEST_F(Lambert, WithoutALightOrAnIlluminationFunctionNoOutputGetsAValue) {
    distantAt("Key", 0.0, {1.0, 1.0, 1.0});
    host::ModuleNode& shader = lambert();
    EXPECT_FALSE(shade(shader, "Colour").set);
    EXPECT_FALSE(shade(shader, "isLit").set);
    choose(shader, 1);
    host::Spot dark = litSpot();
    dark.illuminate = nullptr;
    EXPECT_FALSE(shade(shader, "Colour", dark).set);
    EXPECT_FALSE(shade(shader, "isLit", dark).set);
    // An output of another node is none of its own.
    host::ModuleNode& other = lambert();
    host::EvaluationSlot slot(LW_CONNECTION_COLOUR);
    LWNodalAccess access = host::makeAccess(litSpot());
    shader.evaluate(*other.output("Colour"), &access, slot);
    EXPECT_FALSE(slot.set);
}

TEST_F(Lambert, ThePopUpListsNoneThenTheLightsAndARowChoosesALight) {
    distantAt("Key", 0.0, {1.0, 0.0, 0.0});
    distantAt("Fill", 0.0, {0.0, 1.0, 0.0});
    distantAt("Rim", 0.0, {0.0, 0.0, 1.0});
    host.scene().addItem(LWI_OBJECT, "Ball");
    host::ModuleNode& shader = lambert();
    host::XPanelDriver driver = panel(shader);
    EXPECT_EQ(driver.entries(lightControl), (Names{"(none)", "Key", "Fill", "Rim"}));
    EXPECT_EQ(driver.shown(lightControl), host::ControlValue(0));
    choose(shader, 2);
    EXPECT_EQ(driver.shownText(lightControl), "Fill");
    EXPECT_EQ(host::numbersOf(shade(shader, "Colour").value), (Numbers{0, 1, 0}));
    choose(shader, 0);
    EXPECT_FALSE(shade(shader, "isLit").set);
    // Past the last light, and before the first, no light is chosen.
    for (int row : {4, -1}) {
        choose(shader, row);
        EXPECT_FALSE(shade(shader, "isLit").set) << row;
        EXPECT_EQ(driver.shown(lightControl), host::ControlValue(0)) << row;
    }
    // A chosen light that leaves the scene shows as "(none)".
    choose(shader, 3);
    host.scene().removeItem(host.scene().findByName(LWI_LIGHT, "Rim")->id);
    EXPECT_EQ(driver.shownText(lightControl), "(none)");
    // The modeller has no scene: every row reads "(none)".
    host.setProgram(host::Program::Modeller);
    panel(shader); // the module learns the program at its next activation
    EXPECT_EQ(driver.entries(lightControl), (Names{"(none)", "(none)", "(none)"}));
}

class SavedLambert : public Lambert, public ::testing::WithParamInterface<host::io::Form> {};

// The saved light is found again by name in a scene whose items were renumbered and where
// other lights now come before it.
TEST_P(SavedLambert, FindsItsLightByNameAfterLightsWereAddedBeforeIt) {
    distantAt("Key", 0.0, {0.25, 0.5, 0.75});
    host::ModuleNode& original = lambert();
    choose(original, 1);
    const host::io::Bytes data = save(original, GetParam());
    host.scene().clear();
    distantAt("Rim", 0.0, {1.0, 0.0, 0.0});
    distantAt("Fill", 0.0, {0.0, 1.0, 0.0});
    distantAt("Key", 0.0, {0.25, 0.5, 0.75});
    host::ModuleNode& reloaded = lambert();
    EXPECT_EQ(load(reloaded, data), nullptr);
    EXPECT_EQ(host::numbersOf(shade(reloaded, "Colour").value), (Numbers{0.25, 0.5, 0.75}));
    EXPECT_EQ(panel(reloaded).shownText(lightControl), "Key");
    EXPECT_EQ(panel(reloaded).shown(lightControl), host::ControlValue(3));
    EXPECT_TRUE(errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Forms, SavedLambert,
                         ::testing::Values(host::io::Form::Object, host::io::Form::Scene),
                         [](const auto& p) {
                             return p.param == host::io::Form::Object ? "Object" : "Scene";
                         });

TEST_F(SavedLambert, TheSceneFormHoldsTheLightByNameIDAndType) {
    distantAt("Key", 0.0, {1.0, 1.0, 1.0});
    host::ModuleNode& shader = lambert();
    choose(shader, 1);
    const host::io::Bytes data = save(shader, host::io::Form::Scene);
    const std::string text(data.begin(), data.end());
    EXPECT_NE(text.find("{ Light\n  Item \"Key\"\n  ItemID "), std::string::npos) << text;
    EXPECT_NE(text.find("  ItemType 1\n}"), std::string::npos) << text;
}

TEST_F(Lambert, FollowsItsLightThroughRenumberingAndIntoACopy) {
    distantAt("Fill", 0.0, {0.0, 1.0, 0.0});
    distantAt("Key", 0.0, {1.0, 0.0, 0.0});
    host::ModuleNode& shader = lambert();
    choose(shader, 2);
    const LWItemID before = host.scene().findByName(LWI_LIGHT, "Key")->id;
    const LWItemID* used = shader.useItems();
    ASSERT_NE(used, nullptr);
    EXPECT_EQ(used[0], before);
    EXPECT_EQ(used[1], nullptr);
    host.renumberItems();
    const LWItemID after = host.scene().findByName(LWI_LIGHT, "Key")->id;
    ASSERT_NE(after, before);
    EXPECT_EQ(shader.useItems()[0], after);
    EXPECT_EQ(host::numbersOf(shade(shader, "Colour").value), (Numbers{1, 0, 0}));

    host::ModuleNode& copy = lambert();
    EXPECT_EQ(copy.copyFrom(shader), nullptr);
    EXPECT_EQ(host::numbersOf(shade(copy, "Colour").value), (Numbers{1, 0, 0}));
    EXPECT_EQ(panel(copy).shownText(lightControl), "Key");
    // The copy is its own: choosing again in the original leaves it alone.
    choose(shader, 1);
    EXPECT_EQ(host::numbersOf(shade(copy, "Colour").value), (Numbers{1, 0, 0}));
}

TEST_F(Lambert, EvaluationAllocatesNothing) {
    if (!AllocationCount::supported()) {
        GTEST_SKIP() << "allocations are counted through the address sanitizer's hooks";
    }
    addLight("Bulb", host::LightKind::Point).position = {0.0, 0.0, 2.0};
    host::ModuleNode& shader = lambert();
    choose(shader, 1);
    LWNodalAccess access = host::makeAccess(litSpot());
    AllocationCount counter;
    ASSERT_TRUE(counter.start());
    for (const auto& output : shader.outputs()) {
        host::EvaluationSlot slot(output->type());
        shader.evaluate(*output, &access, slot);
        EXPECT_TRUE(slot.set);
    }
    EXPECT_EQ(counter.stop(), 0);
}

} // namespace
} // namespace quarn::test
