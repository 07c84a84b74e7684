// The Material Blender through the built module file: which inputs it evaluates, what it
// blends, its panel, its saved settings in both forms, copies and the host-version test.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/io/data_file.h"
#include "host/nodes/blend.h"
#include "host/panels/xpanel_driver.h"
#include "tests/support/allocations.h"
#include "tests/support/module_nodes.h"
#include "tests/support/node_host.h"
#include "tests/support/stored_host.h"

namespace quarn::test {
namespace {

constexpr const char* blenderServer = "MaterialBlender";
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

const Numbers background{0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 0.15, 0.25, 0.35, 0.2};
const Numbers foreground{0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.1, 0.05, 0.95, 0.45, 0.8};

constexpr const char* channels[] = {"Diffuse", "Specular", "Reflection", "Refraction",
                                    "Transparency"};

unsigned int opacityControl(int k) {
    return 0x9000u + 2u * static_cast<unsigned int>(k);
}
unsigned int modeControl(int k) {
    return opacityControl(k) + 1u;
}

// The numbers of channel k of a material (three, or one for transparency).
Numbers channelOf(const Numbers& material, int k) {
    const auto first = material.begin() + 3 * k;
    return k < 4 ? Numbers(first, first + 3) : Numbers{material[12]};
}

// The host's blend of one channel, a scalar channel riding in the first component.
Numbers hostBlend(const Numbers& back, const Numbers& fore, double opacity, int mode) {
    double b[3] = {back[0], back.size() > 1 ? back[1] : 0.0, back.size() > 1 ? back[2] : 0.0};
    double f[3] = {fore[0], fore.size() > 1 ? fore[1] : 0.0, fore.size() > 1 ? fore[2] : 0.0};
    double r[3] = {0.0, 0.0, 0.0};
    host::blend(r, b, f, 1.0 - opacity, mode);
    return back.size() > 1 ? Numbers{r[0], r[1], r[2]} : Numbers{r[0]};
}

// Equal, NaN matching NaN.
void expectSame(const Numbers& actual, const Numbers& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        if (std::isnan(expected[i])) {
            EXPECT_TRUE(std::isnan(actual[i])) << "component " << i;
        } else {
            EXPECT_EQ(actual[i], expected[i]) << "component " << i;
        }
    }
}

class MaterialBlender : public ModuleNodeHost {
protected:
    host::ModuleNode& blender() { return node(blenderServer); }

    void setOpacity(host::ModuleNode& target, int k, double opacity) {
        panel(target).set(opacityControl(k), opacity);
    }
    void setMode(host::ModuleNode& target, int k, int mode) {
        panel(target).set(modeControl(k), mode);
    }

    // New time, then one output for a spot; names collects the inputs evaluated.
    Numbers run(host::ModuleNode& target, const std::string& output, Names* names = nullptr) {
        EXPECT_EQ(target.newTime(0, 0.0), nullptr);
        std::vector<const host::NodeInput*> trace;
        const host::EvaluationSlot slot = evaluate(target, output, {}, &trace);
        EXPECT_TRUE(slot.set) << output;
        if (names != nullptr) {
            names->clear();
            for (const host::NodeInput* input : trace) {
                names->push_back(input->name());
            }
        }
        return host::numbersOf(slot.value);
    }

    void feedMaterials(host::ModuleNode& target, const Numbers& back = background,
                       const Numbers& fore = foreground) {
        feed(target, "Bg Material", LW_CONNECTION_MATERIAL, back);
        feed(target, "Fg Material", LW_CONNECTION_MATERIAL, fore);
    }
};

template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& param) {
    return param.param.name;
}

