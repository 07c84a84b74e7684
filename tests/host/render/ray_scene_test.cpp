// Rays against the scene's meshes: the nearest hit, its normals facing the ray, the bounds of
// a ray, and many threads asking at once.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <thread>

#include "host/render/mesh.h"
#include "host/render/ray_scene.h"
#include "host/scene/scene.h"

namespace quarn::test {
namespace {

using host::Mesh;
using host::RayScene;
using Triple = std::array<double, 3>;

constexpr double infinity = std::numeric_limits<double>::infinity();

Mesh meshOf(host::ShapeKind kind, Triple position, double size = 1.0) {
    host::SceneItem object;
    object.name = "Thing";
    object.position = position;
    object.shape.kind = kind;
    object.shape.radius = size;
    object.shape.size = {size, size, size};
    return host::meshOf(object);
}

void expectNear(const Triple& actual, const Triple& expected, double tolerance) {
    for (std::size_t axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(actual[axis], expected[axis], tolerance) << "axis " << axis;
    }
}

// A unit sphere at the origin and a plane of 10 by 10 below it at y = -2.
class RaysAgainstASphereAndAPlane : public ::testing::Test {
protected:
    Mesh ball = meshOf(host::ShapeKind::Sphere, {0.0, 0.0, 0.0});
    Mesh floor = meshOf(host::ShapeKind::Plane, {0.0, -2.0, 0.0}, 10.0);
    RayScene scene{{&ball, &floor}};
};

TEST_F(RaysAgainstASphereAndAPlane, TheNearestHitIsFoundWithItsNormalFacingBack) {
    // A direction twice the unit length: the distance counts in its lengths.
    const std::optional<host::RayHit> hit = scene.intersect({5, 0, 0}, {-2, 0, 0}, 0.0, infinity);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->mesh, 0);
    EXPECT_NEAR(hit->distance, 2.0, 1e-5);
    expectNear(hit->position, {1, 0, 0}, 1e-5);
    expectNear(hit->normal, {1, 0, 0}, 1e-5);
    // The facet is tilted by at most half a segment and half a ring from the true sphere.
    EXPECT_GT(hit->geometricNormal[0], 0.99);
    EXPECT_TRUE(hit->frontFace) << "a ray from outside meets the sphere's outer side";
}

TEST_F(RaysAgainstASphereAndAPlane, FromInsideTheSphereTheNormalsFaceInward) {
    const std::optional<host::RayHit> hit = scene.intersect({0, 0, 0}, {1, 0, 0}, 0.0, infinity);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 1.0, 1e-5);
    expectNear(hit->normal, {-1, 0, 0}, 1e-5);
    EXPECT_LT(hit->geometricNormal[0], -0.99);
    EXPECT_FALSE(hit->frontFace) << "a ray from inside meets the sphere's inner side";
}

TEST_F(RaysAgainstASphereAndAPlane, BetweenVerticesTheNormalIsInterpolatedAcrossTheTriangle) {
    // Aimed between the grid's vertices, where the facet's own normal is off the sphere's.
    const Triple aim{0.3, 0.5, -0.8};
    const double length = std::hypot(aim[0], aim[1], aim[2]);
    const Triple direction{aim[0] / length, aim[1] / length, aim[2] / length};
    const std::optional<host::RayHit> hit =
        scene.intersect({5 * direction[0], 5 * direction[1], 5 * direction[2]},
                        {-direction[0], -direction[1], -direction[2]}, 0.0, infinity);
    ASSERT_TRUE(hit.has_value());
    const double radius = std::hypot(hit->position[0], hit->position[1], hit->position[2]);
    const Triple outward{hit->position[0] / radius, hit->position[1] / radius,
                         hit->position[2] / radius};
    expectNear(hit->normal, outward, 2e-3);
    EXPECT_NEAR(std::hypot(hit->normal[0], hit->normal[1], hit->normal[2]), 1.0, 1e-12);
    EXPECT_NEAR(
        std::hypot(hit->geometricNormal[0], hit->geometricNormal[1], hit->geometricNormal[2]), 1.0,
        1e-12);
}

