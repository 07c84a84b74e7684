#include "host/render/ray_scene.h"

#include <embree3/rtcore.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>

#include "host/render/mesh.h"

namespace quarn::host {

namespace {

using Vector = std::array<double, 3>;

const char* errorName(RTCError code) {
    switch (code) {
    case RTC_ERROR_NONE:
        return "no error";
    case RTC_ERROR_INVALID_ARGUMENT:
        return "invalid argument";
    case RTC_ERROR_INVALID_OPERATION:
        return "invalid operation";
    case RTC_ERROR_OUT_OF_MEMORY:
        return "out of memory";
    case RTC_ERROR_UNSUPPORTED_CPU:
        return "unsupported processor";
    case RTC_ERROR_CANCELLED:
        return "cancelled";
    case RTC_ERROR_UNKNOWN:
        break;
    }
    return "unknown error";
}

double dot(const Vector& a, const Vector& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// At unit length and on the side the ray comes from; false for a zero or non-finite vector.
bool faceAgainst(Vector& normal, const Vector& direction) {
    const double size = std::sqrt(dot(normal, normal));
    if (!(size > 0.0) || !std::isfinite(size)) {
        return false;
    }
    const double sign = dot(normal, direction) > 0.0 ? -1.0 : 1.0;
    for (double& component : normal) {
        component *= sign / size;
    }
    return true;
}

// The float nearest above or below a bound, so the float bounds Embree takes keep the strict
// near < t < far of the interface.
float floatAbove(double value) {
    const auto rounded = static_cast<float>(value);
    return static_cast<double>(rounded) <= value
               ? std::nextafter(rounded, std::numeric_limits<float>::infinity())
               : rounded;
}
float floatBelow(double value) {
    const auto rounded = static_cast<float>(value);
    return static_cast<double>(rounded) >= value
               ? std::nextafter(rounded, -std::numeric_limits<float>::infinity())
               : rounded;
}

// Fills Embree's ray; false for a ray that can hit nothing: a non-finite origin or direction
// (also once in floats), a zero direction, or no room between the bounds. Embree does not look
// behind the origin, so a near bound below 0 counts as 0.
bool prepareRay(RTCRay& ray, const Vector& origin, const Vector& direction, double near,
                double far) {
    if (std::isnan(near) || std::isnan(far)) {
        return false;
    }
    ray.org_x = static_cast<float>(origin[0]);
    ray.org_y = static_cast<float>(origin[1]);
    ray.org_z = static_cast<float>(origin[2]);
    ray.dir_x = static_cast<float>(direction[0]);
    ray.dir_y = static_cast<float>(direction[1]);
    ray.dir_z = static_cast<float>(direction[2]);
    for (const float value : {ray.org_x, ray.org_y, ray.org_z, ray.dir_x, ray.dir_y, ray.dir_z}) {
        if (!std::isfinite(value)) {
            return false;
        }
    }
    if (ray.dir_x == 0.0F && ray.dir_y == 0.0F && ray.dir_z == 0.0F) {
        return false;
    }
    ray.tnear = floatAbove(std::max(near, 0.0));
    ray.tfar = floatBelow(far);
    ray.time = 0.0F;
    ray.mask = std::numeric_limits<unsigned>::max();
    ray.id = 0;
    ray.flags = 0;
    return ray.tnear <= ray.tfar;
}

struct DeviceRelease {
    void operator()(RTCDevice device) const { rtcReleaseDevice(device); }
};
struct SceneRelease {
    void operator()(RTCScene scene) const { rtcReleaseScene(scene); }
};
struct GeometryRelease {
    void operator()(RTCGeometry geometry) const { rtcReleaseGeometry(geometry); }
};
using GeometryHandle = std::unique_ptr<RTCGeometryTy, GeometryRelease>;

// Embree reads whatever the buffers say, so a mesh is checked before it gets there.
void checkMesh(const Mesh& mesh, std::size_t index) {
    const std::string name = "mesh " + std::to_string(index);
    if (!mesh.normals.empty() && mesh.normals.size() != mesh.positions.size()) {
        throw RayTracingError(name + " has " + std::to_string(mesh.normals.size()) +
                              " normals for " + std::to_string(mesh.positions.size()) +
                              " positions");
    }
    for (const std::array<float, 3>& position : mesh.positions) {
        for (const float value : position) {
            if (!std::isfinite(value)) {
                throw RayTracingError(name + " has a position that is not a finite number");
            }
        }
    }
    for (const std::array<unsigned, 3>& triangle : mesh.triangles) {
        for (const unsigned corner : triangle) {
            if (corner >= mesh.positions.size()) {
                throw RayTracingError(name + " has a triangle on vertex " + std::to_string(corner) +
                                      " of " + std::to_string(mesh.positions.size()));
            }
        }
    }
}

} // namespace

struct RayScene::Embree {
    // Errors Embree reports through the callback, which may run on any thread; the first one
    // is kept, as later ones usually follow from it.
    std::mutex errorLock;
    std::string firstError;
    // The device outlives the scene: declared first, released last.
    std::unique_ptr<RTCDeviceTy, DeviceRelease> device;
    std::unique_ptr<RTCSceneTy, SceneRelease> scene;