bool contains(const Names& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST_F(MaterialBlender, IsANodeOfBothFlavoursWithItsInputsOutputsAndColour) {
    host.unloadAll();
    for (const std::string& path : flavourModules()) {
        SCOPED_TRACE(path);
        module = &host.load(path);
        host::ModuleNode& mixer = blender();
        Names inputs;
        for (const auto& input : mixer.inputs()) {
            inputs.push_back(input->name());
        }
        EXPECT_EQ(inputs, (Names{"Bg Material",        "Bg Diffuse",         "Bg Specular",
                                 "Bg Reflection",      "Bg Refraction",      "Bg Transparency",
                                 "Fg Material",        "Fg Diffuse",         "Fg Specular",
                                 "Fg Reflection",      "Fg Refraction",      "Fg Transparency",
                                 "Diffuse Opacity",    "Diffuse Mode",       "Specular Opacity",
                                 "Specular Mode",      "Reflection Opacity", "Reflection Mode",
                                 "Refraction Opacity", "Refraction Mode",    "Transparency Opacity",
                                 "Transparency Mode"}));
        Names outputs;
        for (const auto& output : mixer.outputs()) {
            outputs.push_back(output->name());
        }
        EXPECT_EQ(outputs, (Names{"Material", "Diffuse", "Specular", "Reflection", "Refraction",
                                  "Transparency"}));
        EXPECT_EQ(mixer.colour(), (std::array<int, 3>{11, 8, 51}));
        EXPECT_EQ(mixer.flags(), 1u);
        // Five opacity parameters in the node's channel group, named without a space.
        std::vector<std::string> parameters;
        for (int k = 0; k < 5; ++k) {
            const auto shown = panel(mixer).shown(opacityControl(k));
            const auto* ref = std::get_if<host::ParameterRef>(&shown);
            ASSERT_NE(ref, nullptr);
            const auto info = host.parameters().info(ref->id);
            ASSERT_TRUE(info.has_value());
            EXPECT_EQ(info->channelName, std::string(channels[k]) + "Opacity");
            EXPECT_EQ(info->pluginName, blenderServer);
            EXPECT_EQ(info->type, LW_VPARM_PERCENT);
            EXPECT_EQ(info->group, mixer.channelGroup());
        }
        host.nodes().clear();
        host.unloadAll();
    }
}

TEST_F(MaterialBlender, RefusesHostsOlderThan9Point2AndHoldsNothingAfterwards) {
    for (const auto& [major, minor] : {std::pair{9u, 1u}, {8u, 9u}, {9u, 0u}}) {
        host.setVersion(major, minor);
        try {
            blender();
            ADD_FAILURE() << major << "." << minor << " was accepted";
        } catch (const host::CreationRefused& refusal) {
            EXPECT_STREQ(refusal.what(),
                         "This plugin needs a newer version of LightWave 3D (9.2 as a minimum)");
        }
    }
    EXPECT_EQ(host.parameters().size(), 0u);
    EXPECT_EQ(heldNodeGlobals(), Names{});
    for (const auto& [major, minor] : {std::pair{9u, 2u}, {9u, 5u}, {10u, 0u}}) {
        host.setVersion(major, minor);
        EXPECT_NO_THROW(blender()) << major << "." << minor;
    }
}

TEST_F(MaterialBlender, AFreshNodeShowsTheBackgroundAndNeverAsksForTheForeground) {
    host::ModuleNode& mixer = blender();
    feedMaterials(mixer);
    Names names;
    EXPECT_EQ(run(mixer, "Material", &names), background);
    EXPECT_EQ(names,
              (Names{"Diffuse Opacity", "Specular Opacity", "Reflection Opacity",
                     "Refraction Opacity", "Transparency Opacity", "Bg Material", "Bg Diffuse",
                     "Bg Specular", "Bg Reflection", "Bg Refraction", "Bg Transparency"}));
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(run(mixer, channels[k], &names), channelOf(background, k));
        EXPECT_FALSE(contains(names, "Fg Material")) << channels[k];
        EXPECT_FALSE(contains(names, std::string(channels[k]) + " Mode")) << channels[k];
    }
}

TEST_F(MaterialBlender, FullDiffuseOpacityBlendsOnlyTheDiffuseChannel) {
    host::ModuleNode& mixer = blender();
    feedMaterials(mixer);
    setOpacity(mixer, 0, 1.0);
    Numbers expected = background;
    const Numbers diffuse = hostBlend(channelOf(background, 0), channelOf(foreground, 0), 1.0, 0);
    std::copy(diffuse.begin(), diffuse.end(), expected.begin());
    EXPECT_EQ(run(mixer, "Material"), expected);
    EXPECT_EQ(run(mixer, "Diffuse"), diffuse);
}

