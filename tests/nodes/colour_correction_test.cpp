// The colour corrector's arithmetic linked in directly: the bounded hue wrap against the loop it
// stands in for, wherever that loop ends in reasonable time, and its answer where the loop
// would never end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "nodes/ColourCorrection.h"
#include "tests/support/hue_wrap_loop.h"

namespace {

using quarn::test::wrapByLoop;

bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(HueWrap, AgreesWithTheLoopBitForBit) {
    constexpr double tiny = std::numeric_limits<double>::denorm_min();
    std::vector<double> values = {0.0,  -0.0,     6.0,   -6.0,       12.0,       -12.0, 6.5,
                                  -6.5, 5.999999, 1e-20, -1e-20,     -tiny,      tiny,  3.5,
                                  -3.5, 3003.5,   -0.5,  1e5 + 0.25, -1e5 - 0.25};
    for (double x : {6.0, -6.0, 0.0, 12.0}) {
        values.push_back(std::nextafter(x, 100.0));
        values.push_back(std::nextafter(x, -100.0));
    }
    std::mt19937_64 random(20091222);
    std::uniform_real_distribution<double> near(-100.0, 100.0);
    std::uniform_real_distribution<double> far(-1e6, 1e6);
    for (int i = 0; i < 20000; ++i) {
        values.push_back(near(random));
    }
    for (int i = 0; i < 200; ++i) {
        values.push_back(far(random));
    }
    for (const double x : values) {
        const double expected = wrapByLoop(x);
        const double wrapped = wrapHueSectors(x);
        EXPECT_TRUE(sameBits(wrapped, expected))
            << std::hexfloat << x << " wraps to " << wrapped << ", the loop to " << expected;
    }
}

TEST(HueWrap, EndsAtOnceWhereTheLoopWouldNot) {
    constexpr double max = std::numeric_limits<double>::max();
    for (const double x : {1e17, -1e17, 1e300, -1e300, max, -max}) {
        const double wrapped = wrapHueSectors(x);
        EXPECT_GE(wrapped, 0.0) << x;
        EXPECT_LE(wrapped, 6.0) << x;
    }
    // From 2^56 on a step of 6 no longer changes the value; the remainder is still exact:
    // 2^56 leaves 4 after sixes.
    const double big = std::ldexp(1.0, 56) + 16.0;
    EXPECT_EQ(wrapHueSectors(big), 2.0);
    EXPECT_EQ(wrapHueSectors(-big), 4.0);
    for (const double x :
         {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
          std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_TRUE(std::isnan(wrapHueSectors(x))) << x;
    }
}

TEST(ColourCorrectionArithmetic, APositionOfExactlySixIsTheStartOfTheCircle) {
    // A hue a hair below 0 wraps up to 6 exactly; red stays red.
    ColourCorrection correction;
    correction.hue = -1e-17;
    double colour[3] = {1.0, 0.0, 0.0};
    correction.apply(colour);
    EXPECT_EQ(colour[0], 1.0);
    EXPECT_EQ(colour[1], 0.0);
    EXPECT_EQ(colour[2], 0.0);
}

// A colour below black (a subtraction upstream) under a gamma: its magnitude is raised and its
// sign kept, where pow alone gives NaN for every exponent but a whole one.
TEST(Gamma, KeepsTheSignOfAValueBelowBlack) {
    ColourCorrection correction;
    correction.gamma = 2.2;
    double colour[3] = {-0.25, 0.25, -0.0};
    correction.apply(colour);
    const double raised = std::pow(0.25, 1.0 / 2.2);
    EXPECT_DOUBLE_EQ(colour[0], -raised);
    EXPECT_DOUBLE_EQ(colour[1], raised);
    EXPECT_EQ(colour[2], 0.0);
    EXPECT_DOUBLE_EQ(correction.apply(-0.25), -raised);
    EXPECT_DOUBLE_EQ(correction.apply(0.25), raised);
}

} // namespace
