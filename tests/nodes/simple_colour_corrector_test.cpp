// The Simple Colour Corrector through the built module file: its place in the server table,
// both paths with panel values and inputs, the Default button, values that are not numbers,
// saved settings in both forms, and copies.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/io/data_file.h"
#include "host/io/dump.h"
#include "host/panels/xpanel_driver.h"
#include "nodes/SimpleColourCorrector.h"
#include "tests/support/hex_fixture.h"
#include "tests/support/node_host.h"

namespace quarn::test {
namespace {

using host::io::Bytes;
using host::io::Form;

constexpr const char* correctorServer = "SimpleColourCorrector";
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double pi = std::numbers::pi;

using namespace simple_cc;

const std::vector<std::string> inputNames = {"Colour", "Scalar",     "Brightness", "Contrast",
                                             "Hue",    "Saturation", "Gamma",      "Invert"};

// A panel value: a control and what the user types into it (angles in radians).
struct Setting {
    unsigned int id;
    host::ControlValue value;
};

class CorrectorNode : public NodeHost {
protected:
    void SetUp() override {
        NodeHost::SetUp();
        flavour = &host.load(flavourModules().front());
    }

    host::ModuleNode& corrector() { return host.nodes().create(*flavour, correctorServer); }

    // Opens the node's panel as the user does.
    host::XPanelDriver panel(host::ModuleNode& node) {
        LWInterface record{node.instance(), nullptr, nullptr, nullptr};
        EXPECT_EQ(flavour->activate("NodeInterface", correctorServer, LWINTERFACE_VERSION, &record),
                  LW_ACTIVATE_OK);
        return host::XPanelDriver(host.xpanels(), record.panel);
    }

    void apply(host::ModuleNode& node, const std::vector<Setting>& settings) {
        host::XPanelDriver driver = panel(node);
        for (const Setting& setting : settings) {
            driver.set(setting.id, setting.value);
        }
    }

    // New time, then one output.
    Numbers output(host::ModuleNode& node, const std::string& name, double time = 0.0) {
        EXPECT_EQ(node.newTime(0, time), nullptr);
        const host::EvaluationSlot slot = evaluate(node, name);
        EXPECT_TRUE(slot.set) << name;
        return host::numbersOf(slot.value);
    }

    void* parameterOf(host::ModuleNode& node, unsigned int id) {
        const host::ControlValue shown = panel(node).shown(id);
        const auto* parameter = std::get_if<host::ParameterRef>(&shown);
        return parameter != nullptr ? parameter->id : nullptr;
    }

    Bytes save(host::ModuleNode& node, Form form) {
        std::string error;
        Bytes data = host::io::saveInstance(*node.record().inst, node.instance(), form, &error);
        EXPECT_EQ(error, "");
        return data;
    }

    LWError load(host::ModuleNode& node, const Bytes& data) {
        return host::io::loadInstance(*node.record().inst, node.instance(), data);
    }

    host::LoadedModule* flavour = nullptr;
};

void expectNear(const Numbers& actual, const Numbers& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i], expected[i], 1e-12) << "component " << i;
    }
}

TEST(SimpleColourCorrectorRegistration, BothFlavoursListItWithItsFourTagsInPlace) {
    host::Host host;
    for (const std::string& path : flavourModules()) {
        SCOPED_TRACE(path);
        const auto& servers = host.load(path).servers();
        std::size_t at = 0;
        std::size_t channelBlender = 0;
        for (std::size_t i = 0; i < servers.size(); ++i) {
            if (servers[i].name == correctorServer && servers[i].hostClass == "NodeHandler") {
                at = i;
            }
            if (servers[i].name == "QuarnChannelBlender" && servers[i].hostClass == "NodeHandler") {
                channelBlender = i;
            }
        }
        ASSERT_LT(at + 1, servers.size());
        EXPECT_EQ(servers[at + 1].name, correctorServer);
        EXPECT_EQ(servers[at + 1].hostClass, "NodeInterface");
        const std::vector<std::pair<std::uint32_t, std::string>> tags = {
            {LW_TAG_USERNAME, "Simple Colour Corrector"},
            {LW_TAG_COMMANDGROUP, "Quarn Tools"},
            {LW_TAG_NODEGROUP, "Quarn/Colour"},
            {LW_TAG_DESCRIPTION, "Simple Colour Corrector"}};
        EXPECT_EQ(servers[at].tags, tags);
        EXPECT_EQ(servers[at + 1].tags, tags);
        // The Mac order lists it second, before the Channel Blender; the Windows order after.
        const bool windows = path.find("mac") == std::string::npos;
        EXPECT_EQ(at > channelBlender, windows);
    }
}

