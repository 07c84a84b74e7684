// Every node of the module evaluated from four render threads at once, as a render does, each
// thread with spots of its own thread number; every result must equal that of the same spot
// evaluated alone. The thread sanitizer's build runs this program. The same table shows that
// no node allocates in evaluation, which the benchmarks' ratios rest on (counted where the
// address sanitizer's hooks are).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "host/render/render_pass.h"
#include "host/scene/scene.h"
#include "tests/support/allocations.h"
#include "tests/support/module_nodes.h"

namespace quarn::test {
namespace {

constexpr int threads = 4;
constexpr int rounds = 300;

class ThreadedNode;

struct NodeCase {
    const char* server;
    // Feeds the node's inputs (from constants or from other nodes) and sets its panel.
    std::function<void(ThreadedNode&, host::ModuleNode&)> prepare;
    friend void PrintTo(const NodeCase& c, std::ostream* out) { *out << c.server; }
};

class ThreadedNode : public ModuleNodeHost, public ::testing::WithParamInterface<NodeCase> {
public:
    void connect(host::ModuleNode& from, const std::string& output, host::ModuleNode& to,
                 const std::string& input) {
        host.nodes().connect(*from.output(output), *to.input(input));
    }
    void feedConstant(host::ModuleNode& target, const std::string& input, ConnectionType type,
                      const Numbers& numbers) {
        feed(target, input, type, numbers);
    }
    host::ModuleNode& make(const std::string& server) { return node(server); }
    void choosePanelRow(host::ModuleNode& target, unsigned int control, int row) {
        panel(target).set(control, row);
    }

protected:
    void SetUp() override {
        ModuleNodeHost::SetUp();
        host.scene().makeDefault();
        host.scene().setRenderThreads(threads);
        host::SceneItem& bulb = host.scene().addItem(LWI_LIGHT, "Bulb");
        bulb.lightKind = host::LightKind::Point;
        bulb.position = {0.0, 0.0, 4.0};
    }

    // The i-th spot of a thread: the keys a cache uses repeat, so that some requests hit.
    host::Spot spotOf(int thread, int i) const {
        host::Spot spot = litSpot();
        spot.thread = thread;
        spot.bounces = i % 3;
        spot.object = host.scene().items(LWI_OBJECT).front()->id;
        spot.polygonIndex = i % 7;
        spot.polygon = host::polygonHandle(spot.object, spot.polygonIndex);
        spot.position = {0.5 * (i % 5), static_cast<double>(thread), 0.0};
        return spot;
    }

