// The Cache through the built module files: which requests evaluate the network upstream and
// which are answered from the remembered value, per render thread, ray depth and output kind;
// the spots and scenes it must not cache; its option, saved settings and copies.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "host/render/render_pass.h"
#include "host/scene/scene.h"
#include "tests/support/allocations.h"
#include "tests/support/module_nodes.h"

namespace quarn::test {
namespace {

constexpr const char* cacheServer = "QuarnCache";
constexpr unsigned int passThroughControl = 0x9000;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

const Numbers cachedMaterial{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};

class Cache : public ModuleNodeHost {
protected:
    void SetUp() override {
        ModuleNodeHost::SetUp();
        cache = &node(cacheServer);
        feed(*cache, "Colour", LW_CONNECTION_COLOUR, {0.25, 0.5, 0.75});
        feed(*cache, "Scalar", LW_CONNECTION_SCALAR, {0.5});
    }

    // A spot on an object's polygon; only what the cache keys on differs between spots.
    static host::Spot spotAt(double x, int thread = 0, int depth = 0) {
        host::Spot spot;
        spot.thread = thread;
        spot.bounces = depth;
        spot.object = wideItemID(0x10);
        spot.polygonIndex = 3;
        spot.polygon = host::polygonHandle(spot.object, spot.polygonIndex);
        spot.position = {x, 2.0, 3.0};
        return spot;
    }

    // One request: the value, and how often the input of that name was evaluated for it.
    struct Answer {
        Numbers value;
        int evaluations = 0;
    };
    Answer ask(const std::string& output, const host::Spot& spot) {
        std::vector<const host::NodeInput*> trace;
        const host::EvaluationSlot slot = evaluate(*cache, output, spot, &trace);
        EXPECT_TRUE(slot.set) << output;
        Answer answer{host::numbersOf(slot.value), 0};
        for (const host::NodeInput* input : trace) {
            answer.evaluations += input->name() == output ? 1 : 0;
        }
        return answer;
    }
    // How many of the requests evaluated the input.
    int evaluations(const std::string& output, const std::vector<host::Spot>& spots) {
        int total = 0;
        for (const host::Spot& spot : spots) {
            total += ask(output, spot).evaluations;
        }
        return total;
    }

    void setPassThrough(int on) { EXPECT_EQ(panel(*cache).set(passThroughControl, on), 1); }