TEST_F(CorrectorNode, IsANodeOfVersionOneWithItsConnectorsParametersAndColour) {
    EXPECT_EQ(flavour->activate("NodeHandler", correctorServer, 2, nullptr),
              LW_ACTIVATE_BADVERSION);
    host::ModuleNode& node = corrector();
    EXPECT_EQ(node.activationVersion(), 1);
    std::vector<std::string> inputs;
    std::vector<ConnectionType> types;
    for (const auto& input : node.inputs()) {
        inputs.push_back(input->name());
        types.push_back(input->type());
    }
    EXPECT_EQ(inputs, (std::vector<std::string>{"Colour", "Scalar", "Brightness", "Contrast", "Hue",
                                                "Saturation", "Gamma", "Invert"}));
    EXPECT_EQ(types.front(), LW_CONNECTION_COLOUR);
    EXPECT_EQ(types.back(), LW_CONNECTION_INTEGER);
    ASSERT_EQ(node.outputs().size(), 2u);
    EXPECT_EQ(node.outputs()[0]->name(), "Colour");
    EXPECT_EQ(node.outputs()[0]->type(), LW_CONNECTION_COLOUR);
    EXPECT_EQ(node.outputs()[1]->name(), "Scalar");
    EXPECT_EQ(node.colour(), (std::array<int, 3>{11, 8, 51}));

    // Seven parameters of their types in the node's own channel group.
    struct Expected {
        unsigned int id;
        const char* name;
        int type;
    };
    for (const Expected& expected :
         {Expected{ColourID, "Colour", 0x51}, Expected{ScalarID, "Scalar", 0x10},
          Expected{BrightnessID, "Brightness", 0x20}, Expected{ContrastID, "Contrast", 0x20},
          Expected{HueID, "Hue", 0x40}, Expected{SaturationID, "Saturation", 0x20},
          Expected{GammaID, "Gamma", 0x10}}) {
        const auto info = host.parameters().info(parameterOf(node, expected.id));
        ASSERT_TRUE(info) << expected.name;
        EXPECT_EQ(info->channelName, expected.name);
        EXPECT_EQ(info->type, expected.type) << expected.name;
        EXPECT_EQ(info->pluginName, correctorServer);
        EXPECT_EQ(info->group, node.channelGroup());
    }
    const std::size_t before = host.parameters().size();
    host.nodes().destroy(node);
    EXPECT_EQ(host.parameters().size(), before - 7);
    EXPECT_TRUE(errors().empty());
    EXPECT_TRUE(heldNodeGlobals().empty());
}

// The corrector reads the envelope functions when it is made, never holding them; a host
// without them still gets a working node.
TEST_F(CorrectorNode, ItsCorrectorReadsTheEnvelopeFunctionsOnceWithoutHoldingThem) {
    corrector();
    host::UseCounts counts = host.globals().counts("Animation Envelopes");
    EXPECT_EQ(counts.transient, 1);
    EXPECT_EQ(counts.acquired, 0);
    host.globals().switchOff("Animation Envelopes");
    host::ModuleNode& node = corrector();
    counts = host.globals().counts("Animation Envelopes");
    EXPECT_EQ(counts.transient, 1);
    EXPECT_EQ(counts.refused, 1);
    const auto info = host.parameters().info(parameterOf(node, BrightnessID));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->group, node.channelGroup());
}

