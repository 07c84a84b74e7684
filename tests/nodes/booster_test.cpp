// The three boosters through the built module files: the boost factor, the camera test and
// where the camera comes from, the panel, saved settings in both forms, copies and the
// host-version test of the Material Booster.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "host/io/data_file.h"
#include "host/io/dump.h"
#include "host/panels/xpanel_driver.h"
#include "tests/support/allocations.h"
#include "tests/support/module_nodes.h"
#include "tests/support/node_host.h"
#include "tests/support/stored_host.h"

namespace quarn::test {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

const Numbers material{0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 0.15, 0.25, 0.35, 0.2};

// One boosted value of a booster node: where it comes in and goes out, and which panel
// controls and inputs its channel has.
struct Kind {
    const char* name;
    const char* server;
    const char* input;     // the node's value input, and its output of the same name
    ConnectionType type;   // of that input and output
    const char* channel;   // the channel's name, which its inputs start with
    std::size_t first;     // where the channel's numbers start in the value
    std::size_t count;     // how many numbers the channel covers
    unsigned int boostID;  // the channel's Boost control; Maximum follows it
    unsigned int cameraID; // the Camera Rays Only control
    Numbers value;         // what the value input is fed
};

const Kind colourKind{
    "Colour", "QuarnColourBooster", "Colour", LW_CONNECTION_COLOUR, "Colour", 0, 3, 0x9000,
    0x9002,   {0.2, 0.4, -0.6}};
const Kind scalarKind{
    "Scalar", "QuarnScalarBooster", "Scalar", LW_CONNECTION_SCALAR, "Scalar", 0, 1, 0x9000, 0x9002,
    {0.4}};
Kind materialKind(const char* channel, int k) {
    const auto at = static_cast<std::size_t>(k);
    return {channel,         "QuarnMaterialBooster",
            "Material",      LW_CONNECTION_MATERIAL,
            channel,         3 * at,
            k < 4 ? 3u : 1u, 0x9000u + 2u * static_cast<unsigned int>(k),
            0x900A,          material};
}
const Kind diffuseKind = materialKind("Diffuse", 0);
const Kind refractionKind = materialKind("Refraction", 3);
const Kind transparencyKind = materialKind("Transparency", 4);

const std::vector<Kind> everyKind{colourKind, scalarKind, diffuseKind, refractionKind,
                                  transparencyKind};
// One of each node.
const std::vector<Kind> everyNode{colourKind, scalarKind, diffuseKind};

// The value with the kind's channel multiplied by factor.
Numbers boosted(const Kind& kind, double factor) {
    Numbers result = kind.value;
    for (std::size_t i = kind.first; i < kind.first + kind.count; ++i) {
        result[i] *= factor;
    }
    return result;
}

bool contains(const Names& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& param) {
    return param.param.name;
}

class Booster : public ModuleNodeHost {
protected:
    host::ModuleNode& create(const Kind& kind) {
        host::ModuleNode& booster = node(kind.server);
        feed(booster, kind.input, kind.type, kind.value);
        return booster;
    }

    void setCameraRaysOnly(host::ModuleNode& target, const Kind& kind, bool on) {
        EXPECT_EQ(panel(target).set(kind.cameraID, on ? 1 : 0), 1);
    }
    bool cameraRaysOnly(host::ModuleNode& target, const Kind& kind) {
        return std::get<int>(panel(target).shown(kind.cameraID)) != 0;
    }

    // New time, then the node's output for a spot; names collects the inputs evaluated.
    Numbers run(host::ModuleNode& target, const Kind& kind, const host::Spot& spot = {},
                Names* names = nullptr, int frame = 0) {
        EXPECT_EQ(target.newTime(frame, host.scene().timeOf(frame)), nullptr);
        return output(target, kind, spot, names);
    }
    // The output for a spot without a new time.
    Numbers output(host::ModuleNode& target, const Kind& kind, const host::Spot& spot = {},
                   Names* names = nullptr) {
        std::vector<const host::NodeInput*> trace;
        const host::EvaluationSlot slot = evaluate(target, kind.input, spot, &trace);
        EXPECT_TRUE(slot.set);
        if (names != nullptr) {
            names->clear();
            for (const host::NodeInput* input : trace) {
                names->push_back(input->name());
            }
        }
        return host::numbersOf(slot.value);
    }

