#include "host/render/renderer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <mutex>
#include <numbers>

#include "host/core/host.h"
#include "host/nodes/host_nodes.h"
#include "host/nodes/sample.h"
#include "host/render/mesh.h"
#include "host/render/ray_scene.h"
#include "host/render/render_pass.h"
#include "host/render/surface_network.h"
#include "host/render/vector_math.h"
#include "host/scene/illumination.h"
#include "host/scene/scene.h"

namespace quarn::host {

using math::Vec3;
using namespace math;

namespace {

// Small enough that, at the end of a frame, no thread waits long for another's last tile.
constexpr int tileSize = 8;
// Rays leave a surface this far along, so that they do not find it again.
constexpr double rayOffset = 1e-4;

// The camera's rays: from its position through the centre of each pixel.
struct Camera {
    LWItemID id = nullptr;
    Vec3 position{};
    Vec3 forward{0.0, 0.0, 1.0};
    Vec3 right{1.0, 0.0, 0.0};
    Vec3 up{0.0, 1.0, 0.0};
    double halfWidth = 0.5;  // at distance 1
    double halfHeight = 0.5; // at distance 1
    double pixelAngle = 0.001;

    Camera(const SceneItem& camera, int width, int height) : id(camera.id) {
        position = camera.position;
        forward = unit(camera.direction);
        const Vec3 worldUp = std::abs(forward[1]) > 0.999 ? Vec3{0.0, 0.0, 1.0} : Vec3{0, 1, 0};
        right = unit(cross(worldUp, forward));
        up = cross(forward, right);
        halfWidth = std::tan(camera.fieldOfView * std::numbers::pi / 360.0);
        halfHeight = halfWidth * height / width;
        pixelAngle = 2.0 * halfWidth / width;
    }

    Vec3 through(double x, double y, int width, int height) const {
        const double sx = (2.0 * x / width - 1.0) * halfWidth;
        const double sy = (1.0 - 2.0 * y / height) * halfHeight;
        return unit(forward + right * sx + up * sy);
    }
};

Vec3 reflect(const Vec3& direction, const Vec3& normal) {
    return direction - normal * (2.0 * dot(direction, normal));
}

} // namespace

// The scene's objects as meshes, and the ray queries over them.
struct Renderer::Geometry {
    std::vector<const SceneItem*> objects;
    std::vector<Mesh> meshes;
    std::unique_ptr<RayScene> rays;
};

// One frame on the render threads: what every thread shares, read only.
class Renderer::Frame final : public ShadowTest {
public:
    Frame(Renderer& renderer, const Camera& camera, int width, int height, double time,
          int recursionLimit)
        : m_renderer(renderer), m_geometry(*renderer.m_geometry), m_camera(camera), m_width(width),
          m_height(height), m_time(time), m_recursionLimit(recursionLimit),
          m_lights(renderer.m_host.scene().items(LWI_LIGHT)) {}

    // One render thread's share: tiles until none are left.
    void work(int thread, FrameImage& image, std::atomic<int>& nextTile, int tiles,
              const std::function<void(int)>& tileDone) {
        ShadowScope shadows(*this);
        Thread state;
        state.thread = thread;
        state.counts.nodes.assign(m_renderer.m_host.nodes().nodeOrdinals(), 0);
        state.counts.inputs.assign(m_renderer.m_host.nodes().inputOrdinals(), 0);
        state.sample.counts = &state.counts;
        state.sample.failures = &m_renderer.m_failures;
        CurrentSample current(state.sample);
        t_thread = &state;
        const int across = (m_width + tileSize - 1) / tileSize;
        for (int tile = nextTile++; tile < tiles; tile = nextTile++) {
            const int x0 = (tile % across) * tileSize;
            const int y0 = (tile / across) * tileSize;
            for (int y = y0; y < std::min(y0 + tileSize, m_height); ++y) {
                for (int x = x0; x < std::min(x0 + tileSize, m_width); ++x) {
                    state.sample.failed = false;
                    ++state.cameraRays;
                    Vec3 colour = trace(state, m_camera.position,
                                        m_camera.through(x + 0.5, y + 0.5, m_width, m_height), 0,
                                        m_camera.id);
                    const std::size_t index =
                        static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
                        static_cast<std::size_t>(x);
                    if (state.sample.failed) {
                        colour = markedColour;
                        image.marked[index] = 1;
                    }
                    image.pixels[index] = colour;
                }
            }
            tileDone(tiles);
        }
        t_thread = nullptr;
        std::lock_guard lock(m_countsMutex);
        RenderCounts& counts = m_renderer.m_counts;
        counts.cameraRays += state.cameraRays;
        counts.secondaryRays += state.secondaryRays;
        counts.shadowRays += state.shadowRays;
        counts.spots += state.spots;
        add(counts.nodeEvaluations, state.counts.nodes);
        add(counts.inputEvaluations, state.counts.inputs);
    }