TEST_F(CorrectorNode, ThePanelShowsNeutralCorrectionsUnderTheSharedHead) {
    host::ModuleNode& node = corrector();
    host::XPanelDriver driver = panel(node);
    const host::XPanelRecord& record = driver.panel();
    ASSERT_EQ(record.controls.size(), 11u);
    EXPECT_EQ(record.controls[0].controlClass, "dThumbnail");
    EXPECT_EQ(record.controls[1].controlClass, "vButton");
    EXPECT_EQ(record.controls[10].label, "Default");
    EXPECT_TRUE(driver.control(ScalarID).divider);
    EXPECT_TRUE(driver.control(DefaultID).divider);
    EXPECT_NE(driver.control(DefaultID).click, nullptr);
    for (const auto& [id, text] :
         std::vector<std::pair<unsigned int, std::string>>{{ColourID, "0, 0, 0"},
                                                           {ScalarID, "0"},
                                                           {BrightnessID, "100 %"},
                                                           {ContrastID, "100 %"},
                                                           {HueID, "0 deg"},
                                                           {SaturationID, "100 %"},
                                                           {GammaID, "1"},
                                                           {InvertID, "off"}}) {
        EXPECT_EQ(driver.shownText(id), text) << driver.control(id).label;
    }
    // A second request hands back the same panel.
    EXPECT_EQ(panel(node).id(), driver.id());
    EXPECT_TRUE(host.xpanels().faults().empty());
}

TEST_F(CorrectorNode, WithNothingConnectedTheOutputsAreBlackAndZero) {
    host::ModuleNode& node = corrector();
    EXPECT_EQ(output(node, "Colour"), (Numbers{0, 0, 0}));
    EXPECT_EQ(output(node, "Scalar"), (Numbers{0}));
}

// A panel colour and settings, then the "Colour" output.
struct ColourCase {
    const char* name;
    Numbers colour;
    std::vector<Setting> settings;
    Numbers expected;
    friend void PrintTo(const ColourCase& c, std::ostream* out) { *out << c.name; }
};

class ColourPath : public CorrectorNode, public testing::WithParamInterface<ColourCase> {};