    static void onError(void* self, RTCError code, const char* text) {
        auto& embree = *static_cast<Embree*>(self);
        const std::lock_guard lock(embree.errorLock);
        if (embree.firstError.empty()) {
            embree.firstError = std::string(errorName(code)) + ": " + (text ? text : "");
        }
    }

    // Throws RayTracingError with what Embree said if anything went wrong so far.
    void check(const char* step) {
        const RTCError code = rtcGetDeviceError(device.get());
        const std::lock_guard lock(errorLock);
        if (code != RTC_ERROR_NONE || !firstError.empty()) {
            throw RayTracingError(std::string("Embree could not ") + step + ": " +
                                  (firstError.empty() ? errorName(code) : firstError));
        }
    }

    void addMesh(const Mesh& mesh, unsigned id) {
        const GeometryHandle geometry(rtcNewGeometry(device.get(), RTC_GEOMETRY_TYPE_TRIANGLE));
        check("make a triangle geometry");
        auto* positions = static_cast<float*>(
            rtcSetNewGeometryBuffer(geometry.get(), RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3,
                                    sizeof(float) * 3, mesh.positions.size()));
        auto* triangles = static_cast<unsigned*>(
            rtcSetNewGeometryBuffer(geometry.get(), RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3,
                                    sizeof(unsigned) * 3, mesh.triangles.size()));
        check("hold a mesh");
        std::memcpy(positions, mesh.positions.data(), mesh.positions.size() * sizeof(float) * 3);
        std::memcpy(triangles, mesh.triangles.data(), mesh.triangles.size() * sizeof(unsigned) * 3);
        rtcCommitGeometry(geometry.get());
        // The geometry's ID is the mesh's index, so a hit names its mesh without a table.
        rtcAttachGeometryByID(scene.get(), geometry.get(), id);
        check("take a mesh");
    }
};

RayScene::RayScene(const std::vector<const Mesh*>& meshes)
    : m_embree(std::make_unique<Embree>()), m_meshes(meshes) {
    for (std::size_t index = 0; index < meshes.size(); ++index) {
        if (meshes[index] == nullptr) {
            throw RayTracingError("mesh " + std::to_string(index) + " is missing");
        }
        checkMesh(*meshes[index], index);
    }
    m_embree->device.reset(rtcNewDevice(nullptr));
    if (!m_embree->device) {
        throw RayTracingError(std::string("Embree could not start: ") +
                              errorName(rtcGetDeviceError(nullptr)));
    }
    rtcSetDeviceErrorFunction(m_embree->device.get(), &Embree::onError, m_embree.get());
    m_embree->scene.reset(rtcNewScene(m_embree->device.get()));
    m_embree->check("make a scene");
    // Robust: rays through an edge or a corner shared by triangles do not slip between them.
    rtcSetSceneFlags(m_embree->scene.get(), RTC_SCENE_FLAG_ROBUST);
    for (std::size_t index = 0; index < meshes.size(); ++index) {
        if (!meshes[index]->triangles.empty()) {
            m_embree->addMesh(*meshes[index], static_cast<unsigned>(index));
        }
    }
    rtcCommitScene(m_embree->scene.get());
    m_embree->check("build the scene");
}

RayScene::~RayScene() = default;

std::optional<RayHit> RayScene::intersect(const Vector& origin, const Vector& direction,
                                          double near, double far) const {
    RTCRayHit query{};
    if (!prepareRay(query.ray, origin, direction, near, far)) {
        return std::nullopt;
    }
    query.hit.geomID = RTC_INVALID_GEOMETRY_ID;
    query.hit.instID[0] = RTC_INVALID_GEOMETRY_ID;
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    rtcIntersect1(m_embree->scene.get(), &context, &query);
    if (query.hit.geomID == RTC_INVALID_GEOMETRY_ID) {
        return std::nullopt;
    }

    RayHit hit;
    hit.mesh = static_cast<int>(query.hit.geomID);
    hit.triangle = static_cast<int>(query.hit.primID);
    hit.distance = query.ray.tfar;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        hit.position[axis] = origin[axis] + hit.distance * direction[axis];
    }
    hit.geometricNormal = {query.hit.Ng_x, query.hit.Ng_y, query.hit.Ng_z};
    // Embree's normal is the edges' cross product, (v1 - v0) x (v2 - v0), before it is turned.
    hit.frontFace = dot(hit.geometricNormal, direction) < 0.0;
    if (!faceAgainst(hit.geometricNormal, direction)) {
        // A sliver too thin for a float normal: straight back along the ray will do.
        hit.geometricNormal = {-direction[0], -direction[1], -direction[2]};
        faceAgainst(hit.geometricNormal, direction);
    }
    hit.normal = hit.geometricNormal;
    hit.shadowOrigin = hit.position;

