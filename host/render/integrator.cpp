#include "host/render/integrator.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "host/nodes/host_nodes.h"
#include "host/render/failure_log.h"
#include "host/render/lighting.h"
#include "host/render/mesh.h"
#include "host/render/ray_scene.h"
#include "host/render/surface_network.h"
#include "host/scene/scene.h"

namespace quarn::host {

using namespace math;

namespace {

// Rays leave a surface this far along, so that they do not find it again.
constexpr double rayOffset = 1e-4;

Vec3 reflect(const Vec3& direction, const Vec3& normal) {
    return direction - normal * (2.0 * dot(direction, normal));
}

// Through the surface by Snell's law (the index is the surface's inside); a ray that cannot
// leave is reflected.
Vec3 refract(const RayHit& hit, const Vec3& direction, double index) {
    const bool entering = hit.frontFace;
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

} // namespace

TraceState::TraceState(int thread, const RayScene& rays, std::size_t nodeOrdinals,
                       std::size_t inputOrdinals, FailureSink* failures, bool timeNodes)
    : m_thread(thread), m_scene(rays) {
    m_evaluations.nodes.assign(nodeOrdinals, 0);
    if (timeNodes) {
        m_evaluations.nanoseconds.assign(nodeOrdinals, 0);
        m_evaluations.timedEvaluations.assign(nodeOrdinals, 0);
    }
    m_evaluations.inputs.assign(inputOrdinals, 0);
    m_evaluations.unasked.assign(nodeOrdinals, 0);
    m_sample.counts = &m_evaluations;
    m_sample.failures = failures;
    m_sample.shadows = this;
}

bool TraceState::blocked(const SceneItem& light, const std::array<double, 3>& position,
                         const Illumination& lit) {
    ++m_rays.shadow;
    const Vec3 towards = lit.direction * -1.0;
    double far = 1e30;
    if (light.lightKind != LightKind::Distant) {
        far = length(light.position - position) - rayOffset;
    }
    const bool atShading = m_shading != nullptr && m_shading->position == position;
    const Vec3& origin = atShading ? m_shading->shadowOrigin : position;
    return far > rayOffset && m_scene.occluded(origin, towards, rayOffset, far);
}

TraceState::Shading::Shading(TraceState& state, const RayHit& hit)
    : m_state(state), m_before(state.m_shading) {
    state.m_shading = &hit;
}

TraceState::Shading::~Shading() {
    m_state.m_shading = m_before;
}

Integrator::Integrator(const RayScene& rays, std::span<const RenderObject> objects,
                       std::span<const std::unique_ptr<SceneItem>> lights, int recursionLimit,
                       double time, double spotAngle, LWIlluminateFunc* illuminate,
                       FailureLog& failures)
    : m_rays(rays), m_objects(objects), m_lights(lights), m_recursionLimit(recursionLimit),
      m_time(time), m_spotAngle(spotAngle), m_illuminate(illuminate), m_failures(failures) {}

Vec3 Integrator::trace(TraceState& state, const Ray& ray, LWItemID source) const {
    ++state.rays().camera;
    return follow(state, ray, 0, source);
}

Vec3 Integrator::follow(TraceState& state, const Ray& ray, int bounces, LWItemID source) const {
    const std::optional<RayHit> hit =
        m_rays.intersect(ray.origin, ray.direction, bounces == 0 ? 0.0 : rayOffset, 1e30);
    if (!hit) {
        return backgroundColour;
    }
    return shade(state, *hit, ray.direction, bounces, source);
}

Spot Integrator::spotAt(const TraceState& state, const RayHit& hit, const Vec3& direction,
                        int bounces, LWItemID source) const {
    const RenderObject& object = m_objects[static_cast<std::size_t>(hit.mesh)];
    const SceneItem& item = *object.item;
    const Mesh& mesh = *object.mesh;
    Spot spot;
    spot.thread = state.thread();
    spot.bounces = bounces;
    spot.raySource = source;
    spot.object = item.id;
    spot.polygonIndex = mesh.polygonOfTriangle[static_cast<std::size_t>(hit.triangle)];
    spot.polygon = polygonHandle(item.id, spot.polygonIndex);
    spot.position = hit.position;
    spot.normal = hit.normal;
    spot.geometricNormal = hit.geometricNormal;
    spot.objectPosition = hit.position - item.position;
    spot.rayDirection = direction;
    spot.rayLength = hit.distance;
    spot.spotSize = hit.distance * m_spotAngle;
    spot.time = m_time;
    spot.illuminate = m_illuminate;
    return spot;
}

Vec3 Integrator::shade(TraceState& state, const RayHit& hit, const Vec3& direction, int bounces,
                       LWItemID source) const {
    ++state.rays().spots;
    const RenderObject& object = m_objects[static_cast<std::size_t>(hit.mesh)];
    const SceneItem& item = *object.item;
    const Spot spot = spotAt(state, hit, direction, bounces, source);
    LWNodalAccess access = makeAccess(spot, &state.sample());
    const TraceState::Shading shading(state, hit);

    const SurfaceNetwork* network = object.shader;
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

    const Vec3 local =
        lightSurface({values.colour, diffuse, specular, values.glossiness, values.luminosity},
                     {hit.position, hit.normal, direction}, m_lights, state);

    const bool deeper = bounces < m_recursionLimit;
    Vec3 reflected{};
    if (deeper && std::max({reflection[0], reflection[1], reflection[2]}) > 0.0) {
        ++state.rays().secondary;
        reflected = follow(state, {hit.position, unit(reflect(direction, hit.normal))}, bounces + 1,
                           item.id);
    }
    Vec3 refracted{};
    if (deeper && transparency > 0.0) {
        ++state.rays().secondary;
        refracted = follow(state, {hit.position, refract(hit, direction, values.refraction)},
                           bounces + 1, item.id);
    }
    const Vec3 opaque = local * (Vec3{1.0, 1.0, 1.0} - reflection) + reflection * reflected;
    return checked(state, network,
                   opaque * (1.0 - transparency) + refraction * refracted * transparency);
}

Vec3 Integrator::checked(TraceState& state, const SurfaceNetwork* network,
                         const Vec3& colour) const {
    if (finite(colour)) {
        return colour;
    }
    state.sample().failed = true;
    m_failures.report(network != nullptr ? "surface \"" + network->name() + "\""
                                         : std::string("surface"),
                      "The surface gave a colour that is not a number.", "");
    return Vec3{};
}

} // namespace quarn::host