TEST_P(ColourPath, CorrectsThePanelColour) {
    const ColourCase& c = GetParam();
    host::ModuleNode& node = corrector();
    std::vector<Setting> settings = c.settings;
    settings.push_back({ColourID, std::array<double, 3>{c.colour[0], c.colour[1], c.colour[2]}});
    apply(node, settings);
    expectNear(output(node, "Colour"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColourPath,
    testing::Values(
        ColourCase{"Hue180Degrees", {0.2, 0.4, 0.6}, {{HueID, pi}}, {0.6, 0.4, 0.2}},
        ColourCase{"HueMinus180Degrees", {0.2, 0.4, 0.6}, {{HueID, -pi}}, {0.6, 0.4, 0.2}},
        ColourCase{"HueOfManyTurnsWrapsLikeOne",
                   {0.2, 0.4, 0.6},
                   {{HueID, 2000.0 * pi + pi}},
                   {0.6, 0.4, 0.2}},
        ColourCase{"AHueAHairBelowZeroKeepsRed", {1, 0, 0}, {{HueID, -1e-17}}, {1, 0, 0}},
        ColourCase{"Hue120DegreesMovesEachPrimary", {1, 0, 0}, {{HueID, 2 * pi / 3}}, {0, 1, 0}},
        ColourCase{"SaturationZeroIsGrey", {0.2, 0.4, 0.6}, {{SaturationID, 0.0}}, {0.6, 0.6, 0.6}},
        ColourCase{"GreyTakesItsValueFromTheLargestComponent",
                   {0.2, 0.4, 0.6},
                   {{SaturationID, 0.0}, {BrightnessID, 0.5}},
                   {0.3, 0.3, 0.3}},
        ColourCase{"ContrastZeroKeepsHueAndSaturation",
                   {0.2, 0.4, 0.6},
                   {{ContrastID, 0.0}},
                   {1.0 / 6.0, 1.0 / 3.0, 0.5}},
        ColourCase{"BlackWithContrastHalf", {0, 0, 0}, {{ContrastID, 0.5}}, {0.25, 0.25, 0.25}},
        ColourCase{"BrightnessDoubles", {0.1, 0.2, 0.4}, {{BrightnessID, 2.0}}, {0.2, 0.4, 0.8}},
        ColourCase{"GammaTwoIsTheSquareRoot", {0.25, 0.16, 1}, {{GammaID, 2.0}}, {0.5, 0.4, 1}},
        ColourCase{"Invert", {0.2, 0.4, 0.6}, {{InvertID, 1}}, {0.8, 0.6, 0.4}},
        ColourCase{"NothingIsClamped", {0.5, 1.0, 0.5}, {{BrightnessID, 3.0}}, {1.5, 3.0, 1.5}}),
    [](const testing::TestParamInfo<ColourCase>& param) { return std::string(param.param.name); });

TEST_F(CorrectorNode, NeutralCorrectionsPassTheColourWithoutConversion) {
    host::ModuleNode& node = corrector();
    feed(node, "Colour", LW_CONNECTION_COLOUR, {0.2, 0.4, 0.6});
    EXPECT_EQ(output(node, "Colour"), (Numbers{0.2, 0.4, 0.6}));
    // A conversion would spread a component that is not a number over all three; gamma and
    // invert work per component.
    feed(node, "Colour", LW_CONNECTION_COLOUR, {nan, 0.25, 4});
    apply(node, {{GammaID, 2.0}, {InvertID, 1}});
    const Numbers out = output(node, "Colour");
    EXPECT_TRUE(std::isnan(out[0]));
    EXPECT_EQ(out[1], 0.5);
    EXPECT_EQ(out[2], -1.0);
    apply(node, {{BrightnessID, 0.9}});
    for (const double component : output(node, "Colour")) {
        EXPECT_TRUE(std::isnan(component));
    }
}

struct ScalarCase {
    const char* name;
    double scalar;
    std::vector<Setting> settings;
    double expected;
    friend void PrintTo(const ScalarCase& c, std::ostream* out) { *out << c.name; }
};

class ScalarPath : public CorrectorNode, public testing::WithParamInterface<ScalarCase> {};

TEST_P(ScalarPath, CorrectsThePanelScalar) {
    const ScalarCase& c = GetParam();
    host::ModuleNode& node = corrector();
    std::vector<Setting> settings = c.settings;
    settings.push_back({ScalarID, c.scalar});
    apply(node, settings);
    expectNear(output(node, "Scalar"), {c.expected});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScalarPath,
    testing::Values(
        ScalarCase{"Neutral", 0.3, {}, 0.3}, ScalarCase{"GammaTwo", 0.25, {{GammaID, 2.0}}, 0.5},
        ScalarCase{"GammaTwoThenInvert", 0.25, {{GammaID, 2.0}, {InvertID, 1}}, 0.5},
        ScalarCase{"BrightnessHalf", 0.8, {{BrightnessID, 0.5}}, 0.4},
        ScalarCase{"ContrastZero", 0.8, {{ContrastID, 0.0}}, 0.5},
        ScalarCase{"HueAndSaturationHaveNoPart", 0.3, {{HueID, pi}, {SaturationID, 0.0}}, 0.3}),
    [](const testing::TestParamInfo<ScalarCase>& param) { return std::string(param.param.name); });

TEST_F(CorrectorNode, AConnectedInputReplacesItsPanelValueOnBothPaths) {
    host::ModuleNode& node = corrector();
    apply(node,
          {{ColourID, std::array<double, 3>{0.1, 0.2, 0.4}}, {ScalarID, 0.8}, {BrightnessID, 0.5}});
    expectNear(output(node, "Colour"), {0.05, 0.1, 0.2});
    feed(node, "Brightness", LW_CONNECTION_SCALAR, {2.0});
    expectNear(output(node, "Colour"), {0.2, 0.4, 0.8});
    expectNear(output(node, "Scalar"), {1.6});
    feed(node, "Colour", LW_CONNECTION_COLOUR, {0.2, 0.1, 0.3});
    feed(node, "Scalar", LW_CONNECTION_SCALAR, {0.25});
    feed(node, "Invert", LW_CONNECTION_INTEGER, {1});
    expectNear(output(node, "Colour"), {0.6, 0.8, 0.4});
    expectNear(output(node, "Scalar"), {0.5});
    // Unconnected, the panel value is back.
    host.nodes().disconnect(*node.input("Brightness"));
    expectNear(output(node, "Scalar"), {0.875});
}

TEST_F(CorrectorNode, AControlShowsNoValueWhileItsInputIsConnected) {
    host::ModuleNode& node = corrector();
    host::XPanelDriver driver = panel(node);
    const int refreshes = driver.panel().refreshes;
    for (std::size_t i = 0; i < inputNames.size(); ++i) {
        SCOPED_TRACE(inputNames[i]);
        const unsigned int id = ColourID + static_cast<unsigned int>(i);
        const ConnectionType type = node.input(inputNames[i])->type();
        feed(node, inputNames[i], type, {1, 1, 1});
        for (unsigned int other = ColourID; other <= InvertID; ++other) {
            EXPECT_EQ(std::holds_alternative<std::monostate>(driver.shown(other)), other == id)
                << driver.control(other).label;
        }
        if (type != LW_CONNECTION_INTEGER) {
            EXPECT_THROW(driver.set(id, 0.5), std::invalid_argument);
        }
        host.nodes().disconnect(*node.input(inputNames[i]));
        EXPECT_FALSE(std::holds_alternative<std::monostate>(driver.shown(id)));
    }
    // Each connection and disconnection redrew the panel.
    EXPECT_EQ(driver.panel().refreshes, refreshes + 16);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(driver.shown(DefaultID)));
}

TEST_F(CorrectorNode, ASetWithoutAValueChangesNothing) {
    host::ModuleNode& node = corrector();
    host::XPanelDriver driver = panel(node);
    driver.set(InvertID, 1);
    const host::XPanelRecord& record = driver.panel();
    EXPECT_EQ(record.set(record.instance, InvertID, nullptr), 1);
    EXPECT_EQ(record.set(record.instance, DefaultID, nullptr), 1);
    EXPECT_EQ(driver.shownText(InvertID), "on");
    EXPECT_TRUE(errors().empty());
}

TEST_F(CorrectorNode, DefaultResetsTheFiveCorrectionsAndKeepsTheRest) {
    host::ModuleNode& node = corrector();
    host::XPanelDriver driver = panel(node);
    apply(node, {{ColourID, std::array<double, 3>{0.1, 0.2, 0.3}},
                 {ScalarID, 0.7},
                 {BrightnessID, 0.5},
                 {ContrastID, 1.5},
                 {HueID, 1.0},
                 {SaturationID, 0.2},
                 {GammaID, 2.2},
                 {InvertID, 1}});
    void* hue = parameterOf(node, HueID);
    ASSERT_TRUE(host.parameters().setKey(hue, 0, 1.0, 2.0));
    const int refreshes = driver.panel().refreshes;
    host.instanceUpdates().clear();

    driver.click(DefaultID);

    EXPECT_GT(driver.panel().refreshes, refreshes);
    EXPECT_EQ(host.instanceUpdates().calls().size(), 1u);
    for (const auto& [id, text] :
         std::vector<std::pair<unsigned int, std::string>>{{BrightnessID, "100 %"},
                                                           {ContrastID, "100 %"},
                                                           {HueID, "0 deg"},
                                                           {SaturationID, "100 %"},
                                                           {GammaID, "1"},
                                                           {InvertID, "on"},
                                                           {ColourID, "0.1, 0.2, 0.3"},
                                                           {ScalarID, "0.7"}}) {
        EXPECT_EQ(driver.shownText(id), text) << driver.control(id).label;
    }
    EXPECT_EQ(host.parameters().state(hue), 0);
    EXPECT_FALSE(host.parameters().info(hue)->enveloped);
    expectNear(output(node, "Colour"), {0.9, 0.8, 0.7});
    expectNear(output(node, "Scalar"), {0.3});
    EXPECT_TRUE(errors().empty());
}

TEST_F(CorrectorNode, ValuesThatAreNotNumbersGiveAnAnswerWithoutHanging) {
    host::ModuleNode& node = corrector();
    feed(node, "Colour", LW_CONNECTION_COLOUR, {0.2, 0.4, 0.6});
    feed(node, "Scalar", LW_CONNECTION_SCALAR, {0.25});
    auto allNan = [](const Numbers& values) {
        return std::all_of(values.begin(), values.end(), [](double v) { return std::isnan(v); });
    };
    // A hue without a place on the circle leaves no colour; the scalar path ignores hue.
    for (const double hue : {inf, -inf, nan}) {
        SCOPED_TRACE(hue);
        feed(node, "Hue", LW_CONNECTION_SCALAR, {hue});
        EXPECT_TRUE(allNan(output(node, "Colour")));
        EXPECT_EQ(output(node, "Scalar"), (Numbers{0.25}));
    }
    // Huge hues still land on the circle, at once.
    for (const double hue : {1e300, -1e300, 1e17, -std::numeric_limits<double>::max()}) {
        SCOPED_TRACE(hue);
        feed(node, "Hue", LW_CONNECTION_SCALAR, {hue});
        for (const double component : output(node, "Colour")) {
            EXPECT_GE(component, 0.2 - 1e-12);
            EXPECT_LE(component, 0.6 + 1e-12);
        }
    }
    // A grey has no hue to turn, whatever the hue.
    feed(node, "Colour", LW_CONNECTION_COLOUR, {0.5, 0.5, 0.5});
    feed(node, "Hue", LW_CONNECTION_SCALAR, {inf});
    EXPECT_EQ(output(node, "Colour"), (Numbers{0.5, 0.5, 0.5}));
    host.nodes().disconnect(*node.input("Hue"));

    // Infinite components and corrections follow the arithmetic; nothing traps.
    feed(node, "Colour", LW_CONNECTION_COLOUR, {inf, 0, 0});
    feed(node, "Saturation", LW_CONNECTION_SCALAR, {0.5});
    EXPECT_EQ(output(node, "Colour")[0], inf);
    feed(node, "Colour", LW_CONNECTION_COLOUR, {0.2, 0.4, 0.6});
    feed(node, "Saturation", LW_CONNECTION_SCALAR, {inf});
    const Numbers saturated = output(node, "Colour");
    EXPECT_EQ(saturated[0], -inf);
    EXPECT_EQ(saturated[2], 0.6);
    feed(node, "Brightness", LW_CONNECTION_SCALAR, {nan});
    EXPECT_TRUE(std::isnan(output(node, "Scalar")[0]));
    // Gamma 0 raises to an infinite power.
    host.nodes().disconnect(*node.input("Brightness"));
    feed(node, "Gamma", LW_CONNECTION_SCALAR, {0});
    EXPECT_EQ(output(node, "Scalar"), (Numbers{0}));
    feed(node, "Gamma", LW_CONNECTION_SCALAR, {2});
    // A value below black keeps its sign through the gamma instead of turning into NaN.
    feed(node, "Scalar", LW_CONNECTION_SCALAR, {-0.25});
    EXPECT_EQ(output(node, "Scalar"), (Numbers{-0.5}));
    EXPECT_TRUE(errors().empty());
}

class SavedCorrector : public CorrectorNode, public testing::WithParamInterface<Form> {
protected:
    // Every setting away from its default, with an envelope on brightness from 0.5 at time 0
    // to 1.5 at time 1.
    void giveSample(host::ModuleNode& node) {
        apply(node, {{ColourID, std::array<double, 3>{0.2, 0.4, 0.6}},
                     {ScalarID, 0.8},
                     {BrightnessID, 0.5},
                     {ContrastID, 0.9},
                     {HueID, 0.3},
                     {SaturationID, 0.7},
                     {GammaID, 1.1},
                     {InvertID, 1}});
        ASSERT_TRUE(host.parameters().setKey(parameterOf(node, BrightnessID), 0, 1.0, 1.5));
    }

    // What the node delivers at two times.
    Numbers results(host::ModuleNode& node) {
        Numbers all;
        for (const double time : {0.0, 0.5}) {
            for (const char* name : {"Colour", "Scalar"}) {
                const Numbers out = output(node, name, time);
                all.insert(all.end(), out.begin(), out.end());
            }
        }
        return all;
    }
};

TEST_P(SavedCorrector, SavesItsBlocksInOrderAndLoadsThemBack) {
    host::ModuleNode& saved = corrector();
    giveSample(saved);
    const Bytes data = save(saved, GetParam());
    std::ostringstream dump;
    host::io::dumpBlocks(data, dump);
    const std::string tree = dump.str();
    // The object form names blocks by identifier, the scene form by token.
    const std::vector<std::string> names =
        GetParam() == Form::Object
            ? std::vector<std::string>{"VERS", "ICOL", "ISCL", "SICC", "CBRT",
                                       "CCNT", "CHUE", "CSAT", "CGAM", "CINV"}
            : std::vector<std::string>{
                  "Version",    "InColour", "InScala", "SimpleColourCorrection",
                  "Brightness", "Contrast", "Hue",     "Saturation",
                  "Gamma",      "Invert"};
    std::size_t at = 0;
    for (const std::string& name : names) {
        const std::size_t next = tree.find(name, at);
        ASSERT_NE(next, std::string::npos) << name << " in\n" << tree;
        at = next;
    }

    host::ModuleNode& loaded = corrector();
    EXPECT_EQ(load(loaded, data), nullptr);
    EXPECT_EQ(results(loaded), results(saved));
    EXPECT_EQ(panel(loaded).shownText(InvertID), "on");
    EXPECT_EQ(save(loaded, GetParam()), data);
    // Through the other form and back, nothing changes.
    const Form other = GetParam() == Form::Object ? Form::Scene : Form::Object;
    host::ModuleNode& again = corrector();
    EXPECT_EQ(load(again, save(loaded, other)), nullptr);
    EXPECT_EQ(save(again, GetParam()), data);
    EXPECT_TRUE(errors().empty());
}

TEST_P(SavedCorrector, SavesTheFixtureByteForByte) {
    host::ModuleNode& node = corrector();
    giveSample(node);
    const Bytes data = save(node, GetParam());
    const std::string name = "nodes/simple_colour_corrector";
    const Bytes expected = GetParam() == Form::Object
                               ? readHexFixture(dataFile(name + ".qobj.hex"))
                               : host::io::readFile(dataFile(name + ".qscn"));
    if (data != expected) {
        std::ofstream(dataFile(name) +
                          (GetParam() == Form::Object ? ".actual.qobj" : ".actual.qscn"),
                      std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()),
                   static_cast<std::streamsize>(data.size()));
    }
    EXPECT_EQ(data, expected);
    host::ModuleNode& loaded = corrector();
    EXPECT_EQ(load(loaded, expected), nullptr);
    EXPECT_EQ(results(loaded), results(node));
}

