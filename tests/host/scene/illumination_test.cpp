// The host's illumination function: how each kind of light reaches a spot.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "host/run/host.h"
#include "host/scene/illumination.h"

namespace quarn::test {
namespace {

using Triple = std::array<double, 3>;

struct Lit {
    int reaches;
    Triple direction;
    Triple colour;
};

class Illumination : public ::testing::Test {
protected:
    host::SceneItem& light(host::LightKind kind) {
        host::SceneItem& item = host.scene().addItem(LWI_LIGHT, "Light");
        item.lightKind = kind;
        item.colour = {1.0, 0.5, 0.25};
        item.intensity = 2.0;
        return item;
    }
    Lit at(LWItemID id, Triple position) {
        Lit lit{0, {9, 9, 9}, {9, 9, 9}};
        lit.reaches =
            host::sceneIllumination()(id, position.data(), lit.direction.data(), lit.colour.data());
        return lit;
    }

    host::Host host;
};

TEST_F(Illumination, ADistantLightReachesEverySpotAlongItsDirectionAtFullStrength) {
    host::SceneItem& sun = light(host::LightKind::Distant);
    sun.direction = {0.0, 0.0, -2.0};
    for (const Triple position : {Triple{0, 0, 0}, Triple{100, -5, 1e6}}) {
        const Lit lit = at(sun.id, position);
        EXPECT_EQ(lit.reaches, 1);
        EXPECT_EQ(lit.direction, (Triple{0, 0, -1}));
        EXPECT_EQ(lit.colour, (Triple{2, 1, 0.5}));
    }
}

TEST_F(Illumination, APointLightShinesAwayFromItselfFallingOffWithTheSquareOfTheDistance) {
    host::SceneItem& bulb = light(host::LightKind::Point);
    bulb.position = {0.0, 0.0, 2.0};
    const Lit near = at(bulb.id, {0.0, 0.0, 1.0});
    EXPECT_EQ(near.reaches, 1);
    EXPECT_EQ(near.direction, (Triple{0, 0, -1}));
    EXPECT_EQ(near.colour, (Triple{2, 1, 0.5}));
    const Lit far = at(bulb.id, {0.0, 0.0, 0.0});
    EXPECT_EQ(far.colour, (Triple{0.5, 0.25, 0.125}));
    // On the light itself, and at no position, there is no direction to come from.
    for (const Triple position :
         {Triple{0, 0, 2}, Triple{std::numeric_limits<double>::quiet_NaN(), 0, 0}}) {
        const Lit none = at(bulb.id, position);
        EXPECT_EQ(none.reaches, 0);
        EXPECT_EQ(none.direction, (Triple{0, 0, 0}));
        EXPECT_EQ(none.colour, (Triple{0, 0, 0}));
    }
}

TEST_F(Illumination, ASpotLightReachesOnlyWhatLiesWithinItsCone) {
    host::SceneItem& spot = light(host::LightKind::Spot);
    spot.position = {0.0, 0.0, 1.0};
    spot.direction = {0.0, 0.0, -1.0};
    EXPECT_EQ(at(spot.id, {0.0, 0.0, 0.0}).reaches, 1);
    EXPECT_EQ(at(spot.id, {0.5, 0.0, 0.0}).reaches, 1); // 26.6 degrees off its axis
    EXPECT_EQ(at(spot.id, {0.6, 0.0, 0.0}).reaches, 0); // 31.0 degrees
    EXPECT_EQ(at(spot.id, {0.0, 0.0, 2.0}).reaches, 0); // behind it
}

TEST_F(Illumination, ItemsThatAreNoLightsIlluminateNothing) {
    const LWItemID object = host.scene().addItem(LWI_OBJECT, "Ball").id;
    for (const LWItemID id : {object, static_cast<LWItemID>(nullptr)}) {
        const Lit lit = at(id, {0, 0, 0});
        EXPECT_EQ(lit.reaches, 0);
        EXPECT_EQ(lit.colour, (Triple{0, 0, 0}));
    }
}

} // namespace
} // namespace quarn::test