TEST_F(MaterialBlender, ASingleChannelOutputEvaluatesOnlyWhatItsChannelNeeds) {
    host::ModuleNode& mixer = blender();
    feedMaterials(mixer);
    setOpacity(mixer, 1, 0.5);
    setMode(mixer, 1, 3);
    Names names;
    EXPECT_EQ(run(mixer, "Specular", &names),
              hostBlend(channelOf(background, 1), channelOf(foreground, 1), 0.5, 3));
    EXPECT_EQ(names, (Names{"Specular Opacity", "Bg Material", "Fg Material", "Bg Specular",
                            "Fg Specular", "Specular Mode"}));
}

TEST_F(MaterialBlender, AConnectedChannelInputReplacesItsMaterialChannel) {
    host::ModuleNode& mixer = blender();
    feedMaterials(mixer);
    feed(mixer, "Bg Diffuse", LW_CONNECTION_COLOUR, {0.5, 0.25, 0.125});
    feed(mixer, "Fg Transparency", LW_CONNECTION_SCALAR, {0.6});
    setOpacity(mixer, 4, 0.5);
    const Numbers material = run(mixer, "Material");
    EXPECT_EQ(channelOf(material, 0), (Numbers{0.5, 0.25, 0.125}));
    EXPECT_EQ(channelOf(material, 4), hostBlend({0.2}, {0.6}, 0.5, 0));
}

// Where every channel of a side comes from its own input, or no channel shows the side, its
// material input is never evaluated.
TEST_F(MaterialBlender, SkipsAMaterialWhoseChannelsAllComeFromElsewhere) {
    host::ModuleNode& mixer = blender();
    feedMaterials(mixer);
    for (int k = 0; k < 5; ++k) {
        setOpacity(mixer, k, 0.5);
        feed(mixer, std::string("Fg ") + channels[k],
             k < 4 ? LW_CONNECTION_COLOUR : LW_CONNECTION_SCALAR, {1.0, 1.0, 1.0});
    }
    Names names;
    run(mixer, "Material", &names);
    EXPECT_TRUE(contains(names, "Bg Material"));
    EXPECT_FALSE(contains(names, "Fg Material"));
    for (int k = 0; k < 5; ++k) {
        feed(mixer, std::string("Bg ") + channels[k],
             k < 4 ? LW_CONNECTION_COLOUR : LW_CONNECTION_SCALAR, {0.0, 0.0, 0.0});
    }
    run(mixer, "Material", &names);
    EXPECT_FALSE(contains(names, "Bg Material"));
}

// The "Material" output reads "Fg Material" unless every channel has its own foreground input
// or no channel blends; a negative opacity blends too, and a host whose blend extrapolates
// weighs the foreground in, so its channel must not be left with zeros.
struct ForegroundCase {
    const char* name;
    std::array<double, 5> opacity;
    std::array<bool, 5> ownInput;
    bool read;
    friend void PrintTo(const ForegroundCase& c, std::ostream* out) { *out << c.name; }
};

class ForegroundMaterial : public MaterialBlender,
                           public ::testing::WithParamInterface<ForegroundCase> {};

TEST_P(ForegroundMaterial, IsReadWhenAChannelBlendsAndNotAllHaveTheirOwnInput) {
    const ForegroundCase& c = GetParam();
    host::ModuleNode& mixer = blender();
    feedMaterials(mixer);
    Numbers expected = background;
    for (int k = 0; k < 5; ++k) {
        const std::size_t at = static_cast<std::size_t>(k);
        setOpacity(mixer, k, c.opacity[at]);
        Numbers fore = channelOf(foreground, k);
        if (c.ownInput[at]) {
            fore.assign(fore.size(), 0.5);
            feed(mixer, std::string("Fg ") + channels[k],
                 k < 4 ? LW_CONNECTION_COLOUR : LW_CONNECTION_SCALAR, fore);
        }
        const Numbers blended = c.opacity[at] == 0.0
                                    ? channelOf(background, k)
                                    : hostBlend(channelOf(background, k), fore, c.opacity[at], 0);
        std::copy(blended.begin(), blended.end(), expected.begin() + 3 * k);
    }
    Names names;
    EXPECT_EQ(run(mixer, "Material", &names), expected);
    EXPECT_EQ(contains(names, "Fg Material"), c.read);
}