TEST_P(SavedCorrector, DataWithoutTheCorrectorLoadsWithNeutralCorrections) {
    auto writer = host::io::makeWriter(GetParam());
    const LWBlockIdent version{LW_BLOCK_ID('V', 'E', 'R', 'S'), "Version"};
    const LWBlockIdent extra{LW_BLOCK_ID('X', 'T', 'R', 'A'), "Extra"};
    const std::int16_t future = 7;
    writer->beginBlock(version, true);
    writer->writeI2(&future, 1);
    writer->endBlock();
    writer->beginBlock(extra, true);
    writer->writeI2(&future, 1);
    writer->endBlock();
    const Bytes data = writer->finish();

    host::ModuleNode& node = corrector();
    EXPECT_EQ(load(node, data), nullptr);
    host::XPanelDriver driver = panel(node);
    EXPECT_EQ(driver.shownText(BrightnessID), "100 %");
    EXPECT_EQ(driver.shownText(InvertID), "off");
    feed(node, "Colour", LW_CONNECTION_COLOUR, {0.2, 0.4, 0.6});
    EXPECT_EQ(output(node, "Colour"), (Numbers{0.2, 0.4, 0.6}));
}

TEST_P(SavedCorrector, AnInvertByteOtherThanOneMeansNoInversion) {
    host::ModuleNode& source = corrector();
    apply(source, {{InvertID, 1}});
    Bytes data = save(source, GetParam());
    host::ModuleNode& loaded = corrector();
    ASSERT_EQ(load(loaded, data), nullptr);
    EXPECT_EQ(panel(loaded).shownText(InvertID), "on");

    // The byte is the last value of the data in both forms: "1" in text, 0x01 in binary.
    const std::uint8_t one = GetParam() == Form::Object ? 0x01 : '1';
    std::size_t last = data.size();
    while (last > 0 && data[last - 1] != one) {
        --last;
    }
    ASSERT_GT(last, 0u);
    data[last - 1] = GetParam() == Form::Object ? 0x02 : '2';
    ASSERT_EQ(load(loaded, data), nullptr);
    EXPECT_EQ(panel(loaded).shownText(InvertID), "off");
}