    host::ModuleNode* cache = nullptr;
};

TEST_F(Cache, IsANodeOfBothFlavoursWithOneInputAndOutputOfEachKind) {
    host.unloadAll();
    for (const std::string& path : flavourModules()) {
        SCOPED_TRACE(path);
        module = &host.load(path);
        host::ModuleNode& target = node(cacheServer);
        const Names names{"Material", "Scalar", "Colour", "Vector", "Integer"};
        const std::vector<ConnectionType> types{LW_CONNECTION_MATERIAL, LW_CONNECTION_SCALAR,
                                                LW_CONNECTION_COLOUR, LW_CONNECTION_VECTOR,
                                                LW_CONNECTION_INTEGER};
        ASSERT_EQ(target.inputs().size(), 5u);
        ASSERT_EQ(target.outputs().size(), 5u);
        for (std::size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ(target.inputs()[i]->name(), names[i]);
            EXPECT_EQ(target.inputs()[i]->type(), types[i]);
            EXPECT_EQ(target.outputs()[i]->name(), names[i]);
            EXPECT_EQ(target.outputs()[i]->type(), types[i]);
        }
        EXPECT_EQ(target.flags(), 1u);
        EXPECT_EQ(target.previewType(), 2);
        EXPECT_EQ(target.colour(), (std::array<int, 3>{11, 8, 51}));
        EXPECT_EQ(panel(target).shownText(passThroughControl), "off");
        host.nodes().clear();
        host.unloadAll();
    }
}

TEST_F(Cache, RefusesHostsOlderThan9Point2) {
    host.setVersion(9, 1);
    try {
        node(cacheServer);
        ADD_FAILURE() << "9.1 was accepted";
    } catch (const host::CreationRefused& refusal) {
        EXPECT_STREQ(refusal.what(),
                     "This plugin needs a newer version of LightWave 3D (9.2 as a minimum)");
    }
    host.setVersion(9, 2);
    EXPECT_NO_THROW(node(cacheServer));
}

TEST_F(Cache, TheSameSpotTwiceEvaluatesOnceAndKeepsTheFirstValue) {
    host::RenderPass pass(host.scene(), host.nodes(), LWINIT_RENDER);
    const Answer first = ask("Colour", spotAt(1.0));
    EXPECT_EQ(first.value, (Numbers{0.25, 0.5, 0.75}));
    EXPECT_EQ(first.evaluations, 1);
    // The network upstream changes; the remembered value still answers.
    feed(*cache, "Colour", LW_CONNECTION_COLOUR, {1.0, 1.0, 1.0});
    const Answer second = ask("Colour", spotAt(1.0));
    EXPECT_EQ(second.value, first.value);
    EXPECT_EQ(second.evaluations, 0);
    // Another spot sees the new value.
    EXPECT_EQ(ask("Colour", spotAt(2.0)).value, (Numbers{1, 1, 1}));
}

TEST_F(Cache, EachRayDepthAndThreadHasItsOwnSlot) {
    host.scene().setRenderThreads(2);
    host::RenderPass pass(host.scene(), host.nodes(), LWINIT_RENDER);
    EXPECT_EQ(evaluations("Scalar", {spotAt(1.0, 0, 0), spotAt(1.0, 0, 1), spotAt(1.0, 1, 0),
                                     spotAt(1.0, 1, 1)}),
              4);
    EXPECT_EQ(evaluations("Scalar", {spotAt(1.0, 0, 0), spotAt(1.0, 0, 1), spotAt(1.0, 1, 0),
                                     spotAt(1.0, 1, 1)}),
              0);
    // The deepest ray the scene follows is cached too.
    EXPECT_EQ(evaluations("Scalar", {spotAt(1.0, 1, 16), spotAt(1.0, 1, 16)}), 1);
}

// A spot that differs in one part of the key is another spot: evaluated, and it replaces the
// entry.
struct KeyCase {
    const char* name;
    std::function<void(host::Spot&)> change;
    friend void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }
};

class OtherSpot : public Cache, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(OtherSpot, EvaluatesAgainAndReplacesTheEntry) {
    host::RenderPass pass(host.scene(), host.nodes(), LWINIT_RENDER);
    const host::Spot first = spotAt(1.0);
    host::Spot other = first;
    GetParam().change(other);
    EXPECT_EQ(evaluations("Colour", {first, other, other, first}), 3);
}

INSTANTIATE_TEST_SUITE_P(Keys, OtherSpot,
                         ::testing::Values(KeyCase{"X",
                                                   [](host::Spot& s) {
                                                       s.position[0] += 1e-9;
                                                   }},
                                           KeyCase{"Y",
                                                   [](host::Spot& s) {
                                                       s.position[1] = -2.0;
                                                   }},
                                           KeyCase{"Z",
                                                   [](host::Spot& s) {
                                                       s.position[2] = 0.0;
                                                   }},
                                           KeyCase{"Object",
                                                   [](host::Spot& s) {
                                                       s.object = nullptr;
                                                   }},
                                           KeyCase{"Polygon",
                                                   [](host::Spot& s) {
                                                       s.polygon = host::polygonHandle(s.object, 4);
                                                   }}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Cache, EachOutputKindHasItsOwnEntryAndDeliversItsOwnInput) {
    feed(*cache, "Material", LW_CONNECTION_MATERIAL, cachedMaterial);
    feed(*cache, "Vector", LW_CONNECTION_VECTOR, {-1.0, 0.0, 1.0});
    feed(*cache, "Integer", LW_CONNECTION_INTEGER, {-7});
    const std::vector<std::pair<std::string, Numbers>> expected{{"Material", cachedMaterial},
                                                                {"Scalar", {0.5}},
                                                                {"Colour", {0.25, 0.5, 0.75}},
                                                                {"Vector", {-1, 0, 1}},
                                                                {"Integer", {-7}}};
    host::RenderPass pass(host.scene(), host.nodes(), LWINIT_RENDER);
    for (int round = 0; round < 2; ++round) {
        for (const auto& [output, value] : expected) {
            const Answer answer = ask(output, spotAt(1.0));
            EXPECT_EQ(answer.value, value) << output;
            EXPECT_EQ(answer.evaluations, round == 0 ? 1 : 0) << output << " round " << round;
        }
    }
}

TEST_F(Cache, PassThroughPreviewsTheModellerAndNoRenderEvaluateEveryRequest) {
    const std::vector<host::Spot> twice{spotAt(1.0), spotAt(1.0)};
    EXPECT_EQ(evaluations("Colour", twice), 2) << "outside a render";
    {
        host::RenderPass preview(host.scene(), host.nodes(), LWINIT_PREVIEW);
        EXPECT_EQ(evaluations("Colour", twice), 2) << "preview";
    }
    {
        setPassThrough(1);
        host::RenderPass pass(host.scene(), host.nodes(), LWINIT_RENDER);
        EXPECT_EQ(evaluations("Colour", twice), 2) << "pass through";
        // Switched off mid-render, the next request is cached again.
        setPassThrough(0);
        EXPECT_EQ(evaluations("Colour", twice), 1) << "pass through off";
    }
    EXPECT_EQ(evaluations("Colour", twice), 2) << "after cleanup";
    host.setProgram(host::Program::Modeller);
    node(cacheServer); // the module learns the program at its next activation
    const int sceneReads = host.globals().counts("LW Scene Info 3").acquired;
    {
        AllocationCount counter;
        const bool counting = counter.start();
        EXPECT_EQ(cache->init(LWINIT_RENDER), nullptr);
        const int allocations = counter.stop();
        if (counting) {
            EXPECT_EQ(allocations, 0) << "init in the modeller";
        }
        EXPECT_EQ(evaluations("Colour", twice), 2) << "modeller";
        cache->cleanup();
    }
    EXPECT_EQ(host.globals().counts("LW Scene Info 3").acquired, sceneReads);
}

// Mended: a fresh slot holds an all-zero key, which a spot at the origin on no object and no
// polygon matches; it must not be answered with the slot's zero value.
TEST_F(Cache, AFreshSlotAnswersNoSpotNotEvenOneAtTheOriginOnNothing) {
    host::RenderPass pass(host.scene(), host.nodes(), LWINIT_RENDER);
    const host::Spot origin;
    ASSERT_EQ(origin.object, nullptr);
    ASSERT_EQ(origin.polygon, nullptr);
    const Answer answer = ask("Colour", origin);
    EXPECT_EQ(answer.value, (Numbers{0.25, 0.5, 0.75}));
    EXPECT_EQ(answer.evaluations, 1);
    EXPECT_EQ(ask("Colour", origin).evaluations, 0);
}

// Mended: numbers below zero passed the "below the count" tests and indexed before the cache.
// Spots outside the cache's rows and columns are evaluated without it.
TEST_F(Cache, SpotsOutsideTheRowsAndColumnsAreEvaluatedWithoutTheCache) {
    host.scene().setRenderThreads(2);
    host.scene().setRecursionDepth(3);
    host::RenderPass pass(host.scene(), host.nodes(), LWINIT_RENDER);
    for (const auto& [thread, depth] : {std::pair{-1, 0},
                                        {0, -1},
                                        {std::numeric_limits<int>::min(), 0},
                                        {0, std::numeric_limits<int>::min()},
                                        {2, 0},
                                        {0, 4}}) {
        const host::Spot spot = spotAt(1.0, thread, depth);
        EXPECT_EQ(evaluations("Colour", {spot, spot}), 2) << thread << ", " << depth;
        EXPECT_EQ(ask("Colour", spot).value, (Numbers{0.25, 0.5, 0.75}));
    }
}

// Mended: threads x (recursion limit + 1) overflowed, and a huge limit asked for a huge array.
// Such a scene renders with every spot passed through; nothing reaches the host.
TEST_F(Cache, AScenePastTheCachesSizeRendersWithoutOne) {
    const int most = std::numeric_limits<int>::max();
    for (const auto& [threads, recursion] :
         {std::pair{1, most}, {most, most}, {most, 0}, {65536, 65536}}) {
        host.scene().setRenderThreads(threads);
        host.scene().setRecursionDepth(recursion);
        host::RenderPass pass(host.scene(), host.nodes(), LWINIT_RENDER);
        EXPECT_EQ(evaluations("Colour", {spotAt(1.0), spotAt(1.0)}), 2)
            << threads << " threads, limit " << recursion;
    }
    // A large scene that fits is cached.
    host.scene().setRenderThreads(64);
    host.scene().setRecursionDepth(256);
    host::RenderPass pass(host.scene(), host.nodes(), LWINIT_RENDER);
    EXPECT_EQ(evaluations("Colour", {spotAt(1.0, 63, 256), spotAt(1.0, 63, 256)}), 1);
    EXPECT_TRUE(errors().empty());
}

TEST_F(Cache, WithoutSceneInformationARenderHasNoCache) {
    host.globals().switchOff("LW Scene Info 3");
    host::RenderPass pass(host.scene(), host.nodes(), LWINIT_RENDER);
    EXPECT_EQ(evaluations("Colour", {spotAt(1.0), spotAt(1.0)}), 2);
}

// Mended: "neither less nor greater" calls a NaN equal to everything, so a spot holding one
// was answered with whatever the entry held.
TEST_F(Cache, ASpotWithANaNPositionIsNeverAnsweredFromTheCache) {
    host::RenderPass pass(host.scene(), host.nodes(), LWINIT_RENDER);
    for (std::size_t component = 0; component < 3; ++component) {
        host::Spot spot = spotAt(1.0);
        ask("Colour", spot);
        spot.position[component] = nan;
        EXPECT_EQ(evaluations("Colour", {spot, spot}), 2) << component;
    }
}

// Every render starts from nothing: nothing is remembered from the last one.
TEST_F(Cache, ANewRenderForgetsTheLastOne) {
    {
        host::RenderPass pass(host.scene(), host.nodes(), LWINIT_RENDER);
        ask("Scalar", spotAt(1.0));
    }
    feed(*cache, "Scalar", LW_CONNECTION_SCALAR, {0.125});
    host::RenderPass pass(host.scene(), host.nodes(), LWINIT_RENDER);
    EXPECT_EQ(ask("Scalar", spotAt(1.0)).value, Numbers{0.125});
}

TEST_F(Cache, PassThroughIsSavedAsOneByteAndOnlyTheByteOneTurnsItOn) {
    setPassThrough(1);
    const host::io::Bytes data = save(*cache, host::io::Form::Scene);
    EXPECT_EQ(std::string(data.begin(), data.end()), "QSCN 1\nPassThrough 1\n");
    host::ModuleNode& loaded = node(cacheServer);
    EXPECT_EQ(load(loaded, data), nullptr);
    EXPECT_EQ(panel(loaded).shownText(passThroughControl), "on");
    EXPECT_EQ(load(loaded, std::string("QSCN 1\nPassThrough 2\n")), nullptr);
    EXPECT_EQ(panel(loaded).shownText(passThroughControl), "off");
    // The object form holds the same byte.
    const host::io::Bytes object = save(*cache, host::io::Form::Object);
    ASSERT_FALSE(object.empty());
    EXPECT_EQ(object.back(), 1);
    EXPECT_EQ(load(loaded, object), nullptr);
    EXPECT_EQ(panel(loaded).shownText(passThroughControl), "on");
    // Without the block the option is off.
    host::ModuleNode& fresh = node(cacheServer);
    EXPECT_EQ(load(fresh, std::string("QSCN 1\nOther 1\n")), nullptr);
    EXPECT_EQ(panel(fresh).shownText(passThroughControl), "off");
}

TEST_F(Cache, ACopyTakesPassThroughAndNothingElse) {
    setPassThrough(1);
    host::ModuleNode& target = node(cacheServer);
    EXPECT_EQ(target.copyFrom(*cache), nullptr);
    EXPECT_EQ(panel(target).shownText(passThroughControl), "on");
    EXPECT_FALSE(target.input("Colour")->connected());
    setPassThrough(0);
    EXPECT_EQ(panel(target).shownText(passThroughControl), "on");
}

TEST_F(Cache, EvaluationAllocatesNothing) {
    if (!AllocationCount::supported()) {
        GTEST_SKIP() << "allocations are counted through the address sanitizer's hooks";
    }
    feed(*cache, "Material", LW_CONNECTION_MATERIAL, cachedMaterial);
    host::RenderPass pass(host.scene(), host.nodes(), LWINIT_RENDER);
    LWNodalAccess cached = host::makeAccess(spotAt(1.0));
    LWNodalAccess outside = host::makeAccess(spotAt(1.0, -1));
    AllocationCount counter;
    ASSERT_TRUE(counter.start());
    for (int round = 0; round < 2; ++round) {
        for (const auto& output : cache->outputs()) {
            for (LWNodalAccess* access : {&cached, &outside}) {
                host::EvaluationSlot slot(output->type());
                cache->evaluate(*output, access, slot);
            }
        }
    }
    EXPECT_EQ(counter.stop(), 0);
}

} // namespace
} // namespace quarn::test