constexpr std::array<bool, 5> noOwnInputs{};
INSTANTIATE_TEST_SUITE_P(
    Opacities, ForegroundMaterial,
    ::testing::Values(ForegroundCase{"NegativeBesideAPositiveWithItsOwnInput",
                                     {-0.5, 0.5, 0, 0, 0},
                                     {false, true, false, false, false},
                                     true},
                      ForegroundCase{"PositiveWithItsOwnInputBesideZeros",
                                     {0, 0.5, 0, 0, 0},
                                     {false, true, false, false, false},
                                     true},
                      ForegroundCase{"OnlyANegative", {0, 0, -0.25, 0, 0}, noOwnInputs, true},
                      ForegroundCase{"AllZero", {0, 0, 0, 0, 0}, noOwnInputs, false},
                      ForegroundCase{"EveryChannelHasItsOwnInput",
                                     {0.5, -0.5, 1, 0.25, 0.75},
                                     {true, true, true, true, true},
                                     false}),
    caseName<ForegroundCase>);

TEST_F(MaterialBlender, AChannelOutputWithANegativeOpacityReadsTheForegroundMaterial) {
    host::ModuleNode& mixer = blender();
    feedMaterials(mixer);
    setOpacity(mixer, 3, -0.5);
    Names names;
    EXPECT_EQ(run(mixer, "Refraction", &names),
              hostBlend(channelOf(background, 3), channelOf(foreground, 3), -0.5, 0));
    EXPECT_TRUE(contains(names, "Fg Material"));
}

TEST_F(MaterialBlender, ZeroOpacityEvaluatesNeitherForegroundNorMode) {
    host::ModuleNode& mixer = blender();
    feedMaterials(mixer);
    feed(mixer, "Diffuse Mode", LW_CONNECTION_INTEGER, {20});
    Names names;
    EXPECT_EQ(run(mixer, "Diffuse", &names), channelOf(background, 0));
    EXPECT_EQ(names, (Names{"Diffuse Opacity", "Bg Material", "Bg Diffuse"}));
    run(mixer, "Material", &names);
    EXPECT_FALSE(contains(names, "Diffuse Mode"));
    EXPECT_FALSE(contains(names, "Fg Material"));
}

// The background is hidden only where "Normal" meets exactly full opacity: the host's blend
// then hands the foreground through untouched, whatever the background holds, so skipping
// the background material changes no result.
struct HiddenCase {
    const char* name;
    double opacity;
    int mode;
    bool backgroundEvaluated;
    friend void PrintTo(const HiddenCase& c, std::ostream* out) { *out << c.name; }
};

class HiddenBackground : public MaterialBlender,
                         public ::testing::WithParamInterface<HiddenCase> {};

TEST_P(HiddenBackground, SkipsTheBackgroundOnlyWhenNoBlendUsesIt) {
    const HiddenCase& c = GetParam();
    // A background of NaN and infinities shows any use of it in the result.
    const Numbers wild{nan, inf, -inf, nan, inf, -inf, nan, inf, -inf, nan, inf, -inf, nan};
    host::ModuleNode& mixer = blender();
    feedMaterials(mixer, wild, foreground);
    for (int k = 0; k < 5; ++k) {
        setOpacity(mixer, k, c.opacity);
        setMode(mixer, k, c.mode);
    }
    Names names;
    const Numbers material = run(mixer, "Material", &names);
    EXPECT_EQ(contains(names, "Bg Material"), c.backgroundEvaluated);
    for (int k = 0; k < 5; ++k) {
        const Numbers expected =
            hostBlend(channelOf(wild, k), channelOf(foreground, k), c.opacity, c.mode);
        expectSame(channelOf(material, k), expected);
        Names single;
        expectSame(run(mixer, channels[k], &single), expected);
        EXPECT_EQ(contains(single, "Bg Material"), c.backgroundEvaluated) << channels[k];
    }
}