    const Mesh& mesh = *m_meshes[query.hit.geomID];
    if (!mesh.normals.empty()) {
        const std::array<unsigned, 3>& corners = mesh.triangles[query.hit.primID];
        const std::array<double, 3> weights{1.0 - query.hit.u - query.hit.v, query.hit.u,
                                            query.hit.v};
        Vector normal{};
        for (std::size_t corner = 0; corner < 3; ++corner) {
            for (std::size_t axis = 0; axis < 3; ++axis) {
                normal[axis] += weights[corner] * mesh.normals[corners[corner]][axis];
            }
        }
        // The vertex normals turned to the side the ray came from, as the normal is.
        const double side = dot(normal, direction) > 0.0 ? -1.0 : 1.0;
        if (faceAgainst(normal, direction)) {
            hit.normal = normal;
        }
        // Each corner's tangent plane, where the position lies below it, lifts the position up
        // to it, weighted as the normals are: on a sphere's facets, about up to the sphere.
        for (std::size_t corner = 0; corner < 3; ++corner) {
            const std::array<float, 3>& at = mesh.positions[corners[corner]];
            const std::array<float, 3>& facing = mesh.normals[corners[corner]];
            double below = 0.0;
            for (std::size_t axis = 0; axis < 3; ++axis) {
                below += (hit.position[axis] - at[axis]) * side * facing[axis];
            }
            if (below < 0.0) {
                for (std::size_t axis = 0; axis < 3; ++axis) {
                    hit.shadowOrigin[axis] -= weights[corner] * below * side * facing[axis];
                }
            }
        }
    }
    return hit;
}

bool RayScene::occluded(const Vector& origin, const Vector& direction, double near,
                        double far) const {
    RTCRay ray{};
    if (!prepareRay(ray, origin, direction, near, far)) {
        return false;
    }
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    rtcOccluded1(m_embree->scene.get(), &context, &ray);
    // Embree marks a blocked ray by setting its far bound to minus infinity.
    return ray.tfar == -std::numeric_limits<float>::infinity();
}

} // namespace quarn::host
