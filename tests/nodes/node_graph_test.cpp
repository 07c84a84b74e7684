// The host's node graph with module nodes in it: upstream evaluation, values left alone,
// conversions between connection types, refused connections, tracing and several threads.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "host/run/module_tables.h"
#include "tests/support/node_host.h"

namespace quarn::test {
namespace {

Numbers numbers(const host::EvaluationSlot& slot) {
    return host::numbersOf(slot.value);
}

TEST_F(NodeHost, AnInputEvaluatesTheNodeUpstream) {
    host::ModuleNode& upstream = node();
    host::ModuleNode& downstream = node();
    feed(upstream, "Material", LW_CONNECTION_MATERIAL, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
    host.nodes().connect(*upstream.output("Material"), *downstream.input("Material"));
    const host::EvaluationSlot slot = evaluate(downstream, "Material");
    ASSERT_TRUE(slot.set);
    EXPECT_EQ(numbers(slot), (Numbers{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
}

TEST_F(NodeHost, AnUnconnectedInputLeavesTheValueAlone) {
    host::ModuleNode& probe = node();
    const LWNodeInputFuncs* inputs = host::nodeInputFuncs(2);
    LWNodalAccess access = host::makeAccess({});
    double value[3] = {7, 8, 9};
    EXPECT_EQ(inputs->check(probe.input("Colour")), 0);
    EXPECT_EQ(inputs->evaluate(probe.input("Colour"), &access, value), 0);
    EXPECT_EQ(value[0], 7);
    // A node upstream that sets nothing leaves it alone too.
    host::ModuleNode& silent = node();
    host.nodes().connect(*silent.output("Silent"), *probe.input("Colour"));
    EXPECT_EQ(inputs->check(probe.input("Colour")), 1);
    EXPECT_EQ(inputs->evaluate(probe.input("Colour"), &access, value), 0);
    EXPECT_EQ(value[2], 9);
    // And so does a null input.
    EXPECT_EQ(inputs->evaluate(nullptr, &access, value), 0);
}

struct ConversionCase {
    const char* name;
    ConnectionType from;
    Numbers value;
    const char* input;
    Numbers expected;

    friend void PrintTo(const ConversionCase& c, std::ostream* out) { *out << c.name; }
};

class Conversion : public NodeHost, public ::testing::WithParamInterface<ConversionCase> {};

TEST_P(Conversion, JoinsTypesAsDocumented) {
    const ConversionCase& c = GetParam();
    host::ModuleNode& probe = node();
    feed(probe, c.input, c.from, c.value);
    const host::EvaluationSlot slot = evaluate(probe, c.input);
    ASSERT_TRUE(slot.set);
    EXPECT_EQ(numbers(slot), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Types, Conversion,
    ::testing::Values(
        ConversionCase{"ScalarToColour", LW_CONNECTION_SCALAR, {0.5}, "Colour", {0.5, 0.5, 0.5}},
        ConversionCase{"ColourToScalarIsTheMean",
                       LW_CONNECTION_COLOUR,
                       {0.3, 0.6, 0.9},
                       "Scalar",
                       {(0.3 + 0.6 + 0.9) / 3.0}},
        ConversionCase{"VectorToColour", LW_CONNECTION_VECTOR, {1, -2, 3}, "Colour", {1, -2, 3}},
        ConversionCase{"IntegerToVector", LW_CONNECTION_INTEGER, {4}, "Vector", {4, 4, 4}},
        ConversionCase{"ScalarToIntegerRounds", LW_CONNECTION_SCALAR, {2.5}, "Integer", {3}},
        ConversionCase{"NegativeScalarToInteger", LW_CONNECTION_SCALAR, {-2.5}, "Integer", {-3}},
        ConversionCase{"NaNToIntegerIsZero", LW_CONNECTION_SCALAR, {std::nan("")}, "Integer", {0}},
        ConversionCase{"HugeToIntegerIsLimited",
                       LW_CONNECTION_SCALAR,
                       {1e300},
                       "Integer",
                       {static_cast<double>(INT_MAX)}},
        ConversionCase{"ColourToInteger", LW_CONNECTION_COLOUR, {1, 2, 6}, "Integer", {3}}),
    [](const ::testing::TestParamInfo<ConversionCase>& param) {
        return std::string(param.param.name);
    });

TEST_F(NodeHost, ConnectionsThatDoNotJoinAreRefused) {
    host::ModuleNode& a = node();
    host::ModuleNode& b = node();
    EXPECT_THROW(host.nodes().connect(*a.output("Material"), *b.input("Scalar")),
                 host::ConnectionRefused);
    EXPECT_THROW(host.nodes().connect(*a.output("Colour"), *b.input("Material")),
                 host::ConnectionRefused);
    EXPECT_THROW(host.nodes().connect(*a.output("Colour"), *a.input("Colour")),
                 host::ConnectionRefused);
    host.nodes().connect(*a.output("Colour"), *b.input("Colour"));
    EXPECT_THROW(host.nodes().connect(*b.output("Scalar"), *a.input("Scalar")),
                 host::ConnectionRefused);
    EXPECT_FALSE(a.input("Scalar")->connected());
    EXPECT_FALSE(b.input("Scalar")->connected());
}

TEST_F(NodeHost, AnotherSourceReplacesTheConnection) {
    host::ModuleNode& probe = node();
    host::ConstantNode& first = feed(probe, "Scalar", LW_CONNECTION_SCALAR, {1});
    feed(probe, "Scalar", LW_CONNECTION_SCALAR, {2});
    EXPECT_TRUE(first.valueOutput().targets().empty());
    EXPECT_EQ(numbers(evaluate(probe, "Scalar")), (Numbers{2}));
}

TEST_F(NodeHost, DestroyingAFedNodeFreesItsPlaceUpstream) {
    host::ModuleNode& probe = node();
    host::ConstantNode& source = feed(probe, "Scalar", LW_CONNECTION_SCALAR, {1});
    host.nodes().destroy(probe);
    EXPECT_TRUE(source.valueOutput().targets().empty());
    host.nodes().destroy(source);
    EXPECT_TRUE(host.nodes().nodes().empty());
}

TEST_F(NodeHost, TheTraceListsTheInputsTheNodeEvaluatedInOrder) {
    host::ModuleNode& probe = node();
    std::vector<const host::NodeInput*> trace;
    evaluate(probe, "Blend", {}, &trace);
    std::vector<std::string> names;
    for (const host::NodeInput* input : trace) {
        names.push_back(input->name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Fail", "Colour", "Vector", "Scalar", "Integer"}));
}

TEST_F(NodeHost, TheBlendReachesTheHostsArithmetic) {
    host::ModuleNode& probe = node();
    feed(probe, "Colour", LW_CONNECTION_COLOUR, {1, 0, 0});
    feed(probe, "Vector", LW_CONNECTION_VECTOR, {0, 0, 1});
    feed(probe, "Integer", LW_CONNECTION_INTEGER, {LW_BLEND_RED});
    EXPECT_EQ(numbers(evaluate(probe, "Blend")), (Numbers{1, 0, 1}));
    feed(probe, "Scalar", LW_CONNECTION_SCALAR, {1});
    EXPECT_EQ(numbers(evaluate(probe, "Blend")), (Numbers{0, 0, 1}));
}

// Render threads evaluate one chain at once, each its own spots.
TEST_F(NodeHost, SeveralThreadsEvaluateAtOnce) {
    host::ModuleNode& upstream = node();
    host::ModuleNode& downstream = node();
    feed(upstream, "Vector", LW_CONNECTION_VECTOR, {1, 2, 3});
    host.nodes().connect(*upstream.output("Vector"), *downstream.input("Colour"));
    const std::vector<int> wrong = wrongFromThreads(
        downstream, *downstream.output("Colour"),
        [](const host::EvaluationSlot& slot) { return slot.set && slot.value.numbers[2] == 3.0; });
    EXPECT_EQ(wrong, (std::vector<int>(4, 0)));
}

} // namespace
} // namespace quarn::test
