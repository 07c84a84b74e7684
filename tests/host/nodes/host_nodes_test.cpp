// The host's own surface nodes: textures at known spots, inputs that replace the spot, values
// that are not numbers, and the destination's defaults.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "host/nodes/host_nodes.h"
#include "host/nodes/sample.h"
#include "host/parameters/channel_groups.h"

namespace quarn::test {
namespace {

using Colour = std::array<double, 3>;

class HostNodes : public ::testing::Test {
protected:
    host::ChannelGroups groups;
    host::NodeGraph graph{groups};

    static LWNodalAccess at(double x, double y, double z) {
        host::Spot spot;
        spot.position = {x, y, z};
        return host::makeAccess(spot);
    }
    static host::ConnectorValue evaluate(host::Node& node, const char* output,
                                         LWNodalAccess access) {
        const host::NodeOutput& out = *node.output(output);
        host::EvaluationSlot slot(out.type());
        node.evaluate(out, &access, slot);
        EXPECT_TRUE(slot.set);
        return slot.value;
    }
};

TEST_F(HostNodes, GradientRunsFromStartToEndAndHoldsAtTheEnds) {
    host::GradientNode::Settings settings;
    settings.axis = 1;
    settings.start = 0.0;
    settings.end = 2.0;
    settings.colourA = {1.0, 0.0, 0.0};
    settings.colourB = {0.0, 0.0, 1.0};
    auto& gradient = graph.createHostNode<host::GradientNode>("Gradient", settings);
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double y;
        double value;
    };
    for (const Case& c : {Case{-1.0, 0.0}, Case{0.5, 0.25}, Case{2.0, 1.0}, Case{7.0, 1.0},
                          Case{notANumber, 0.0}}) {
        SCOPED_TRACE(c.y);
        EXPECT_DOUBLE_EQ(evaluate(gradient, "Value", at(9.0, c.y, 9.0)).numbers[0], c.value);
        const auto colour = evaluate(gradient, "Colour", at(0.0, c.y, 0.0)).numbers;
        EXPECT_DOUBLE_EQ(colour[0], 1.0 - c.value);
        EXPECT_DOUBLE_EQ(colour[2], c.value);
    }
    // A connected input replaces the position.
    host::ConnectorValue half(LW_CONNECTION_SCALAR);
    half.numbers[0] = 1.0;
    graph.connect(graph.createConstant(half).valueOutput(), *gradient.input("Input"));
    EXPECT_DOUBLE_EQ(evaluate(gradient, "Value", at(0.0, -5.0, 0.0)).numbers[0], 0.5);
}

TEST_F(HostNodes, GradientWithoutSpanIsAStep) {
    host::GradientNode::Settings settings;
    settings.start = 1.0;
    settings.end = 1.0;
    auto& gradient = graph.createHostNode<host::GradientNode>("Gradient", settings);
    EXPECT_EQ(evaluate(gradient, "Value", at(0.0, 0.5, 0.0)).numbers[0], 0.0);
    EXPECT_EQ(evaluate(gradient, "Value", at(0.0, 1.0, 0.0)).numbers[0], 1.0);
}

TEST_F(HostNodes, NoiseStaysWithinItsRangeAndRepeatsItself) {
    host::NoiseNode::Settings settings;
    settings.octaves = 6;
    auto& noise = graph.createHostNode<host::NoiseNode>("Noise", settings);
    double lowest = 1.0;
    double highest = 0.0;
    for (int i = 0; i < 500; ++i) {
        const double value =
            evaluate(noise, "Value", at(i * 0.137, i * -0.071, i * 0.29)).numbers[0];
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
        EXPECT_EQ(value, evaluate(noise, "Value", at(i * 0.137, i * -0.071, i * 0.29)).numbers[0]);
    }
    EXPECT_GE(lowest, 0.0);
    EXPECT_LE(highest, 1.0);
    EXPECT_LT(lowest, highest) << "the noise varies";
    // Positions the lattice cannot hold give the middle, never a fault.
    const double inf = std::numeric_limits<double>::infinity();
    for (double far : {1e300, inf, -inf, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_EQ(evaluate(noise, "Value", at(far, 0.0, 0.0)).numbers[0], 0.5) << far;
    }
}

TEST_F(HostNodes, SurfaceKeepsItsDefaultsWhereNothingIsConnected) {
    auto& surface = graph.createHostNode<host::SurfaceNode>("Surface");
    LWNodalAccess access = at(0.0, 0.0, 0.0);
    const host::SurfaceNode::Values values = surface.values(&access);
    EXPECT_EQ(values.colour, (Colour{0.8, 0.8, 0.8}));
    EXPECT_EQ(values.diffuse, 1.0);
    EXPECT_EQ(values.specular, 0.0);
    EXPECT_EQ(values.reflection, 0.0);
    EXPECT_EQ(values.transparency, 0.0);
    EXPECT_EQ(values.refraction, 1.0);
    EXPECT_FALSE(values.hasMaterial);
}

} // namespace
} // namespace quarn::test