    static host::Spot from(LWItemID source) {
        host::Spot spot;
        spot.raySource = source;
        return spot;
    }
};

TEST_F(Booster, EachIsANodeOfBothFlavoursWithItsConnectorsParametersAndTags) {
    struct Expected {
        const char* server;
        Names inputs;
        const char* output;
        std::array<int, 3> colour;
        const char* group;
    };
    Names materialInputs{"Material"};
    for (const char* channel :
         {"Diffuse", "Specular", "Reflection", "Refraction", "Transparency"}) {
        for (const char* part : {" Boost", " Curve", " Maximum"}) {
            materialInputs.push_back(std::string(channel) + part);
        }
    }
    const Expected expected[] = {
        {"QuarnColourBooster",
         {"Colour", "Colour Boost", "Colour Curve", "Colour Maximum"},
         "Colour",
         {0, 0, 0},
         "Quarn/Colour"},
        {"QuarnScalarBooster",
         {"Scalar", "Scalar Boost", "Scalar Curve", "Scalar Maximum"},
         "Scalar",
         {0, 0, 0},
         "Quarn/Scalar"},
        {"QuarnMaterialBooster", materialInputs, "Material", {11, 8, 51}, "Quarn/Materials"},
    };
    host.unloadAll();
    for (const std::string& path : flavourModules()) {
        module = &host.load(path);
        for (const Expected& e : expected) {
            SCOPED_TRACE(path + " " + e.server);
            const host::ServerInfo* server = module->find(LW_NODE_HANDLER_CLASS, e.server);
            ASSERT_NE(server, nullptr);
            EXPECT_EQ(server->nodeGroup, e.group);
            EXPECT_EQ(server->commandGroup, "Quarn Tools");
            EXPECT_NE(module->find("NodeInterface", e.server), nullptr);
            host::ModuleNode& booster = node(e.server);
            Names inputs;
            for (const auto& input : booster.inputs()) {
                inputs.push_back(input->name());
            }
            EXPECT_EQ(inputs, e.inputs);
            ASSERT_EQ(booster.outputs().size(), 1u);
            EXPECT_EQ(booster.outputs().front()->name(), e.output);
            EXPECT_EQ(booster.colour(), e.colour);
            EXPECT_EQ(booster.flags(), 1u);
            EXPECT_EQ(booster.activationVersion(), 2);
            // The first channel's parameters, the Maximum shown once a curve is connected.
            const std::string channel = e.inputs[1].substr(0, e.inputs[1].find(' '));
            feed(booster, channel + " Curve", LW_CONNECTION_SCALAR, {0.5});
            for (const auto& [id, name] : {std::pair{0x9000u, "Boost"}, {0x9001u, "Maximum"}}) {
                const auto shown = panel(booster).shown(id);
                const auto* ref = std::get_if<host::ParameterRef>(&shown);
                ASSERT_NE(ref, nullptr) << name;
                const auto info = host.parameters().info(ref->id);
                ASSERT_TRUE(info.has_value());
                EXPECT_EQ(info->channelName, channel + name);
                EXPECT_EQ(info->pluginName, "MaterialBooster");
                EXPECT_EQ(info->type, LW_VPARM_PERCENT);
                EXPECT_EQ(info->group, booster.channelGroup());
                EXPECT_EQ(info->value[0], 1.0);
            }
        }
        host.nodes().clear();
        host.unloadAll();
    }
}

// The factor: Boost alone, or from Boost towards Maximum along the Curve, without limits. Each
// setting is left out when empty.
struct FactorCase {
    const char* name;
    std::optional<double> boost; // panel
    std::optional<double> boostInput;
    std::optional<double> curve;
    std::optional<double> maximum; // panel, set once the curve is connected
    std::optional<double> maximumInput;
    double factor;
    bool maximumRead;
    friend void PrintTo(const FactorCase& c, std::ostream* out) { *out << c.name; }
};

class Factor : public Booster, public ::testing::WithParamInterface<FactorCase> {};

TEST_P(Factor, MultipliesTheChannelAndLeavesTheOthers) {
    const FactorCase& c = GetParam();
    for (const Kind& kind : everyKind) {
        SCOPED_TRACE(kind.name);
        host::ModuleNode& booster = create(kind);
        const std::string channel = kind.channel;
        if (c.boost) {
            panel(booster).set(kind.boostID, *c.boost);
        }
        if (c.boostInput) {
            feed(booster, channel + " Boost", LW_CONNECTION_SCALAR, {*c.boostInput});
        }
        if (c.curve) {
            feed(booster, channel + " Curve", LW_CONNECTION_SCALAR, {*c.curve});
        }
        if (c.maximum) {
            EXPECT_EQ(panel(booster).set(kind.boostID + 1, *c.maximum), 1);
        }
        if (c.maximumInput) {
            feed(booster, channel + " Maximum", LW_CONNECTION_SCALAR, {*c.maximumInput});
        }
        Names names;
        EXPECT_EQ(run(booster, kind, {}, &names), boosted(kind, c.factor));
        EXPECT_EQ(contains(names, channel + " Maximum"), c.maximumRead);
        host.nodes().clear();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, Factor,
    ::testing::Values(FactorCase{"FreshNodePassesTheValue", {}, {}, {}, {}, {}, 1.0, false},
                      FactorCase{"BoostAlone", 1.5, {}, {}, {}, {}, 1.5, false},
                      FactorCase{"BoostInputReplacesThePanel", 3.0, 0.25, {}, {}, {}, 0.25, false},
                      FactorCase{"MaximumUnusedWithoutCurve", 2.0, {}, {}, {}, 5.0, 2.0, false},
                      FactorCase{"CurveBetweenBoostAndMaximum", 1.0, {}, 0.5, 3.0, {}, 2.0, true},
                      FactorCase{"CurveBeyondOne", 1.0, {}, 1.5, 3.0, {}, 4.0, true},
                      FactorCase{"CurveBelowZeroInverts", 1.0, {}, -1.0, 3.0, {}, -1.0, true},
                      FactorCase{"MaximumInputReplacesThePanel", 1.0, {}, 0.5, 3.0, 5.0, 3.0, true},
                      FactorCase{"MaximumBelowBoost", 1.0, {}, 1.0, 0.5, {}, 0.5, true},
                      FactorCase{"BoostInputZero", {}, 0.0, {}, {}, 3.0, 0.0, false},
                      FactorCase{"BoostInputZeroWithCurve", {}, 0.0, 0.5, 3.0, {}, 1.5, true}),
    caseName<FactorCase>);

TEST_F(Booster, NothingConnectedGivesZerosWhateverTheChannel) {
    for (const Kind& kind : everyNode) {
        SCOPED_TRACE(kind.name);
        host::ModuleNode& booster = node(kind.server);
        panel(booster).set(kind.boostID, 2.5);
        feed(booster, std::string(kind.channel) + " Curve", LW_CONNECTION_SCALAR, {0.5});
        const Numbers result = run(booster, kind);
        EXPECT_EQ(result, Numbers(kind.value.size(), 0.0));
        host.nodes().clear();
    }
}

// Values that are not finite are multiplied like any other; nothing hangs or crashes.
TEST_F(Booster, NotFiniteValuesAndFactorsAreMultipliedAsTheyAre) {
    host::ModuleNode& booster = node(scalarKind.server);
    feed(booster, "Scalar", LW_CONNECTION_SCALAR, {inf});
    EXPECT_EQ(run(booster, scalarKind), Numbers{inf});
    feed(booster, "Scalar Boost", LW_CONNECTION_SCALAR, {0.0});
    EXPECT_TRUE(std::isnan(run(booster, scalarKind).front()));
    feed(booster, "Scalar", LW_CONNECTION_SCALAR, {2.0});
    feed(booster, "Scalar Curve", LW_CONNECTION_SCALAR, {-inf});
    feed(booster, "Scalar Maximum", LW_CONNECTION_SCALAR, {1.0});
    EXPECT_EQ(run(booster, scalarKind), Numbers{-inf});
    EXPECT_TRUE(errors().empty());
}

// Camera rays only: a spot is boosted when no item cast its ray or the render camera did.
enum class Source { None, RenderCamera, OtherCamera, Light };

struct CameraCase {
    const char* name;
    bool cameraRaysOnly;
    Source source;
    bool boostedSpot;
    friend void PrintTo(const CameraCase& c, std::ostream* out) { *out << c.name; }
};

class CameraRays : public Booster, public ::testing::WithParamInterface<CameraCase> {
protected:
    void SetUp() override {
        Booster::SetUp();
        main = host.scene().addItem(LWI_CAMERA, "Main").id;
        other = host.scene().addItem(LWI_CAMERA, "Other").id;
        light = host.scene().addItem(LWI_LIGHT, "Key").id;
    }
    LWItemID item(Source source) const {
        switch (source) {
        case Source::RenderCamera:
            return main;
        case Source::OtherCamera:
            return other;
        case Source::Light:
            return light;
        default:
            return nullptr;
        }
    }

    LWItemID main = nullptr;
    LWItemID other = nullptr;
    LWItemID light = nullptr;
};

TEST_P(CameraRays, BoostOnlyWhatTheRenderCameraSees) {
    const CameraCase& c = GetParam();
    for (const Kind& kind : everyNode) {
        SCOPED_TRACE(kind.name);
        host::ModuleNode& booster = create(kind);
        panel(booster).set(kind.boostID, 2.0);
        setCameraRaysOnly(booster, kind, c.cameraRaysOnly);
        Names names;
        EXPECT_EQ(run(booster, kind, from(item(c.source)), &names),
                  boosted(kind, c.boostedSpot ? 2.0 : 1.0));
        // A spot passed through unchanged asks for nothing but its value.
        if (!c.boostedSpot) {
            EXPECT_EQ(names, Names{kind.input});
        } else {
            EXPECT_TRUE(contains(names, std::string(kind.channel) + " Boost"));
        }
        host.nodes().clear();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sources, CameraRays,
    ::testing::Values(CameraCase{"NoSource", true, Source::None, true},
                      CameraCase{"TheRenderCamera", true, Source::RenderCamera, true},
                      CameraCase{"AnotherCamera", true, Source::OtherCamera, false},
                      CameraCase{"ALight", true, Source::Light, false},
                      CameraCase{"OffAnotherCamera", false, Source::OtherCamera, true},
                      CameraCase{"OffALight", false, Source::Light, true}),
    caseName<CameraCase>);

TEST_F(CameraRays, AMaterialPassedThroughKeepsEveryChannel) {
    host::ModuleNode& booster = create(diffuseKind);
    for (unsigned int id = 0x9000; id < 0x900A; id += 2) {
        panel(booster).set(id, 3.0);
    }
    EXPECT_EQ(run(booster, diffuseKind, from(other)), material);
    Numbers tripled = material;
    for (double& number : tripled) {
        number *= 3.0;
    }
    EXPECT_EQ(run(booster, diffuseKind, from(main)), tripled);
}

// The render camera is asked for at each new time: a scene that changes cameras over its
// frames moves the boost with it.
TEST_F(CameraRays, FollowTheRenderCameraOverTheFrames) {
    host.scene().setRenderCamera(other, 10);
    for (const Kind& kind : everyNode) {
        SCOPED_TRACE(kind.name);
        host::ModuleNode& booster = create(kind);
        panel(booster).set(kind.boostID, 2.0);
        for (const auto& [frame, camera, unseen] :
             {std::tuple{0, main, other}, {10, other, main}, {30, other, main}, {9, main, other}}) {
            SCOPED_TRACE(frame);
            EXPECT_EQ(run(booster, kind, from(camera), nullptr, frame), boosted(kind, 2.0));
            EXPECT_EQ(output(booster, kind, from(unseen)), kind.value);
        }
        host.nodes().clear();
    }
}

// Without the scene service the render camera stays what it was: unknown at first, so only
// spots without a source are boosted, and the last one found after that.
TEST_F(CameraRays, WithoutTheSceneServiceTheCameraStaysAsItWas) {
    host.scene().setRenderCamera(other, 10);
    for (const Kind& kind : everyNode) {
        SCOPED_TRACE(kind.name);
        host.globals().switchOff(LWSCENEINFO_GLOBAL);
        host::ModuleNode& booster = create(kind);
        panel(booster).set(kind.boostID, 2.0);
        EXPECT_EQ(run(booster, kind, from(main)), kind.value);
        EXPECT_EQ(output(booster, kind, from(nullptr)), boosted(kind, 2.0));

        host.globals().switchOn(LWSCENEINFO_GLOBAL);
        EXPECT_EQ(run(booster, kind, from(main), nullptr, 0), boosted(kind, 2.0));
        host.globals().switchOff(LWSCENEINFO_GLOBAL);
        EXPECT_EQ(run(booster, kind, from(main), nullptr, 10), boosted(kind, 2.0));
        EXPECT_EQ(output(booster, kind, from(other)), kind.value);
        host.nodes().clear();
    }
    host.globals().switchOn(LWSCENEINFO_GLOBAL);
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(host.globals().counts(LWSCENEINFO_GLOBAL).held(), 0);
}

// The modeller has no render camera: with the option on, only spots without a source are
// boosted.
TEST_F(CameraRays, InTheModellerOnlySpotsWithoutASourceAreBoosted) {
    host.setProgram(host::Program::Modeller);
    for (const Kind& kind : everyNode) {
        SCOPED_TRACE(kind.name);
        host::ModuleNode& booster = create(kind);
        panel(booster).set(kind.boostID, 2.0);
        EXPECT_EQ(run(booster, kind, from(main)), kind.value);
        EXPECT_EQ(output(booster, kind, from(nullptr)), boosted(kind, 2.0));
        host.nodes().clear();
    }
    EXPECT_EQ(host.globals().counts(LWSCENEINFO_GLOBAL).acquired, 0);
}

// Render threads evaluate millions of times: nothing may allocate, and threads agree.
TEST_F(CameraRays, EvaluationAllocatesNothingAndThreadsAgree) {
    for (const Kind& kind : everyNode) {
        SCOPED_TRACE(kind.name);
        host::ModuleNode& booster = create(kind);
        feed(booster, std::string(kind.channel) + " Curve", LW_CONNECTION_SCALAR, {0.5});
        panel(booster).set(kind.boostID + 1, 3.0);
        const Numbers expected = run(booster, kind, from(main));
        EXPECT_EQ(expected, boosted(kind, 2.0));
        const host::NodeOutput& out = *booster.outputs().front();
        EXPECT_EQ(wrongFromThreads(booster, out,
                                   [&](const host::EvaluationSlot& slot) {
                                       return slot.set && host::numbersOf(slot.value) == expected;
                                   }),
                  (std::vector<int>(4, 0)));
        if (AllocationCount::supported()) {
            host::Spot spots[] = {from(main), from(other), from(nullptr)};
            std::vector<host::EvaluationSlot> slots(3, host::EvaluationSlot(kind.type));
            std::vector<LWNodalAccess> access;
            for (const host::Spot& spot : spots) {
                access.push_back(host::makeAccess(spot));
            }
            AllocationCount count;
            ASSERT_TRUE(count.start());
            for (std::size_t i = 0; i < slots.size(); ++i) {
                booster.evaluate(out, &access[i], slots[i]);
            }
            EXPECT_EQ(count.stop(), 0);
        }
        host.nodes().clear();
    }
}

TEST_F(Booster, ThePanelShowsBoostMaximumAndTheOption) {
    const Names single{"", "https://www.quarntools.example/", "Boost", "Maximum",
                       "Camera Rays Only"};
    Names materialLabels{"", "https://www.quarntools.example/"};
    for (const char* channel :
         {"Diffuse", "Specular", "Reflection", "Refraction", "Transparency"}) {
        materialLabels.push_back(std::string(channel) + " Boost");
        materialLabels.push_back(std::string(channel) + " Maximum");
    }
    materialLabels.push_back("Camera Rays Only");
    for (const auto& [kind, labels] :
         {std::pair{colourKind, single}, {scalarKind, single}, {diffuseKind, materialLabels}}) {
        SCOPED_TRACE(kind.name);
        host::ModuleNode& booster = node(kind.server);
        host::XPanelDriver driver = panel(booster);
        Names shown;
        for (const auto& control : driver.panel().controls) {
            shown.push_back(control.label);
        }
        EXPECT_EQ(shown, labels);
        EXPECT_EQ(driver.shownText(kind.boostID), "100 %");
        EXPECT_EQ(driver.shownText(kind.cameraID), "on");
        EXPECT_EQ(driver.set(kind.cameraID, 0), 1);
        EXPECT_EQ(driver.shownText(kind.cameraID), "off");
        // The host edits the parameters; the node's set function takes nothing from them.
        EXPECT_EQ(driver.set(kind.boostID, 1.25), 1);
        EXPECT_EQ(driver.shownText(kind.boostID), "125 %");
        // A second opening is the same panel.
        EXPECT_EQ(panel(booster).id(), driver.id());
        host.nodes().clear();
    }
}

// The Maximum control shows its parameter only while the curve uses it and no input gives it;
// the Boost control always shows its own.
TEST_F(Booster, TheMaximumControlFollowsTheCurveAndMaximumInputs) {
    for (const Kind& kind : everyKind) {
        SCOPED_TRACE(kind.name);
        host::ModuleNode& booster = node(kind.server);
        host::XPanelDriver driver = panel(booster);
        const unsigned int maximumID = kind.boostID + 1;
        const std::string channel = kind.channel;
        const auto none = [&](unsigned int id) {
            return std::holds_alternative<std::monostate>(driver.shown(id));
        };
        const host::ControlValue boost = driver.shown(kind.boostID);
        ASSERT_TRUE(std::holds_alternative<host::ParameterRef>(boost));
        EXPECT_TRUE(none(maximumID));
        EXPECT_EQ(driver.shownText(maximumID), "(none)");
        feed(booster, channel + " Maximum", LW_CONNECTION_SCALAR, {2.0});
        EXPECT_TRUE(none(maximumID));
        feed(booster, channel + " Curve", LW_CONNECTION_SCALAR, {0.5});
        EXPECT_TRUE(none(maximumID));
        host.nodes().disconnect(*booster.input(channel + " Maximum"));
        EXPECT_TRUE(std::holds_alternative<host::ParameterRef>(driver.shown(maximumID)));
        feed(booster, channel + " Boost", LW_CONNECTION_SCALAR, {2.0});
        EXPECT_EQ(driver.shown(kind.boostID), boost);
        host.nodes().disconnect(*booster.input(channel + " Curve"));
        EXPECT_TRUE(none(maximumID));
        host.nodes().clear();
    }
}

TEST_F(Booster, TheMaterialBoosterRefusesHostsOlderThan9Point2) {
    for (const auto& [major, minor] : {std::pair{9u, 1u}, {8u, 9u}}) {
        host.setVersion(major, minor);
        try {
            node("QuarnMaterialBooster");
            ADD_FAILURE() << major << "." << minor << " was accepted";
        } catch (const host::CreationRefused& refusal) {
            EXPECT_STREQ(refusal.what(),
                         "This plugin needs a newer version of LightWave 3D (9.2 as a minimum)");
        }
        // The other two ask for no version.
        EXPECT_NO_THROW(node("QuarnColourBooster"));
        EXPECT_NO_THROW(node("QuarnScalarBooster"));
        host.nodes().clear();
    }
    EXPECT_EQ(host.parameters().size(), 0u);
    EXPECT_EQ(heldNodeGlobals(), Names{});
    for (const auto& [major, minor] : {std::pair{9u, 2u}, {10u, 0u}}) {
        host.setVersion(major, minor);
        EXPECT_NO_THROW(node("QuarnMaterialBooster")) << major << "." << minor;
    }
}

// Settings unlike the defaults in every channel: the option off, Boost and Maximum with
// envelopes.
class Saving : public Booster {
protected:
    static std::vector<unsigned int> parameterControls(const Kind& kind) {
        const unsigned int count = kind.type == LW_CONNECTION_MATERIAL ? 10 : 2;
        std::vector<unsigned int> ids;
        for (unsigned int id = 0x9000; id < 0x9000 + count; ++id) {
            ids.push_back(id);
        }
        return ids;
    }
    static std::vector<std::string> curves(const Kind& kind) {
        if (kind.type != LW_CONNECTION_MATERIAL) {
            return {std::string(kind.channel) + " Curve"};
        }
        return {"Diffuse Curve", "Specular Curve", "Reflection Curve", "Refraction Curve",
                "Transparency Curve"};
    }
    // Curves connected, so that every Maximum shows its parameter.
    host::ModuleNode& withCurves(const Kind& kind) {
        host::ModuleNode& booster = node(kind.server);
        for (const std::string& curve : curves(kind)) {
            feed(booster, curve, LW_CONNECTION_SCALAR, {0.5});
        }
        return booster;
    }
    void giveSample(host::ModuleNode& target, const Kind& kind) {
        double value = 0.25;
        for (unsigned int id : parameterControls(kind)) {
            host.parameters().setKey(parameterOf(target, id), 0, 1.0, value);
            value += 0.5;
        }
        setCameraRaysOnly(target, kind, false);
    }
    void* parameterOf(host::ModuleNode& target, unsigned int id) {
        return std::get<host::ParameterRef>(panel(target).shown(id)).id;
    }
    // What a user sees: each parameter at three times, and the option.
    std::vector<double> settings(host::ModuleNode& target, const Kind& kind) {
        std::vector<double> values;
        for (unsigned int id : parameterControls(kind)) {
            for (double time : {0.0, 0.5, 1.0}) {
                values.push_back(
                    host.parameters().getValue(parameterOf(target, id), time, nullptr));
            }
        }
        values.push_back(cameraRaysOnly(target, kind) ? 1.0 : 0.0);
        return values;
    }
    static host::io::Bytes bytes(const std::string& text) {
        return host::io::Bytes(text.begin(), text.end());
    }
    static std::string dump(const host::io::Bytes& data) {
        std::ostringstream out;
        host::io::dumpBlocks(data, out);
        return out.str();
    }
};

class SavedBooster : public Saving, public ::testing::WithParamInterface<host::io::Form> {};

TEST_P(SavedBooster, ReloadsWithTheSameEnvelopesAndOption) {
    for (const Kind& kind : everyNode) {
        SCOPED_TRACE(kind.name);
        host::ModuleNode& original = withCurves(kind);
        giveSample(original, kind);
        const host::io::Bytes data = save(original, GetParam());
        host::ModuleNode& copy = withCurves(kind);
        const std::vector<double> fresh = settings(copy, kind);
        EXPECT_EQ(load(copy, data), nullptr);
        EXPECT_EQ(settings(copy, kind), settings(original, kind));
        EXPECT_NE(settings(copy, kind), fresh);
        EXPECT_EQ(save(copy, GetParam()), data);
        host.nodes().clear();
    }
    EXPECT_TRUE(errors().empty());
}

TEST_P(SavedBooster, CutFilesLoadWithoutHarm) {
    for (const Kind& kind : everyNode) {
        SCOPED_TRACE(kind.name);
        host::ModuleNode& original = withCurves(kind);
        giveSample(original, kind);
        const host::io::Bytes data = save(original, GetParam());
        host::ModuleNode& target = withCurves(kind);
        for (std::size_t size = 0; size < data.size(); size += 5) {
            try {
                load(target, host::io::Bytes(data.begin(), data.begin() + static_cast<long>(size)));
            } catch (const std::exception&) {
            }
        }
        EXPECT_EQ(load(target, data), nullptr);
        EXPECT_EQ(settings(target, kind), settings(original, kind));
        host.nodes().clear();
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, SavedBooster,
                         ::testing::Values(host::io::Form::Object, host::io::Form::Scene),
                         formLabel);

// The blocks in their order, with their tokens; the refraction channel keeps the spelling that
// stored scenes hold.
TEST_F(SavedBooster, BlocksComeInTheirOrderWithTheirTokens) {
    // A parameter's own lines, whatever they are.
    const std::string parameter = "(\n    [^\n]*)*\n";
    const std::pair<Kind, std::string> expected[] = {
        {colourKind, "^QSCN 1\nCameraOnly 0\n\\{ Colour\n  \\{ Base" + parameter +
                         "  \\}\n  \\{ Range" + parameter + "  \\}\n\\}\n$"},
        {scalarKind, "^QSCN 1\nCameraOnly 0\n\\{ Scalar\n  \\{ Base" + parameter +
                         "  \\}\n  \\{ Range" + parameter + "  \\}\n\\}\n$"},
    };
    for (const auto& [kind, pattern] : expected) {
        host::ModuleNode& booster = node(kind.server);
        setCameraRaysOnly(booster, kind, false);
        const host::io::Bytes data = save(booster, host::io::Form::Scene);
        const std::string text(data.begin(), data.end());
        EXPECT_TRUE(std::regex_match(text, std::regex(pattern))) << text;
    }
    host::ModuleNode& booster = node(diffuseKind.server);
    const host::io::Bytes scene = save(booster, host::io::Form::Scene);
    std::string text(scene.begin(), scene.end());
    std::vector<std::string> top;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line[0] != ' ' && line != "}") {
            top.push_back(line);
        }
    }
    EXPECT_EQ(top, (Names{"QSCN 1", "{ Diffuse", "{ Specular", "{ Reflection", "{ Refrection",
                          "{ Transparency", "CameraOnly 1"}));
    // The object form holds the same blocks.
    const std::string blocks = dump(save(booster, host::io::Form::Object));
    EXPECT_TRUE(std::regex_search(blocks, std::regex("^object form\nCDIF\n  BASE\n"))) << blocks;
    EXPECT_TRUE(std::regex_search(
        blocks, std::regex("\nCRFR\n  BASE\n[^]*\nCTRN\n[^]*\nCAMO  1 byte  01  = 1\n$")))
        << blocks;
}

// Only the byte 1 turns the option on; blocks come in any order, unknown ones are passed
// over, and what is missing keeps its setting.
struct OptionCase {
    const char* name;
    host::io::Bytes data;
    bool on;
    friend void PrintTo(const OptionCase& c, std::ostream* out) { *out << c.name; }
};

host::io::Bytes objectCameraOnly(std::uint8_t byte) {
    return {'Q', 'O', 'B', 'J', 'C', 'A', 'M', 'O', 0, 0, 0, 1, byte};
}
host::io::Bytes sceneText(const std::string& body) {
    const std::string text = "QSCN 1\n" + body;
    return host::io::Bytes(text.begin(), text.end());
}

class SavedOption : public Saving, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(SavedOption, OnlyTheByteOneTurnsItOn) {
    const OptionCase& c = GetParam();
    for (const Kind& kind : everyNode) {
        SCOPED_TRACE(kind.name);
        for (const bool before : {false, true}) {
            host::ModuleNode& booster = node(kind.server);
            setCameraRaysOnly(booster, kind, before);
            panel(booster).set(kind.boostID, 2.0);
            EXPECT_EQ(load(booster, c.data), nullptr);
            EXPECT_EQ(cameraRaysOnly(booster, kind), c.on);
            // The Boost the data does not mention stays.
            EXPECT_EQ(panel(booster).shownText(kind.boostID), "200 %");
            host.nodes().clear();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, SavedOption,
    ::testing::Values(OptionCase{"ObjectOne", objectCameraOnly(1), true},
                      OptionCase{"ObjectTwo", objectCameraOnly(2), false},
                      OptionCase{"ObjectZero", objectCameraOnly(0), false},
                      OptionCase{"SceneOne", sceneText("CameraOnly 1\n"), true},
                      OptionCase{"SceneTwo", sceneText("CameraOnly 2\n"), false},
                      OptionCase{"SceneLastWins",
                                 sceneText("CameraOnly 0\n{ Unknown\n  CameraOnly 1\n}\n"
                                           "CameraOnly 1\n"),
                                 true}),
    caseName<OptionCase>);

// A Scalar Booster's settings live under "SCLR": a "COLR" block is not its channel.
TEST_F(SavedBooster, EachBoosterReadsOnlyItsOwnChannelBlock) {
    const std::string channel = "{ %s\n  { Base\n    ParamType 32\n    Value 3\n  }\n}\n";
    const auto block = [&](const char* name) {
        std::string text = channel;
        text.replace(text.find("%s"), 2, name);
        return text;
    };
    for (const auto& [kind, own, foreign] :
         {std::tuple{scalarKind, "Scalar", "Colour"}, {colourKind, "Colour", "Scalar"}}) {
        SCOPED_TRACE(kind.name);
        host::ModuleNode& booster = node(kind.server);
        EXPECT_EQ(load(booster, sceneText(block(foreign))), nullptr);
        EXPECT_EQ(panel(booster).shownText(kind.boostID), "100 %");
        EXPECT_EQ(load(booster, sceneText(block(own))), nullptr);
        EXPECT_EQ(panel(booster).shownText(kind.boostID), "300 %");
    }
    // The Material Booster's channels in any order.
    host::ModuleNode& booster = node(diffuseKind.server);
    EXPECT_EQ(load(booster, sceneText(block("Transparency") + block("Refrection") +
                                      block("Refraction") + "CameraOnly 0\n")),
              nullptr);
    EXPECT_EQ(panel(booster).shownText(0x9008), "300 %");
    EXPECT_EQ(panel(booster).shownText(0x9006), "300 %");
    EXPECT_EQ(panel(booster).shownText(0x9000), "100 %");
    EXPECT_FALSE(cameraRaysOnly(booster, diffuseKind));
}

// The stored scene of a Material Booster reads back as written and saves again byte for byte.
TEST_F(SavedBooster, TheStoredMaterialBoosterLoadsAndSavesUnchanged) {
    const host::io::Bytes stored = host::io::readFile(dataFile("nodes/material_booster.qscn"));
    host::ModuleNode& booster = withCurves(diffuseKind);
    EXPECT_EQ(load(booster, stored), nullptr);
    EXPECT_EQ(settings(booster, diffuseKind),
              (std::vector<double>{0.5, 0.75, 1, 3,   2.5, 2,    1.5,  1.5,  1.5,  2,    2,
                                   2,   1,    1, 1,   1,   1,    1,    1.25, 1.25, 1.25, 4,
                                   4,   4,    1, 1.5, 2,   0.75, 0.75, 0.75, 0}));
    EXPECT_EQ(save(booster, host::io::Form::Scene), stored);
}

// A copy takes the parameters and the option; it keeps its own connectors and parameters.
TEST_F(SavedBooster, ACopyTakesTheSettingsAndKeepsItsOwnConnectors) {
    for (const Kind& kind : everyNode) {
        SCOPED_TRACE(kind.name);
        host::ModuleNode& source = withCurves(kind);
        giveSample(source, kind);
        host::ModuleNode& target = withCurves(kind);
        feed(source, std::string(kind.channel) + " Boost", LW_CONNECTION_SCALAR, {5.0});
        EXPECT_EQ(target.copyFrom(source), nullptr);
        EXPECT_EQ(settings(target, kind), settings(source, kind));
        EXPECT_FALSE(target.input(std::string(kind.channel) + " Boost")->connected());
        EXPECT_NE(parameterOf(target, 0x9000), parameterOf(source, 0x9000));
        // Later changes of the source stay with it; a copy onto itself changes nothing.
        const std::vector<double> copied = settings(target, kind);
        setCameraRaysOnly(source, kind, true);
        host.parameters().setKey(parameterOf(source, 0x9001), 0, 0.0, 9.0);
        EXPECT_EQ(settings(target, kind), copied);
        EXPECT_EQ(target.copyFrom(target), nullptr);
        EXPECT_EQ(settings(target, kind), copied);
        host.nodes().clear();
    }
}

} // namespace
} // namespace quarn::test