    static Numbers result(host::ModuleNode& target, const host::NodeOutput& output,
                          const host::Spot& spot) {
        host::EvaluationSlot slot(output.type());
        LWNodalAccess access = host::makeAccess(spot);
        target.evaluate(output, &access, slot);
        return slot.set ? host::numbersOf(slot.value) : Numbers{};
    }
};

// Every node of the module, with inputs that make its results depend on the spot where it
// can. A node added to the module gets its row here.
const NodeCase nodeCases[] = {
    {"MaterialBlender",
     [](ThreadedNode& test, host::ModuleNode& node) {
         test.feedConstant(node, "Bg Material", LW_CONNECTION_MATERIAL,
                           {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 0.1, 0.2, 0.3, 0.4});
         test.feedConstant(node, "Fg Material", LW_CONNECTION_MATERIAL,
                           {0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.1, 0.9, 0.8, 0.7, 0.6});
         test.connect(test.make("QuarnTimeInfo"), "Time", node, "Diffuse Opacity");
         test.feedConstant(node, "Specular Opacity", LW_CONNECTION_SCALAR, {0.5});
         test.feedConstant(node, "Specular Mode", LW_CONNECTION_INTEGER, {3});
     }},
    {"SimpleColourCorrector",
     [](ThreadedNode& test, host::ModuleNode& node) {
         host::ModuleNode& lambert = test.make("QuarnSingleLambertNode");
         test.choosePanelRow(lambert, 0x9000, 2);
         test.connect(lambert, "Colour", node, "Colour");
         test.feedConstant(node, "Hue", LW_CONNECTION_SCALAR, {0.3});
         test.feedConstant(node, "Gamma", LW_CONNECTION_SCALAR, {1.8});
     }},
    {"QuarnChannelBlender",
     [](ThreadedNode& test, host::ModuleNode& node) {
         test.feedConstant(node, "Vector", LW_CONNECTION_VECTOR, {1.0, 2.0, 3.0});
         test.connect(test.make("QuarnExSpotInfo"), "Polygon Number", node, "Y");
     }},
    {"QuarnSingleLambertNode",
     [](ThreadedNode& test, host::ModuleNode& node) {
         test.choosePanelRow(node, 0x9000, 2);
     }},
    {"QuarnColourBooster",
     [](ThreadedNode& test, host::ModuleNode& node) {
         host::ModuleNode& lambert = test.make("QuarnSingleLambertNode");
         test.choosePanelRow(lambert, 0x9000, 2);
         test.connect(lambert, "Colour", node, "Colour");
         test.connect(test.make("QuarnTimeInfo"), "Time", node, "Colour Curve");
     }},
    {"QuarnScalarBooster",
     [](ThreadedNode& test, host::ModuleNode& node) {
         test.connect(test.make("QuarnExSpotInfo"), "Polygon Number", node, "Scalar");
         test.feedConstant(node, "Scalar Boost", LW_CONNECTION_SCALAR, {1.5});
     }},
    {"QuarnMaterialBooster",
     [](ThreadedNode& test, host::ModuleNode& node) {
         test.feedConstant(node, "Material", LW_CONNECTION_MATERIAL,
                           {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 0.1, 0.2, 0.3, 0.4});
         test.connect(test.make("QuarnTimeInfo"), "Time", node, "Diffuse Curve");
         test.feedConstant(node, "Specular Boost", LW_CONNECTION_SCALAR, {2.0});
     }},
    {"QuarnExSpotInfo",
     [](ThreadedNode&, host::ModuleNode&) {
     }},
    {"QuarnTimeInfo",
     [](ThreadedNode&, host::ModuleNode&) {
     }},
    {"QuarnCache",
     [](ThreadedNode& test, host::ModuleNode& node) {
         host::ModuleNode& lambert = test.make("QuarnSingleLambertNode");
         test.choosePanelRow(lambert, 0x9000, 2);
         test.connect(lambert, "Colour", node, "Colour");
         test.connect(test.make("QuarnExSpotInfo"), "Polygon Number", node, "Integer");
         test.connect(test.make("QuarnTimeInfo"), "Time", node, "Scalar");
         test.feedConstant(node, "Vector", LW_CONNECTION_VECTOR, {1.0, 2.0, 3.0});
         test.feedConstant(node, "Material", LW_CONNECTION_MATERIAL,
                           {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
     }},
};

TEST_P(ThreadedNode, EvaluatesFromFourThreadsAsFromOne) {
    host::ModuleNode& target = node(GetParam().server);
    GetParam().prepare(*this, target);
    host::RenderPass pass(host.scene(), host.nodes(), LWINIT_RENDER);
    pass.newTime(3);
    ASSERT_EQ(pass.threads(), threads);
    // What each request gives alone, one thread after the other.
    std::vector<std::vector<Numbers>> expected(threads);
    for (int thread = 0; thread < threads; ++thread) {
        for (int i = 0; i < rounds; ++i) {
            for (const auto& output : target.outputs()) {
                expected[static_cast<std::size_t>(thread)].push_back(
                    result(target, *output, spotOf(thread, i)));
            }
        }
    }
    std::vector<int> wrong(threads, 0);
    pass.onThreads([&](int thread) {
        const auto index = static_cast<std::size_t>(thread);
        std::size_t k = 0;
        for (int i = 0; i < rounds; ++i) {
            for (const auto& output : target.outputs()) {
                wrong[index] += result(target, *output, spotOf(thread, i)) != expected[index][k++];
            }
        }
    });
    EXPECT_EQ(wrong, std::vector<int>(threads, 0));
    EXPECT_TRUE(errors().empty());
}

TEST_P(ThreadedNode, EvaluatesEveryOutputWithoutAllocating) {
    if (!AllocationCount::supported()) {
        GTEST_SKIP() << "allocations are counted through the address sanitizer";
    }
    host::ModuleNode& target = node(GetParam().server);
    GetParam().prepare(*this, target);
    host::RenderPass pass(host.scene(), host.nodes(), LWINIT_RENDER);
    pass.newTime(3);
    // Spots whose keys repeat, so that the Cache both misses and hits.
    std::vector<LWNodalAccess> accesses;
    std::vector<host::Spot> spots;
    for (int i = 0; i < 12; ++i) {
        spots.push_back(spotOf(0, i));
    }
    for (const host::Spot& spot : spots) {
        accesses.push_back(host::makeAccess(spot));
    }
    AllocationCount count;
    ASSERT_TRUE(count.start());
    for (LWNodalAccess& access : accesses) {
        for (const auto& output : target.outputs()) {
            host::EvaluationSlot slot(output->type());
            target.evaluate(*output, &access, slot);
        }
    }
    EXPECT_EQ(count.stop(), 0);
    EXPECT_TRUE(errors().empty());
}

INSTANTIATE_TEST_SUITE_P(EveryNode, ThreadedNode, ::testing::ValuesIn(nodeCases),
                         [](const auto& p) { return std::string(p.param.server); });

TEST(ThreadedNodes, CoverEveryNodeOfEachFlavour) {
    host::Host host;
    for (const std::string& path : flavourModules()) {
        const host::LoadedModule& module = host.load(path);
        for (const host::ServerInfo& server : module.servers()) {
            if (server.hostClass != LW_NODE_HANDLER_CLASS) {
                continue;
            }
            EXPECT_TRUE(std::any_of(std::begin(nodeCases), std::end(nodeCases),
                                    [&](const NodeCase& c) { return server.name == c.server; }))
                << server.name << " of " << path << " has no row";
        }
    }
}

} // namespace
} // namespace quarn::test