TEST_P(SavedCorrector, DamagedDataNeverCrashesTheNode) {
    host::ModuleNode& saved = corrector();
    giveSample(saved);
    const Bytes data = save(saved, GetParam());
    for (std::size_t size = 0; size < data.size(); size += 7) {
        host::ModuleNode& node = corrector();
        const Bytes cut(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(size));
        try {
            load(node, cut);
        } catch (const host::io::FormatError&) {
            // Refused by the host before the node saw it.
        }
        output(node, "Colour");
        host.nodes().destroy(node);
    }
    EXPECT_TRUE(errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Forms, SavedCorrector, testing::Values(Form::Object, Form::Scene),
                         [](const testing::TestParamInfo<Form>& param) {
                             return param.param == Form::Object ? "Object" : "Scene";
                         });

TEST_F(CorrectorNode, ACopyTakesEverySettingAndKeepsItsOwnParameters) {
    host::ModuleNode& source = corrector();
    apply(source, {{ColourID, std::array<double, 3>{0.2, 0.4, 0.6}},
                   {ScalarID, 0.8},
                   {HueID, pi},
                   {GammaID, 2.0},
                   {InvertID, 1}});
    ASSERT_TRUE(host.parameters().setKey(parameterOf(source, ContrastID), 0, 1.0, 3.0));
    host::ModuleNode& target = corrector();
    EXPECT_EQ(target.copyFrom(source), nullptr);
    for (const double time : {0.0, 1.0}) {
        EXPECT_EQ(output(target, "Colour", time), output(source, "Colour", time));
        EXPECT_EQ(output(target, "Scalar", time), output(source, "Scalar", time));
    }
    EXPECT_NE(parameterOf(target, HueID), parameterOf(source, HueID));
    EXPECT_EQ(panel(target).shownText(InvertID), "on");
    // Later changes of the source stay with it; a copy onto itself changes nothing.
    apply(source, {{GammaID, 1.0}, {InvertID, 0}});
    EXPECT_EQ(panel(target).shownText(GammaID), "2");
    EXPECT_EQ(panel(target).shownText(InvertID), "on");
    const Numbers before = output(target, "Colour");
    EXPECT_EQ(target.copyFrom(target), nullptr);
    EXPECT_EQ(output(target, "Colour"), before);
}

// The corrector of the test module's node asks for a channel group of its own.
TEST_F(CorrectorNode, AskedForItsOwnGroupTheCorrectorKeepsItsParametersThere) {
    host::ChannelGroups& groups = host.channelGroups();
    const std::size_t none = host.parameters().size();
    host::ModuleNode& first = node("OwnGroupCorrector");
    const auto children = groups.children(first.channelGroup());
    ASSERT_EQ(children.size(), 1u);
    void* own = children.front();
    EXPECT_EQ(groups.name(own), "SimpleColourCorrection");
    EXPECT_EQ(host.parameters().size(), none + 5);
    EXPECT_EQ(output(first, "Brightness"), (Numbers{1}));
    // The five live in that group: they go with it.
    groups.destroy(own);
    EXPECT_EQ(host.parameters().size(), none);
    host.nodes().destroy(first);

    host::ModuleNode& second = node("OwnGroupCorrector");
    own = groups.children(second.channelGroup()).front();
    host.nodes().destroy(second);
    EXPECT_FALSE(groups.contains(own));
    EXPECT_EQ(host.parameters().size(), none);

    // A host without envelope functions makes no group: the parameters stay in the node's.
    host.globals().switchOff("Animation Envelopes");
    host::ModuleNode& third = node("OwnGroupCorrector");
    EXPECT_TRUE(groups.children(third.channelGroup()).empty());
    groups.destroy(third.channelGroup());
    EXPECT_EQ(host.parameters().size(), none);
    host.nodes().destroy(third);
    EXPECT_TRUE(errors().empty());
}

// Render threads evaluate one node at once, each its own spots, and agree.
TEST_F(CorrectorNode, SeveralThreadsEvaluateAtOnce) {
    host::ModuleNode& node = corrector();
    apply(node, {{HueID, pi}, {ContrastID, 0.5}});
    feed(node, "Colour", LW_CONNECTION_COLOUR, {0.2, 0.4, 0.6});
    const Numbers expected = output(node, "Colour");
    const std::vector<int> wrong =
        wrongFromThreads(node, *node.output("Colour"), [&](const host::EvaluationSlot& slot) {
            return slot.set && host::numbersOf(slot.value) == expected;
        });
    EXPECT_EQ(wrong, (std::vector<int>(4, 0)));
}

} // namespace
} // namespace quarn::test
