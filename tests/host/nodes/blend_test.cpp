// The blend of the host's utility table, mode by mode, with the edge cases docs/host.md names.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "host/run/module_tables.h"

namespace quarn::test {
namespace {

using Colour = std::array<double, 3>;
const double nan = std::nan("");

struct BlendCase {
    const char* name;
    int mode;
    Colour background;
    Colour foreground;
    double alpha;
    Colour expected;

    friend void PrintTo(const BlendCase& c, std::ostream* out) { *out << c.name; }
};

class Blend : public ::testing::TestWithParam<BlendCase> {};

TEST_P(Blend, GivesTheDocumentedResult) {
    const BlendCase& c = GetParam();
    Colour result{-1, -1, -1};
    host::nodeUtilityFuncs()->blend(result.data(), c.background.data(), c.foreground.data(),
                                    c.alpha, c.mode);
    for (std::size_t i = 0; i < 3; ++i) {
        if (std::isnan(c.expected[i])) {
            EXPECT_TRUE(std::isnan(result[i])) << i;
        } else {
            EXPECT_DOUBLE_EQ(result[i], c.expected[i]) << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, Blend,
    ::testing::Values(
        BlendCase{"NormalFull", LW_BLEND_NORMAL, {0.2, 0.4, 0.6}, {1, 0, 0.5}, 0, {1, 0, 0.5}},
        BlendCase{"AlphaOneGivesBackground",
                  LW_BLEND_MULTIPLY,
                  {0.2, 0.4, 0.6},
                  {1, 0, 0.5},
                  1,
                  {0.2, 0.4, 0.6}},
        BlendCase{"AlphaQuarter", LW_BLEND_NORMAL, {1, 0, 0}, {0, 1, 0}, 0.25, {0.25, 0.75, 0}},
        BlendCase{"AlphaAboveOne", LW_BLEND_NORMAL, {0.2, 0.4, 0.6}, {1, 1, 1}, 2, {0.2, 0.4, 0.6}},
        BlendCase{"AlphaBelowZero", LW_BLEND_NORMAL, {0.2, 0.4, 0.6}, {1, 1, 1}, -1, {1, 1, 1}},
        BlendCase{"AlphaNaNGivesBackground",
                  LW_BLEND_NORMAL,
                  {0.2, 0.4, 0.6},
                  {1, 1, 1},
                  nan,
                  {0.2, 0.4, 0.6}},
        BlendCase{"InfiniteForegroundUnderFullAlpha",
                  LW_BLEND_ADDITIVE,
                  {0.5, 0.5, 0.5},
                  {INFINITY, 0, 0},
                  1,
                  {0.5, 0.5, 0.5}},
        BlendCase{
            "Additive", LW_BLEND_ADDITIVE, {0.5, 0.5, 0.9}, {0.25, 0, 0.9}, 0, {0.75, 0.5, 1.8}},
        BlendCase{"Subtractive",
                  LW_BLEND_SUBTRACTIVE,
                  {0.5, 0.5, 0},
                  {0.75, 0, 0.25},
                  0,
                  {-0.25, 0.5, -0.25}},
        BlendCase{"Multiply", LW_BLEND_MULTIPLY, {0.5, 2, 0}, {0.5, 0.5, 1}, 0, {0.25, 1, 0}},
        BlendCase{"Screen", LW_BLEND_SCREEN, {0.5, 0, 1}, {0.5, 0.5, 0.5}, 0, {0.75, 0.5, 1}},
        BlendCase{"Darken", LW_BLEND_DARKEN, {0.5, 0.2, -1}, {0.25, 0.7, 0}, 0, {0.25, 0.2, -1}},
        BlendCase{"Lighten", LW_BLEND_LIGHTEN, {0.5, 0.2, -1}, {0.25, 0.7, 0}, 0, {0.5, 0.7, 0}},
        BlendCase{
            "Difference", LW_BLEND_DIFFERENCE, {0.2, 0.7, 0}, {0.7, 0.2, 0}, 0, {0.5, 0.5, 0}},
        BlendCase{"Negative", LW_BLEND_NEGATIVE, {0.2, 0.8, 0}, {0.3, 0.9, 0}, 0, {0.5, 0.3, 0}},
        BlendCase{"ColourDodge",
                  LW_BLEND_COLOUR_DODGE,
                  {0.25, 0.5, 0.8},
                  {0.5, 0.5, 0.5},
                  0,
                  {0.5, 1, 1}},
        BlendCase{
            "ColourDodgeEdges", LW_BLEND_COLOUR_DODGE, {0, 0.5, 0.5}, {1, 1, 2}, 0, {0, 1, 1}},
        BlendCase{
            "ColourBurn", LW_BLEND_COLOUR_BURN, {0.75, 0.5, 0.2}, {0.5, 0.5, 0.5}, 0, {0.5, 0, 0}},
        BlendCase{"ColourBurnEdges", LW_BLEND_COLOUR_BURN, {1, 0.5, 0.5}, {0, 0, -1}, 0, {1, 0, 0}},
        BlendCase{"Red", LW_BLEND_RED, {0.1, 0.2, 0.3}, {0.7, 0.8, 0.9}, 0, {0.7, 0.2, 0.3}},
        BlendCase{"Green", LW_BLEND_GREEN, {0.1, 0.2, 0.3}, {0.7, 0.8, 0.9}, 0, {0.1, 0.8, 0.3}},
        BlendCase{"Blue", LW_BLEND_BLUE, {0.1, 0.2, 0.3}, {0.7, 0.8, 0.9}, 0, {0.1, 0.2, 0.9}},
        BlendCase{
            "UnknownModeGivesBackground", 14, {0.1, 0.2, 0.3}, {0.7, 0.8, 0.9}, 0, {0.1, 0.2, 0.3}},
        BlendCase{"NegativeModeGivesBackground",
                  -1,
                  {0.1, 0.2, 0.3},
                  {0.7, 0.8, 0.9},
                  0,
                  {0.1, 0.2, 0.3}},
        BlendCase{"NaNStaysNaN",
                  LW_BLEND_COLOUR_DODGE,
                  {nan, 0.5, 0.5},
                  {0.5, nan, 0.5},
                  0,
                  {nan, nan, 1}},
        BlendCase{"PickingPassesTheOtherSide",
                  LW_BLEND_RED,
                  {0.1, nan, 0.3},
                  {0.7, 0.8, nan},
                  0,
                  {0.7, nan, 0.3}}),
    [](const ::testing::TestParamInfo<BlendCase>& param) { return std::string(param.param.name); });

TEST(BlendEdges, ResultMayBeTheBackgroundAndNullSidesAreZero) {
    Colour colour{0.5, 0.5, 0.5};
    const Colour foreground{0.5, 1, 0};
    host::nodeUtilityFuncs()->blend(colour.data(), colour.data(), foreground.data(), 0,
                                    LW_BLEND_MULTIPLY);
    EXPECT_EQ(colour, (Colour{0.25, 0.5, 0}));
    host::nodeUtilityFuncs()->blend(colour.data(), nullptr, foreground.data(), 0,
                                    LW_BLEND_ADDITIVE);
    EXPECT_EQ(colour, foreground);
    host::nodeUtilityFuncs()->blend(nullptr, colour.data(), foreground.data(), 0,
                                    LW_BLEND_ADDITIVE);
}

} // namespace
} // namespace quarn::test
