// The renderer's parts each on their own, without a scene file: the camera's rays, the
// sampler's positions, the film's weighted samples and failure mask, the render threads and
// their tiles when threads fail, and the integrator following rays over meshes.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "host/render/camera.h"
#include "host/render/failure_log.h"
#include "host/render/film.h"
#include "host/render/integrator.h"
#include "host/render/mesh.h"
#include "host/render/ray_scene.h"
#include "host/render/render_threads.h"
#include "host/render/sampler.h"
#include "host/run/module_tables.h"
#include "host/scene/scene.h"

namespace {

using namespace quarn;
using host::math::Vec3;

void expectNear(const Vec3& actual, const Vec3& expected, double tolerance = 1e-9) {
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
    }
}

TEST(CameraTest, RaysSpanTheFieldOfViewAcrossTheFilm) {
    host::SceneItem item;
    item.type = LWI_CAMERA;
    item.position = {1.0, 2.0, 3.0};
    item.direction = {0.0, 0.0, 2.0};
    item.fieldOfView = 90.0;
    const host::Camera camera(item, 4, 2);
    const double half = std::sqrt(0.5);
    struct Case {
        double x, y;
        Vec3 direction;
    };
    for (const Case& c : {Case{2.0, 1.0, {0.0, 0.0, 1.0}},    // the centre
                          Case{0.0, 1.0, {-half, 0.0, half}}, // the left edge: 45 degrees
                          Case{4.0, 1.0, {half, 0.0, half}},
                          Case{2.0, 0.0, {0.0, 0.5 / std::sqrt(1.25), 1.0 / std::sqrt(1.25)}}}) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        const host::Ray ray = camera.ray(c.x, c.y);
        expectNear(ray.origin, {1.0, 2.0, 3.0});
        expectNear(ray.direction, c.direction);
    }
    EXPECT_DOUBLE_EQ(camera.pixelAngle(), 0.5);
}

TEST(SamplerTest, OneSampleLooksThroughThePixelCentre) {
    const host::Sampler sampler(1);
    EXPECT_EQ(sampler.position(3, 7, 0), (std::array<double, 2>{0.5, 0.5}));
}

TEST(SamplerTest, SamplesAreStratifiedAndTheSameForThePixelWhoeverAsks) {
    for (int count : {4, 5, 16, 30}) {
        SCOPED_TRACE(count);
        const host::Sampler sampler(count);
        const int columns = static_cast<int>(std::sqrt(static_cast<double>(count)));
        std::set<int> rows;
        std::map<int, int> perColumn;
        for (int index = 0; index < count; ++index) {
            const auto [x, y] = sampler.position(12, 34, index);
            ASSERT_GE(x, 0.0);
            ASSERT_LT(x, 1.0);
            ASSERT_GE(y, 0.0);
            ASSERT_LT(y, 1.0);
            rows.insert(static_cast<int>(y * count));
            ++perColumn[static_cast<int>(x * columns)];
            EXPECT_EQ(sampler.position(12, 34, index),
                      host::Sampler(count).position(12, 34, index));
        }
        EXPECT_EQ(rows.size(), static_cast<std::size_t>(count)) << "one sample in each row";
        for (const auto& [column, samples] : perColumn) {
            EXPECT_LE(samples, (count + columns - 1) / columns) << "column " << column;
        }
        EXPECT_NE(sampler.position(12, 34, 0), sampler.position(13, 34, 0))
            << "each pixel has a pattern of its own";
    }
}

TEST(FilmTest, PixelsAreTheWeightedMeanAndFailuresStayInTheMask) {
    host::Film film(2, 1);
    film.add(0, 0, {1.0, 0.0, 0.5}, 1.0);
    film.add(0, 0, {0.0, 1.0, 0.5}, 3.0);
    film.add(1, 0, {0.2, 0.4, 0.6});
    film.markFailed(1, 0);
    host::FrameImage image = film.image();
    expectNear(image.at(0, 0), {0.25, 0.75, 0.5});
    EXPECT_FALSE(image.isMarked(0, 0));
    expectNear(image.at(1, 0), {0.2, 0.4, 0.6});
    EXPECT_TRUE(image.isMarked(1, 0));

    film.clear(1, 0, 2, 1);
    image = film.image();
    expectNear(image.at(1, 0), {0.0, 0.0, 0.0});
    EXPECT_FALSE(image.isMarked(1, 0));
    expectNear(image.at(0, 0), {0.25, 0.75, 0.5});
}

TEST(RenderThreadsTest, ThreadsLiveAcrossRunsAndEveryNumberRunsOnce) {
    host::RenderThreads threads(3);
    EXPECT_EQ(threads.started(), 3);
    std::map<int, std::thread::id> first;
    std::map<int, std::thread::id> second;
    std::mutex mutex;
    threads.run([&](int thread) {
        std::lock_guard lock(mutex);
        first[thread] = std::this_thread::get_id();
    });
    threads.run([&](int thread) {
        std::lock_guard lock(mutex);
        second[thread] = std::this_thread::get_id();
    });
    EXPECT_EQ(first.size(), 3u);
    EXPECT_EQ(first, second) << "the same threads serve every run";
}