// Light from above, tilted 3 degrees towards the camera, so that the terminator crosses the
// middle of a ring of facets whose flat faces turn from the light: every hit of the ball whose
// smooth normal faces the light by more than a sliver must see it. From the hit on its flat
// facet, some near the terminator look into the mesh; from the shadow origin, lifted towards
// the smooth surface, none do. On the flat floor the two are the same point.
TEST_F(RaysAgainstASphereAndAPlane, ShadowRaysLeaveTheSmoothSurfaceNotItsFacets) {
    const double tilt = 3.0 * std::numbers::pi / 180.0;
    const Triple towardsLight{0.0, std::cos(tilt), std::sin(tilt)};
    int litFacing = 0;
    int blockedFromFacet = 0;
    int blockedFromOrigin = 0;
    for (int step = 0; step < 400; ++step) {
        // Camera rays from +z across the ball's terminator band, at many heights.
        const double x = -0.9 + 1.8 * (step % 20) / 19.0;
        const double y = -0.1 + 0.15 * (step / 20) / 19.0;
        const std::optional<host::RayHit> hit =
            scene.intersect({x, y, 5}, {0, 0, -1}, 0.0, infinity);
        ASSERT_TRUE(hit.has_value());
        const double facing = hit->normal[1] * towardsLight[1] + hit->normal[2] * towardsLight[2];
        if (facing <= 0.02) {
            continue;
        }
        ++litFacing;
        blockedFromFacet += scene.occluded(hit->position, towardsLight, 1e-4, infinity) ? 1 : 0;
        blockedFromOrigin +=
            scene.occluded(hit->shadowOrigin, towardsLight, 1e-4, infinity) ? 1 : 0;
    }
    EXPECT_GT(litFacing, 50);
    EXPECT_GT(blockedFromFacet, 0) << "the ball is coarse enough to show the fault";
    EXPECT_EQ(blockedFromOrigin, 0);

    const std::optional<host::RayHit> ground =
        scene.intersect({3, 5, 3}, {0, -1, 0}, 0.0, infinity);
    ASSERT_TRUE(ground.has_value());
    EXPECT_EQ(ground->shadowOrigin, ground->position);
}

TEST_F(RaysAgainstASphereAndAPlane, ThePlaneIsHitFromAboveAndBelowFacingTheRay) {
    for (const double from : {1.0, -1.0}) {
        const std::optional<host::RayHit> hit =
            scene.intersect({3, -2 + from * 4, 1}, {0, -from, 0}, 0.0, infinity);
        ASSERT_TRUE(hit.has_value()) << "from " << from;
        EXPECT_EQ(hit->mesh, 1);
        EXPECT_TRUE(hit->triangle == 0 || hit->triangle == 1);
        EXPECT_NEAR(hit->distance, 4.0, 1e-5);
        expectNear(hit->position, {3, -2, 1}, 1e-5);
        EXPECT_EQ(hit->normal, (Triple{0, from, 0}));
        EXPECT_EQ(hit->geometricNormal, (Triple{0, from, 0}));
        // The plane's corners turn about its upward normal: its front is the upper side.
        EXPECT_EQ(hit->frontFace, from > 0.0) << "from " << from;
    }
}

TEST_F(RaysAgainstASphereAndAPlane, ARayThatCanHitNothingMisses) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* what;
        Triple origin;
        Triple direction;
        double near;
        double far;
    } cases[] = {
        {"away from everything", {0, 0, 5}, {0, 1, 1}, 0.0, infinity},
        {"beside the sphere, above the plane", {2, 0, 5}, {0, 0, -1}, 0.0, infinity},
        {"stopping short", {5, 0, 0}, {-1, 0, 0}, 0.0, 3.9},
        {"starting past both sides", {5, 0, 0}, {-1, 0, 0}, 6.1, 1e6},
        {"bounds crossed", {5, 0, 0}, {-1, 0, 0}, 5.0, 4.5},
        {"no direction", {5, 0, 0}, {0, 0, 0}, 0.0, infinity},
        {"origin not a number", {nan, 0, 0}, {-1, 0, 0}, 0.0, infinity},
        {"direction infinite", {5, 0, 0}, {-infinity, 0, 0}, 0.0, infinity},
        {"far not a number", {5, 0, 0}, {-1, 0, 0}, 0.0, nan},
        {"origin beyond floats", {1e300, 0, 0}, {-1, 0, 0}, 0.0, infinity},
    };
    for (const auto& [what, origin, direction, near, far] : cases) {
        EXPECT_FALSE(scene.intersect(origin, direction, near, far).has_value()) << what;
        EXPECT_FALSE(scene.occluded(origin, direction, near, far)) << what;
    }
}