INSTANTIATE_TEST_SUITE_P(Opacities, HiddenBackground,
                         ::testing::Values(HiddenCase{"NormalAtFullOpacity", 1.0, 0, false},
                                           HiddenCase{"NormalJustBelowFull", 0.9999, 0, true},
                                           HiddenCase{"NormalAboveFull", 1.5, 0, true},
                                           HiddenCase{"MultiplyAtFullOpacity", 1.0, 3, true},
                                           HiddenCase{"RedAtFullOpacity", 1.0, 11, true}),
                         caseName<HiddenCase>);

TEST_F(MaterialBlender, OneChannelThatShowsTheBackgroundNeedsTheBackgroundMaterial) {
    host::ModuleNode& mixer = blender();
    feedMaterials(mixer);
    for (int k = 0; k < 4; ++k) {
        setOpacity(mixer, k, 1.0);
    }
    Names names;
    const Numbers material = run(mixer, "Material", &names);
    EXPECT_TRUE(contains(names, "Bg Material"));
    EXPECT_EQ(channelOf(material, 4), channelOf(background, 4));
}

// Modes outside the list blend as the nearest mode; the stored mode stays as given.
struct ModeCase {
    const char* name;
    int mode;
    int blendsAs;
    bool fromInput;
    friend void PrintTo(const ModeCase& c, std::ostream* out) { *out << c.name; }
};

class ModeClamping : public MaterialBlender, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModeClamping, BlendsWithTheNearestMode) {
    const ModeCase& c = GetParam();
    host::ModuleNode& mixer = blender();
    feedMaterials(mixer);
    setOpacity(mixer, 0, 0.75);
    if (c.fromInput) {
        feed(mixer, "Diffuse Mode", LW_CONNECTION_INTEGER, {static_cast<double>(c.mode)});
    } else {
        setMode(mixer, 0, c.mode);
        EXPECT_EQ(panel(mixer).shown(modeControl(0)), host::ControlValue(c.mode));
    }
    EXPECT_EQ(run(mixer, "Diffuse"),
              hostBlend(channelOf(background, 0), channelOf(foreground, 0), 0.75, c.blendsAs));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ModeClamping,
    ::testing::Values(ModeCase{"InputAboveTheList", 20, 13, true},
                      ModeCase{"InputBelowTheList", -1, 0, true},
                      ModeCase{"InputLargest", std::numeric_limits<int>::max(), 13, true},
                      ModeCase{"InputSmallest", std::numeric_limits<int>::min(), 0, true},
                      ModeCase{"PanelAboveTheList", 99, 13, false},
                      ModeCase{"PanelColourDodge", 9, 9, false}),
    caseName<ModeCase>);

// Transparency is one value: the host blends it as the first component of a colour.
struct ScalarCase {
    const char* name;
    double opacity;
    int mode;
    double expected;
    friend void PrintTo(const ScalarCase& c, std::ostream* out) { *out << c.name; }
};

class ScalarBlend : public MaterialBlender, public ::testing::WithParamInterface<ScalarCase> {};

