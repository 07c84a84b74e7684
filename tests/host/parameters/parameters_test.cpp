// The host's parameters and envelopes through "LWVParmFuncs 2" and "Animation Envelopes", as a
// module reaches them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "host/io/data_file.h"
#include "host/io/io_states.h"
#include "host/run/host.h"
#include "hostapi/lwenvel.h"
#include "hostapi/lwvparm.h"

namespace quarn::test {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

class Parameters : public testing::Test {
protected:
    template <class T>
    T* global(const char* name) {
        return static_cast<T*>(host.globals().lookup(name, LW_USE_TRANSIENT));
    }

    host::Host host;
    LWVParmFuncs* vp = global<LWVParmFuncs>(LWVPARMFUNCS_GLOBAL);
    LWEnvelopeFuncs* env = global<LWEnvelopeFuncs>(LWENVELOPEFUNCS_GLOBAL);
};

TEST_F(Parameters, EnvelopesAreLinearBetweenKeysAndConstantOutside) {
    LWVParmID p = vp->create(LW_VPARM_NUMBER, LW_VPARM_NO_TEXTURE);
    ASSERT_NE(p, nullptr);
    const double ten = 10.0;
    vp->setVal(p, &ten);
    // The first key switches the envelope on, which starts with the value at time 0.
    host.parameters().setKey(p, 0, 1.0, 10.0);
    host.parameters().setKey(p, 0, 3.0, 30.0);
    host.parameters().setKey(p, 0, 2.0, 0.0);
    host.parameters().setKey(p, 0, 2.0, 20.0); // replaces the key at 2
    struct Case {
        double time;
        double value;
    };
    for (const Case& c : {Case{-5.0, 10.0}, Case{1.0, 10.0}, Case{1.5, 15.0}, Case{2.75, 27.5},
                          Case{3.0, 30.0}, Case{99.0, 30.0}, Case{nan, 10.0}}) {
        double out = -1.0;
        EXPECT_DOUBLE_EQ(vp->getVal(p, c.time, nullptr, &out), c.value) << c.time;
        EXPECT_DOUBLE_EQ(out, c.value) << c.time;
    }
    EXPECT_EQ(host.parameters().info(p)->envelopes[0].keys().size(), 4u);
    vp->destroy(p);
}

TEST_F(Parameters, StateZeroSwitchesTheEnvelopeOffKeepingTheValueAtTheEditTime) {
    LWVParmID p = vp->create(LW_VPARM_COLOUR, LW_VPARM_NO_TEXTURE);
    const double start[3] = {0.1, 0.2, 0.3};
    EXPECT_EQ(vp->setVal(p, start), 3);
    EXPECT_EQ(vp->getState(p), 0);
    vp->setState(p, LW_VPARM_STATE_ENVELOPE);
    EXPECT_EQ(vp->getState(p), LW_VPARM_STATE_ENVELOPE);
    host.parameters().setKey(p, 1, 2.0, 1.2);
    host.parameters().setEditTime(1.0);
    double out[3] = {};
    vp->getVal(p, 1.0, nullptr, out);
    EXPECT_DOUBLE_EQ(out[1], 0.7);
    // With the envelope on, a set value is a key at the edit time.
    const double half[3] = {0.5, 0.5, 0.5};
    vp->setVal(p, half);
    vp->getVal(p, 2.0, nullptr, out);
    EXPECT_DOUBLE_EQ(out[1], 1.2);
    vp->setState(p, 0);
    EXPECT_EQ(vp->getState(p), 0);
    vp->getVal(p, 2.0, nullptr, out);
    EXPECT_DOUBLE_EQ(out[0], 0.5);
    EXPECT_DOUBLE_EQ(out[1], 0.5);
    vp->destroy(p);
}

TEST_F(Parameters, ValuesThatAreNotFiniteAreRefused) {
    LWVParmID p = vp->create(LW_VPARM_COLOUR, LW_VPARM_NO_TEXTURE);
    const double mixed[3] = {0.5, nan, inf};
    EXPECT_EQ(vp->setVal(p, mixed), 1);
    double out[3] = {};
    vp->getVal(p, 0.0, nullptr, out);
    EXPECT_EQ(out[0], 0.5);
    EXPECT_EQ(out[1], 0.0);
    EXPECT_EQ(out[2], 0.0);
    EXPECT_FALSE(host.parameters().setKey(p, 0, 1.0, nan));

    // A saved value that is not finite is not taken either.
    const std::string saved =
        "QSCN 1\nValue 0.25 nan 0.75\n{ Envelope\n  Component 0\n  Key inf 1\n  Key 1 2\n}\n";
    auto reader = host::io::openReader(host::io::Bytes(saved.begin(), saved.end()));
    const LWLoadState state = host::io::loadStateFor(*reader);
    EXPECT_EQ(vp->load(p, &state), nullptr);
    vp->getVal(p, 0.0, nullptr, out);
    EXPECT_EQ(out[0], 2.0);
    EXPECT_EQ(out[1], 0.0);
    EXPECT_EQ(host.parameters().info(p)->envelopes[0].keys().size(), 1u);
    vp->destroy(p);
}

TEST_F(Parameters, UnknownTypesAndIdentifiersDoNoHarm) {
    EXPECT_EQ(vp->create(0x99, LW_VPARM_NO_TEXTURE), nullptr);
    EXPECT_EQ(vp->create(0x00, LW_VPARM_NO_TEXTURE), nullptr);
    int stranger = 0;
    double out = 4.0;
    EXPECT_EQ(vp->getVal(&stranger, 0.0, nullptr, &out), 0.0);
    EXPECT_EQ(out, 4.0);
    EXPECT_NE(vp->copy(&stranger, nullptr), nullptr);
    EXPECT_NE(vp->load(&stranger, nullptr), nullptr);
    vp->setState(&stranger, 1);
    vp->destroy(&stranger);
    LWVParmID p = vp->create(LW_VPARM_ANGLE, LW_VPARM_NO_TEXTURE);
    EXPECT_NE(vp->load(p, nullptr), nullptr);
    EXPECT_NE(vp->save(p, nullptr), nullptr);
    vp->destroy(p);
    vp->destroy(p);
    EXPECT_EQ(host.parameters().size(), 0u);
}

TEST_F(Parameters, GroupsMadeThroughAnimationEnvelopesTakeTheirParametersAlong) {
    LWChanGroupID outer = env->createGroup(nullptr, "Node");
    LWChanGroupID inner = env->createGroup(outer, "SimpleColourCorrection");
    EXPECT_EQ(host.channelGroups().parent(inner), outer);
    LWVParmID inInner = vp->create(LW_VPARM_PERCENT, LW_VPARM_NO_TEXTURE);
    LWVParmID inOuter = vp->create(LW_VPARM_PERCENT, LW_VPARM_NO_TEXTURE);
    LWVParmID loose = vp->create(LW_VPARM_PERCENT, LW_VPARM_NO_TEXTURE);
    vp->setup(inInner, "Brightness", inner, nullptr, nullptr, "SimpleColourCorrector", nullptr);
    vp->setup(inOuter, "Colour", outer, nullptr, nullptr, "SimpleColourCorrector", nullptr);
    int stranger = 0;
    vp->setup(loose, "Loose", &stranger, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(host.parameters().info(loose)->group, nullptr);
    env->destroyGroup(inner);
    EXPECT_FALSE(host.parameters().contains(inInner));
    EXPECT_TRUE(host.parameters().contains(inOuter));
    env->destroyGroup(outer);
    EXPECT_FALSE(host.parameters().contains(inOuter));
    EXPECT_TRUE(host.parameters().contains(loose));
    vp->destroy(inInner); // already gone with its group
    vp->destroy(loose);
    EXPECT_EQ(host.channelGroups().size(), 0u);
}

TEST_F(Parameters, CopyBetweenOneAndThreeComponents) {
    LWVParmID colour = vp->create(LW_VPARM_COLOUR, LW_VPARM_NO_TEXTURE);
    LWVParmID number = vp->create(LW_VPARM_NUMBER, LW_VPARM_NO_TEXTURE);
    const double rgb[3] = {0.1, 0.2, 0.3};
    vp->setVal(colour, rgb);
    host.parameters().setKey(number, 0, 1.0, 9.0);
    EXPECT_EQ(vp->copy(colour, number), nullptr);
    double out[3] = {};
    vp->getVal(colour, 1.0, nullptr, out);
    EXPECT_DOUBLE_EQ(out[0], 9.0);
    EXPECT_EQ(vp->getState(colour), LW_VPARM_STATE_ENVELOPE);
    EXPECT_EQ(vp->copy(number, colour), nullptr);
    EXPECT_EQ(vp->copy(number, number), nullptr);
    vp->destroy(colour);
    vp->destroy(number);
}

} // namespace
} // namespace quarn::test