TEST_F(RaysAgainstASphereAndAPlane, TheBoundsChooseWhichSurfaceAlongTheRayCounts) {
    // The sphere's near side is 4 away, its far side 6.
    const std::optional<host::RayHit> farSide = scene.intersect({5, 0, 0}, {-1, 0, 0}, 4.1, 10.0);
    ASSERT_TRUE(farSide.has_value());
    EXPECT_NEAR(farSide->distance, 6.0, 1e-5);
    expectNear(farSide->normal, {1, 0, 0}, 1e-5);

    EXPECT_TRUE(scene.occluded({5, 0, 0}, {-1, 0, 0}, 0.0, 4.1));
    EXPECT_TRUE(scene.occluded({5, 0, 0}, {-1, 0, 0}, 4.1, 6.1));
    EXPECT_FALSE(scene.occluded({5, 0, 0}, {-1, 0, 0}, 0.0, 3.9));
    // A shadow ray from a spot on the plane towards a light above the sphere.
    EXPECT_TRUE(scene.occluded({0, -2, 0}, {0, 1, 0}, 1e-4, 10.0));
    EXPECT_FALSE(scene.occluded({3, -2, 0}, {0, 1, 0}, 1e-4, 10.0));
}

TEST(RayScene, EachHitNamesItsMeshByItsPlaceInTheListEmptyMeshesIncluded) {
    const Mesh nothing;
    const Mesh left = meshOf(host::ShapeKind::Sphere, {-3, 0, 0});
    const Mesh right = meshOf(host::ShapeKind::Sphere, {3, 0, 0});
    const RayScene scene({&nothing, &left, &nothing, &right});
    for (const auto& [x, mesh] : {std::pair{-3.0, 1}, std::pair{3.0, 3}}) {
        const std::optional<host::RayHit> hit = scene.intersect({x, 0, 5}, {0, 0, -1}, 0, infinity);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->mesh, mesh);
        EXPECT_LT(hit->triangle, static_cast<int>(left.triangles.size()));
    }
    EXPECT_FALSE(scene.intersect({0, 0, 5}, {0, 0, -1}, 0, infinity).has_value());
}

TEST(RayScene, ABoxIsHitOnTheFaceTheRayMeetsWithThatFacesNormal) {
    // A box of 2 at (10, 0, 0); each ray comes in along one axis, off the faces' diagonals.
    const Mesh crate = meshOf(host::ShapeKind::Box, {10, 0, 0}, 2.0);
    const RayScene scene({&crate});
    for (const Triple& face : {Triple{1, 0, 0}, Triple{-1, 0, 0}, Triple{0, 1, 0}, Triple{0, -1, 0},
                               Triple{0, 0, 1}, Triple{0, 0, -1}}) {
        const Triple origin{10 + 5 * face[0] + 0.3 * face[1], 5 * face[1] + 0.2 * face[2],
                            5 * face[2] + 0.4 * face[0]};
        const std::optional<host::RayHit> hit =
            scene.intersect(origin, {-face[0], -face[1], -face[2]}, 0.0, infinity);
        ASSERT_TRUE(hit.has_value());
        EXPECT_NEAR(hit->distance, 4.0, 1e-5);
        EXPECT_EQ(hit->normal, face);
        EXPECT_EQ(hit->geometricNormal, face);
    }
}