TEST_P(ScalarBlend, TransparencyIsTheFirstComponentOfTheHostsBlend) {
    const ScalarCase& c = GetParam();
    host::ModuleNode& mixer = blender();
    feed(mixer, "Bg Transparency", LW_CONNECTION_SCALAR, {0.2});
    feed(mixer, "Fg Transparency", LW_CONNECTION_SCALAR, {0.8});
    setOpacity(mixer, 4, c.opacity);
    setMode(mixer, 4, c.mode);
    EXPECT_DOUBLE_EQ(run(mixer, "Transparency").front(), c.expected);
    EXPECT_DOUBLE_EQ(channelOf(run(mixer, "Material"), 4).front(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Modes, ScalarBlend,
                         ::testing::Values(ScalarCase{"NormalFull", 1.0, 0, 0.8},
                                           ScalarCase{"NormalHalf", 0.5, 0, 0.5},
                                           ScalarCase{"Multiply", 1.0, 3, 0.16},
                                           ScalarCase{"Red", 1.0, 11, 0.8},
                                           ScalarCase{"GreenKeepsTheBackground", 1.0, 12, 0.2},
                                           ScalarCase{"Subtractive", 1.0, 2, 0.2 - 0.8}),
                         caseName<ScalarCase>);

// Values that are not finite reach the host's blend as they are, and nothing hangs.
TEST_F(MaterialBlender, NotFiniteOpacitiesAndColoursGiveDefinedResults) {
    host::ModuleNode& mixer = blender();
    feedMaterials(mixer);
    feed(mixer, "Diffuse Opacity", LW_CONNECTION_SCALAR, {nan});
    feed(mixer, "Specular Opacity", LW_CONNECTION_SCALAR, {inf});
    feed(mixer, "Reflection Opacity", LW_CONNECTION_SCALAR, {-inf});
    feed(mixer, "Fg Refraction", LW_CONNECTION_COLOUR, {nan, inf, -inf});
    feed(mixer, "Refraction Opacity", LW_CONNECTION_SCALAR, {0.5});
    feed(mixer, "Transparency Opacity", LW_CONNECTION_SCALAR, {1e300});
    const Numbers material = run(mixer, "Material");
    expectSame(channelOf(material, 0), channelOf(background, 0)); // alpha NaN: the background
    expectSame(channelOf(material, 1), channelOf(foreground, 1)); // alpha -inf: the foreground
    expectSame(channelOf(material, 2), channelOf(background, 2)); // alpha +inf: the background
    expectSame(channelOf(material, 3),
               hostBlend(channelOf(background, 3), {nan, inf, -inf}, 0.5, 0));
    expectSame(channelOf(material, 4), channelOf(foreground, 4));
}

TEST_F(MaterialBlender, EvaluatesTheSameFromSeveralThreads) {
    host::ModuleNode& mixer = blender();
    feedMaterials(mixer);
    for (int k = 0; k < 5; ++k) {
        setOpacity(mixer, k, 0.25 * k);
        setMode(mixer, k, 3 * k);
    }
    const Numbers expected = run(mixer, "Material");
    std::vector<std::thread> threads;
    std::vector<int> mismatches(4, 0);
    for (std::size_t t = 0; t < mismatches.size(); ++t) {
        threads.emplace_back([&, t] {
            host::Spot spot;
            spot.thread = static_cast<int>(t);
            for (int i = 0; i < 500; ++i) {
                host::EvaluationSlot slot(LW_CONNECTION_MATERIAL);
                LWNodalAccess access = host::makeAccess(spot);
                mixer.evaluate(*mixer.output("Material"), &access, slot);
                mismatches[t] += host::numbersOf(slot.value) != expected ? 1 : 0;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(mismatches, (std::vector<int>{0, 0, 0, 0}));
}

// Render threads evaluate millions of times: no output may allocate.
TEST_F(MaterialBlender, EvaluationAllocatesNothing) {
    if (!AllocationCount::supported()) {
        GTEST_SKIP() << "allocations are counted through the address sanitizer's hooks";
    }
    host::ModuleNode& mixer = blender();
    feedMaterials(mixer);
    feed(mixer, "Bg Specular", LW_CONNECTION_COLOUR, {0.5, 0.5, 0.5});
    feed(mixer, "Fg Transparency", LW_CONNECTION_SCALAR, {0.5});
    feed(mixer, "Reflection Mode", LW_CONNECTION_INTEGER, {4});
    for (int k = 0; k < 5; ++k) {
        setOpacity(mixer, k, 0.25 * k);
    }
    ASSERT_EQ(mixer.newTime(0, 0.0), nullptr);
    LWNodalAccess access = host::makeAccess({});
    std::vector<host::EvaluationSlot> slots;
    for (const auto& output : mixer.outputs()) {
        slots.emplace_back(output->type());
    }
    AllocationCount count;
    ASSERT_TRUE(count.start());
    for (std::size_t i = 0; i < slots.size(); ++i) {
        mixer.evaluate(*mixer.outputs()[i], &access, slots[i]);
    }
    EXPECT_EQ(count.stop(), 0);
    for (const host::EvaluationSlot& slot : slots) {
        EXPECT_TRUE(slot.set);
    }
}

TEST_F(MaterialBlender, PanelShowsFiveModePopUpsAndOpacityEnvelopes) {
    host::ModuleNode& mixer = blender();
    host::XPanelDriver driver = panel(mixer);
    Names labels;
    for (const auto& control : driver.panel().controls) {
        labels.push_back(control.label);
    }
    EXPECT_EQ(labels, (Names{"", "https://www.quarntools.example/", "Diffuse Mode",
                             "Diffuse Opacity", "Specular Mode", "Specular Opacity",
                             "Reflection Mode", "Reflection Opacity", "Refraction Mode",
                             "Refraction Opacity", "Transparency Mode", "Transparency Opacity"}));
    EXPECT_EQ(
        driver.entries(modeControl(2)),
        (Names{"Normal", "Additive", "Subtractive", "Multiply", "Screen", "Darken", "Lighten",
               "Difference", "Negative", "Colour Dodge", "Colour Burn", "Red", "Green", "Blue"}));
    EXPECT_EQ(driver.shownText(modeControl(4)), "Normal");
    EXPECT_EQ(driver.shownText(opacityControl(4)), "0 %");
    EXPECT_EQ(driver.set(modeControl(4), 10), 1);
    EXPECT_EQ(driver.shownText(modeControl(4)), "Colour Burn");
    // The host edits the opacity parameter; the node's set function takes nothing from it.
    EXPECT_EQ(driver.set(opacityControl(4), 0.5), 1);
    EXPECT_EQ(driver.shownText(opacityControl(4)), "50 %");
}

TEST_F(MaterialBlender, AControlShowsNoValueWhileItsInputIsConnected) {
    host::ModuleNode& mixer = blender();
    host::XPanelDriver driver = panel(mixer);
    const host::ControlValue parameter = driver.shown(opacityControl(0));
    ASSERT_TRUE(std::holds_alternative<host::ParameterRef>(parameter));
    feed(mixer, "Diffuse Opacity", LW_CONNECTION_SCALAR, {0.5});
    feed(mixer, "Diffuse Mode", LW_CONNECTION_INTEGER, {3});
    EXPECT_TRUE(std::holds_alternative<std::monostate>(driver.shown(opacityControl(0))));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(driver.shown(modeControl(0))));
    host.nodes().disconnect(*mixer.input("Diffuse Opacity"));
    host.nodes().disconnect(*mixer.input("Diffuse Mode"));
    EXPECT_EQ(driver.shown(opacityControl(0)), parameter);
    EXPECT_EQ(driver.shown(modeControl(0)), host::ControlValue(0));
}

// Modes and opacity envelopes unlike the defaults in every channel.
class SavedBlender : public MaterialBlender, public ::testing::WithParamInterface<host::io::Form> {
protected:
    void giveSample(host::ModuleNode& target) {
        const int modes[] = {3, 13, 99, -1, 9};
        for (int k = 0; k < 5; ++k) {
            setMode(target, k, modes[k]);
            setOpacity(target, k, 0.1 * (k + 1));
            host.parameters().setKey(parameterOf(target, k), 0, 1.0, 1.0 - 0.1 * k);
        }
    }
    void* parameterOf(host::ModuleNode& target, int k) {
        const auto shown = panel(target).shown(opacityControl(k));
        return std::get<host::ParameterRef>(shown).id;
    }
    // What a user sees of the settings: modes, and opacities at two times.
    std::vector<double> settings(host::ModuleNode& target) {
        std::vector<double> values;
        for (int k = 0; k < 5; ++k) {
            values.push_back(std::get<int>(panel(target).shown(modeControl(k))));
            for (double time : {0.0, 0.5, 1.0}) {
                values.push_back(host.parameters().getValue(parameterOf(target, k), time, nullptr));
            }
        }
        return values;
    }
};

TEST_P(SavedBlender, ReloadsWithTheSameModesAndOpacityEnvelopes) {
    host::ModuleNode& original = blender();
    giveSample(original);
    const host::io::Bytes data = save(original, GetParam());
    host::ModuleNode& copy = blender();
    EXPECT_EQ(load(copy, data), nullptr);
    EXPECT_EQ(settings(copy), settings(original));
    EXPECT_EQ(save(copy, GetParam()), data);
    EXPECT_TRUE(errors().empty());
}

TEST_P(SavedBlender, CutFilesLoseNothingBeyondTheCut) {
    host::ModuleNode& original = blender();
    giveSample(original);
    const host::io::Bytes data = save(original, GetParam());
    host::ModuleNode& target = blender();
    const std::vector<double> fresh = settings(target);
    // Every prefix either is no file of the form or loads what it holds; nothing crashes.
    for (std::size_t size = 0; size < data.size(); size += 7) {
        const host::io::Bytes cut(data.begin(), data.begin() + static_cast<long>(size));
        try {
            load(target, cut);
        } catch (const std::exception&) {
        }
    }
    EXPECT_EQ(load(target, data), nullptr);
    EXPECT_EQ(settings(target), settings(original));
    EXPECT_NE(settings(original), fresh);
}

INSTANTIATE_TEST_SUITE_P(Forms, SavedBlender,
                         ::testing::Values(host::io::Form::Object, host::io::Form::Scene),
                         formLabel);

TEST_F(SavedBlender, TheSceneFormKeepsTheRefractionToken) {
    host::ModuleNode& mixer = blender();
    giveSample(mixer);
    const host::io::Bytes data = save(mixer, host::io::Form::Scene);
    const std::string text(data.begin(), data.end());
    for (const char* token :
         {"Diffuse", "Specular", "Reflection", "Refrection", "Transparency", "Mode", "Opacity"}) {
        EXPECT_NE(text.find(token), std::string::npos) << token;
    }
    EXPECT_EQ(text.find("Refraction"), std::string::npos);
}

// A stored scene of five channels reads back as written, and saves again byte for byte.
TEST_F(SavedBlender, TheStoredSceneLoadsAndSavesUnchanged) {
    const host::io::Bytes stored = host::io::readFile(dataFile("nodes/material_blender.qscn"));
    host::ModuleNode& mixer = blender();
    EXPECT_EQ(load(mixer, stored), nullptr);
    EXPECT_EQ(settings(mixer),
              (std::vector<double>{3,     0.25, 0.625, 1, 13,    0.5,  0.625, 0.75,  99,     0.75,
                                   0.625, 0.5,  -1,    1, 0.625, 0.25, 9,     0.125, 0.0625, 0}));
    EXPECT_EQ(save(mixer, host::io::Form::Scene), stored);
}

TEST_F(SavedBlender, ChannelsLoadInAnyOrderAndMissingOnesKeepTheirSettings) {
    host::ModuleNode& target = blender();
    giveSample(target);
    const std::vector<double> before = settings(target);
    const std::string text = "QSCN 1\n"
                             "{ Unknown\n  Mode 1\n}\n"
                             "{ Transparency\n  Extra 4\n  Mode 12\n}\n"
                             "{ Refrection\n  Mode -5\n}\n";
    EXPECT_EQ(load(target, host::io::Bytes(text.begin(), text.end())), nullptr);
    std::vector<double> expected = before;
    expected[3 * 4] = -5; // refraction: mode at 4 values per channel
    expected[4 * 4] = 12;
    EXPECT_EQ(settings(target), expected);
}

TEST_F(SavedBlender, ACopyTakesModesAndEnvelopesButKeepsItsOwnConnectors) {
    host::ModuleNode& source = blender();
    giveSample(source);
    feed(source, "Diffuse Opacity", LW_CONNECTION_SCALAR, {0.5});
    host::ModuleNode& target = blender();
    EXPECT_EQ(target.copyFrom(source), nullptr);
    host.nodes().disconnect(*source.input("Diffuse Opacity"));
    EXPECT_EQ(settings(target), settings(source));
    EXPECT_FALSE(target.input("Diffuse Opacity")->connected());
    EXPECT_NE(parameterOf(target, 0), parameterOf(source, 0));
    // The copy is its own: changing the source leaves it alone.
    const std::vector<double> copied = settings(target);
    setMode(source, 1, 4);
    host.parameters().setKey(parameterOf(source, 1), 0, 0.0, 0.9);
    EXPECT_EQ(settings(target), copied);
}

} // namespace
} // namespace quarn::test