    bool blocked(const SceneItem& light, const std::array<double, 3>& position,
                 const Illumination& lit) const override {
        if (t_thread != nullptr) {
            ++t_thread->shadowRays;
        }
        const Vec3 towards = lit.direction * -1.0;
        double far = 1e30;
        if (light.lightKind != LightKind::Distant) {
            far = length(light.position - position) - rayOffset;
        }
        return far > rayOffset && m_geometry.rays->occluded(position, towards, rayOffset, far);
    }

private:
    struct Thread {
        int thread = 0;
        SampleContext sample;
        EvaluationCounts counts;
        std::uint64_t cameraRays = 0;
        std::uint64_t secondaryRays = 0;
        std::uint64_t shadowRays = 0;
        std::uint64_t spots = 0;
    };
    static thread_local Thread* t_thread;

    static void add(std::vector<std::uint64_t>& total, const std::vector<std::uint64_t>& more) {
        if (total.size() < more.size()) {
            total.resize(more.size(), 0);
        }
        for (std::size_t i = 0; i < more.size(); ++i) {
            total[i] += more[i];
        }
    }

    Vec3 trace(Thread& state, const Vec3& origin, const Vec3& direction, int bounces,
               LWItemID source) const {
        const std::optional<RayHit> hit =
            m_geometry.rays->intersect(origin, direction, bounces == 0 ? 0.0 : rayOffset, 1e30);
        if (!hit) {
            return {backgroundColour[0], backgroundColour[1], backgroundColour[2]};
        }
        return shade(state, *hit, direction, bounces, source);
    }

    Vec3 shade(Thread& state, const RayHit& hit, const Vec3& direction, int bounces,
               LWItemID source) const {
        ++state.spots;
        const SceneItem& object = *m_geometry.objects[static_cast<std::size_t>(hit.mesh)];
        const Mesh& mesh = m_geometry.meshes[static_cast<std::size_t>(hit.mesh)];
        Spot spot;
        spot.thread = state.thread;
        spot.bounces = bounces;
        spot.raySource = source;
        spot.object = object.id;
        spot.polygonIndex = mesh.polygonOfTriangle[static_cast<std::size_t>(hit.triangle)];
        spot.polygon = polygonHandle(object.id, spot.polygonIndex);
        spot.position = hit.position;
        spot.normal = hit.normal;
        spot.geometricNormal = hit.geometricNormal;
        spot.objectPosition = hit.position - object.position;
        spot.rayDirection = direction;
        spot.rayLength = hit.distance;
        spot.spotSize = hit.distance * m_camera.pixelAngle;
        spot.time = m_time;
        spot.illuminate = sceneIllumination();
        LWNodalAccess access = makeAccess(spot, &state.sample);

        const SurfaceNetwork* network = m_renderer.m_shaders[static_cast<std::size_t>(hit.mesh)];
        const SurfaceNode::Values values =
            network != nullptr ? network->destination().values(&access) : SurfaceNode::Values{};

        // The channels, from the material when one arrives, else from the plain inputs.
        Vec3 diffuse = values.colour * values.diffuse;
        Vec3 specular{values.specular, values.specular, values.specular};
        Vec3 reflection{values.reflection, values.reflection, values.reflection};
        Vec3 refraction{1.0, 1.0, 1.0};
        double transparency = values.transparency;
        if (values.hasMaterial) {
            const LWNodalMaterial& m = values.material;
            diffuse = {m.diffuse[0], m.diffuse[1], m.diffuse[2]};
            specular = {m.specular[0], m.specular[1], m.specular[2]};
            reflection = {m.reflection[0], m.reflection[1], m.reflection[2]};
            refraction = {m.refraction[0], m.refraction[1], m.refraction[2]};
            transparency = m.transparency;
        }

        Vec3 lightDiffuse{};
        Vec3 lightSpecular{};
        // A surface without specular skips the highlight's powers altogether.
        const bool glossy = std::max({specular[0], specular[1], specular[2]}) != 0.0;
        const double exponent =
            glossy ? std::pow(2.0, 2.0 + 10.0 * std::clamp(values.glossiness, 0.0, 1.0)) : 0.0;
        // The lights as the illumination function answers for them, without looking each up
        // again by its ID.
        for (const auto& light : m_lights) {
            const Illumination lit = illuminationAt(*light, hit.position);
            if (!lit.reaches) {
                continue;
            }
            const Vec3 toLight = lit.direction * -1.0;
            const Vec3& lightColour = lit.colour;
            const double facing = dot(hit.normal, toLight);
            if (facing <= 0.0) {
                continue;
            }
            lightDiffuse = lightDiffuse + lightColour * facing;
            if (glossy) {
                const Vec3 half = unit(toLight - direction);
                lightSpecular =
                    lightSpecular +
                    lightColour * std::pow(std::max(0.0, dot(hit.normal, half)), exponent);
            }
        }
        const Vec3 local =
            diffuse * lightDiffuse + specular * lightSpecular + values.colour * values.luminosity;

        const bool deeper = bounces < m_recursionLimit;
        Vec3 reflected{};
        if (deeper && std::max({reflection[0], reflection[1], reflection[2]}) > 0.0) {
            ++state.secondaryRays;
            reflected = trace(state, hit.position, unit(reflect(direction, hit.normal)),
                              bounces + 1, object.id);
        }
        Vec3 refracted{};
        if (deeper && transparency > 0.0) {
            ++state.secondaryRays;
            refracted = trace(state, hit.position, refract(hit, mesh, direction, values.refraction),
                              bounces + 1, object.id);
        }
        const Vec3 opaque = local * (Vec3{1.0, 1.0, 1.0} - reflection) + reflection * reflected;
        Vec3 result = opaque * (1.0 - transparency) + refraction * refracted * transparency;
        if (!finite(result)) {
            state.sample.failed = true;
            m_renderer.m_failures.report(network != nullptr ? "surface \"" + network->name() + "\""
                                                            : std::string("surface"),
                                         "The surface gave a colour that is not a number.", "");
            result = markedColour;
        }
        return result;
    }