TEST(RayScene, AMeshEmbreeCouldNotReadSafelyIsRefused) {
    Mesh pointsOutside = meshOf(host::ShapeKind::Box, {0, 0, 0});
    pointsOutside.triangles[3] = {0, 1, 8};
    Mesh notANumber = meshOf(host::ShapeKind::Box, {0, 0, 0});
    notANumber.positions[5][1] = std::numeric_limits<float>::quiet_NaN();
    Mesh tooFewNormals = meshOf(host::ShapeKind::Sphere, {0, 0, 0});
    tooFewNormals.normals.pop_back();
    const struct {
        const Mesh* mesh;
        const char* message;
    } cases[] = {
        {&pointsOutside, "mesh 1 has a triangle on vertex 8 of 8"},
        {&notANumber, "mesh 1 has a position that is not a finite number"},
        {&tooFewNormals, "mesh 1 has 1105 normals for 1106 positions"},
        {nullptr, "mesh 1 is missing"},
    };
    const Mesh fine = meshOf(host::ShapeKind::Sphere, {0, 0, 0});
    for (const auto& [mesh, message] : cases) {
        try {
            const RayScene scene({&fine, mesh});
            ADD_FAILURE() << message << ": taken";
        } catch (const host::RayTracingError& error) {
            EXPECT_EQ(error.what(), std::string(message));
        }
    }
}

TEST(RayScene, ManyThreadsAtOnceFindWhatOneThreadFinds) {
    const Mesh ball = meshOf(host::ShapeKind::Sphere, {0, 0, 0}, 2.0);
    const Mesh crate = meshOf(host::ShapeKind::Box, {0, -4, 0}, 6.0);
    const RayScene scene({&ball, &crate});

    // A row of rays from above, hitting the ball, the wider box below it, or nothing.
    constexpr int rayCount = 4000;
    struct Answer {
        int mesh = -1;
        int triangle = -1;
        double distance = 0.0;
        bool occluded = false;
        bool operator==(const Answer&) const = default;
    };
    const auto ask = [&](int ray) {
        const double angle = 0.001 * ray;
        const Triple direction{std::cos(angle) * 0.2, -1.0, std::sin(angle * 3.0) * 0.2};
        const Triple origin{-6.0 + 0.003 * ray, 6.0, 0.0};
        Answer answer;
        if (const std::optional<host::RayHit> hit =
                scene.intersect(origin, direction, 0.0, infinity)) {
            answer = {hit->mesh, hit->triangle, hit->distance, false};
        }
        answer.occluded = scene.occluded(origin, direction, 0.0, 100.0);
        return answer;
    };
    std::vector<Answer> alone(rayCount);
    for (int ray = 0; ray < rayCount; ++ray) {
        alone[static_cast<std::size_t>(ray)] = ask(ray);
    }
    constexpr int threadCount = 4;
    std::vector<std::vector<Answer>> together(threadCount, std::vector<Answer>(rayCount));
    {
        std::vector<std::jthread> threads;
        for (int thread = 0; thread < threadCount; ++thread) {
            threads.emplace_back([&, thread] {
                // Each thread walks the rays in an order of its own.
                for (int step = 0; step < rayCount; ++step) {
                    const int walk = thread % 2 == 0 ? step : rayCount - 1 - step;
                    const int ray = (walk + thread * 997) % rayCount;
                    together[static_cast<std::size_t>(thread)][static_cast<std::size_t>(ray)] =
                        ask(ray);
                }
            });
        }
    }
    std::array<int, 2> hitsOfMesh{};
    int misses = 0;
    for (const Answer& answer : alone) {
        answer.mesh >= 0 ? ++hitsOfMesh[static_cast<std::size_t>(answer.mesh)] : ++misses;
    }
    EXPECT_GT(hitsOfMesh[0], rayCount / 4);
    EXPECT_GT(hitsOfMesh[1], rayCount / 10);
    EXPECT_GT(misses, rayCount / 10);
    for (const std::vector<Answer>& answers : together) {
        EXPECT_TRUE(answers == alone);
    }
}

} // namespace
} // namespace quarn::test