TEST(RenderThreadsTest, AThreadThatCannotStartHasItsWorkDoneAndAThrowIsHandedBack) {
    int starts = 0;
    host::RenderThreads threads(4, [&starts](std::function<void()> body) {
        if (++starts == 2) {
            throw std::system_error(
                std::make_error_code(std::errc::resource_unavailable_try_again));
        }
        return std::thread(std::move(body));
    });
    EXPECT_EQ(threads.count(), 4);
    EXPECT_EQ(threads.started(), 3);
    std::mutex mutex;
    std::multiset<int> ran;
    threads.run([&](int thread) {
        std::lock_guard lock(mutex);
        ran.insert(thread);
    });
    EXPECT_EQ(ran, (std::multiset<int>{0, 1, 2, 3}));

    std::atomic<int> finished{0};
    EXPECT_THROW(threads.run([&](int thread) {
        if (thread == 2) {
            throw std::runtime_error("out of memory");
        }
        ++finished;
    }),
                 std::runtime_error);
    EXPECT_EQ(finished, 3) << "the others finish before the failure is handed back";
}

TEST(RenderThreadsTest, ATileWhoseShadingThrowsIsReportedAndShadedAgain) {
    host::RenderThreads threads(2);
    std::mutex mutex;
    std::map<int, int> tries;
    std::set<int> shaded;
    std::vector<std::string> failures;
    int done = 0;
    host::shadeTiles(
        threads, 12,
        [&](int, int tile) {
            std::lock_guard lock(mutex);
            if (++tries[tile] == 1 && (tile == 5 || tile == 11)) {
                throw std::runtime_error("tile " + std::to_string(tile));
            }
            shaded.insert(tile);
        },
        [&](const std::string& error) {
            std::lock_guard lock(mutex);
            failures.push_back(error);
        },
        [&] {
            std::lock_guard lock(mutex);
            ++done;
        });
    EXPECT_EQ(shaded.size(), 12u) << "no tile is lost";
    EXPECT_EQ(done, 12);
    EXPECT_EQ(tries[5], 2);
    std::sort(failures.begin(), failures.end());
    EXPECT_EQ(failures, (std::vector<std::string>{"tile 11", "tile 5"}));
}

// A plane at the origin lit from straight above, and a box that may shade it.
class IntegratorTest : public ::testing::Test {
protected:
    IntegratorTest() {
        light->type = LWI_LIGHT;
        light->direction = {0.0, -1.0, 0.0};
        light->colour = {1.0, 0.5, 0.25};
        light->intensity = 0.8;
        ground.type = LWI_OBJECT;
        ground.shape.kind = host::ShapeKind::Plane;
        ground.shape.size = {10.0, 1.0, 10.0};
        roof.type = LWI_OBJECT;
        roof.position = {0.0, 2.0, 0.0};
        roof.shape.kind = host::ShapeKind::Box;
    }

    // The colour seen looking straight down at x, and the shadow rays it cast.
    std::pair<Vec3, std::uint64_t> lookDownAt(double x, bool withRoof) {
        std::vector<host::RenderObject> objects;
        std::vector<const host::Mesh*> meshes;
        for (const host::SceneItem* item : {&ground, &roof}) {
            if (item == &roof && !withRoof) {
                continue;
            }
            host::RenderObject object;
            object.item = item;
            object.mesh = std::make_unique<host::Mesh>(host::meshOf(*item));
            meshes.push_back(object.mesh.get());
            objects.push_back(std::move(object));
        }
        const host::RayScene rays(meshes);
        host::FailureLog failures;
        const host::Integrator integrator(rays, objects, lights, 0, 0.0, 0.001,
                                          host::sceneIllumination(), failures);
        host::TraceState state(0, rays, 0, 0, &failures);
        const host::CurrentSample current(state.sample());
        const Vec3 colour = integrator.trace(state, {{x, 1.0, 0.0}, {0.0, -1.0, 0.0}}, nullptr);
        EXPECT_EQ(state.rays().camera, 1u);
        EXPECT_FALSE(state.sample().failed);
        return {colour, state.rays().shadow};
    }

    std::vector<std::unique_ptr<host::SceneItem>> lights = [] {
        std::vector<std::unique_ptr<host::SceneItem>> list;
        list.push_back(std::make_unique<host::SceneItem>());
        return list;
    }();
    host::SceneItem* light = lights.front().get();
    host::SceneItem ground;
    host::SceneItem roof;
};

TEST_F(IntegratorTest, TheHostsGreyIsLitByTheLightThatReachesIt) {
    const auto [lit, shadowRays] = lookDownAt(0.0, false);
    expectNear(lit, {0.8 * 0.8, 0.8 * 0.4, 0.8 * 0.2});
    EXPECT_EQ(shadowRays, 1u);
    const auto [missed, none] = lookDownAt(20.0, false);
    expectNear(missed, host::backgroundColour);
    EXPECT_EQ(none, 0u);
}

TEST_F(IntegratorTest, ShadowRaysFollowTheLightsShadowsSetting) {
    // Under the roof's edge, seen from below the roof.
    EXPECT_EQ(lookDownAt(0.2, true).first, (Vec3{0.0, 0.0, 0.0}));
    light->shadows = false;
    const auto [open, shadowRays] = lookDownAt(0.2, true);
    expectNear(open, {0.8 * 0.8, 0.8 * 0.4, 0.8 * 0.2});
    EXPECT_EQ(shadowRays, 0u);
}

} // namespace