    // Through the surface by Snell's law (the index is the surface's inside); a ray that cannot
    // leave is reflected.
    static Vec3 refract(const RayHit& hit, const Mesh& mesh, const Vec3& direction, double index) {
        const auto& triangle = mesh.triangles[static_cast<std::size_t>(hit.triangle)];
        auto point = [&](int corner) {
            const auto& p = mesh.positions[triangle[static_cast<std::size_t>(corner)]];
            return Vec3{p[0], p[1], p[2]};
        };
        const Vec3 outward = cross(point(1) - point(0), point(2) - point(0));
        const bool entering = dot(outward, direction) < 0.0;
        const double eta = !(index > 0.0) || !std::isfinite(index) ? 1.0
                           : entering                              ? 1.0 / index
                                                                   : index;
        const double cosine = -dot(hit.normal, direction);
        const double k = 1.0 - eta * eta * (1.0 - cosine * cosine);
        if (k < 0.0) {
            return unit(reflect(direction, hit.normal));
        }
        return unit(direction * eta + hit.normal * (eta * cosine - std::sqrt(k)));
    }

    Renderer& m_renderer;
    const Geometry& m_geometry;
    const Camera& m_camera;
    int m_width;
    int m_height;
    double m_time;
    int m_recursionLimit;
    const std::vector<std::unique_ptr<SceneItem>>& m_lights;
    std::mutex m_countsMutex;
};

thread_local Renderer::Frame::Thread* Renderer::Frame::t_thread = nullptr;

Renderer::Renderer(Host& host, const LoadedModule& module)
    : m_host(host), m_geometry(std::make_unique<Geometry>()) {
    const Scene& scene = host.scene();
    const std::string source = scene.filename().empty() ? "scene" : scene.filename();
    for (const SurfaceDescription& surface : scene.surfaces()) {
        m_surfaces.push_back(std::make_unique<SurfaceNetwork>(host, module, surface, source));
    }
    for (const auto& object : scene.items(LWI_OBJECT)) {
        m_geometry->objects.push_back(object.get());
        m_geometry->meshes.push_back(meshOf(*object));
        const SurfaceNetwork* shader = nullptr;
        for (const auto& network : m_surfaces) {
            if (network->name() == object->surface) {
                shader = network.get();
            }
        }
        m_shaders.push_back(shader);
    }
    std::vector<const Mesh*> meshes;
    for (const Mesh& mesh : m_geometry->meshes) {
        meshes.push_back(&mesh);
    }
    m_geometry->rays = std::make_unique<RayScene>(meshes);
}

Renderer::~Renderer() = default;

FrameImage Renderer::renderFrame(const RenderPass& pass, int width, int height,
                                 const std::function<void(double)>& progress) {
    const Scene& scene = m_host.scene();
    FrameImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                        {backgroundColour[0], backgroundColour[1], backgroundColour[2]});
    image.marked.assign(image.pixels.size(), 0);
    const SceneItem* cameraItem = scene.find(scene.renderCamera(scene.time()));
    if (cameraItem == nullptr) {
        m_failures.report(std::string("scene"), "The scene has no camera to render from.", "");
        return image;
    }
    const Camera camera(*cameraItem, width, height);
    Frame frame(*this, camera, width, height, scene.time(), pass.recursionLimit());
    const int tiles = ((width + tileSize - 1) / tileSize) * ((height + tileSize - 1) / tileSize);
    std::atomic<int> nextTile{0};
    std::mutex progressMutex;
    int done = 0;
    auto tileDone = [&](int total) {
        if (progress) {
            std::lock_guard lock(progressMutex);
            progress(static_cast<double>(++done) / total);
        }
    };
    pass.onThreads([&](int thread) {
        // Nothing may leave a render thread: what the host itself fails at (memory) is
        // reported, and the tiles the thread did not finish keep the background.
        try {
            frame.work(thread, image, nextTile, tiles, tileDone);
        } catch (const std::exception& error) {
            m_failures.report(std::string("render thread"), error.what(), "");
        } catch (...) {
            m_failures.report(std::string("render thread"), "an unknown failure", "");
        }
    });
    return image;
}

} // namespace quarn::host
