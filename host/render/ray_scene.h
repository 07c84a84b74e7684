// Ray intersection over the scene's meshes through Embree. Built once per frame on the
// interface thread; intersect and occluded are safe from any number of threads at once.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace quarn::host {

struct Mesh;

// Embree could not be started or refused the geometry; what() says why.
class RayTracingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct RayHit {
    int mesh = -1;     // index into the meshes the scene was built from
    int triangle = -1; // index into that mesh's triangles
    double distance = 0.0;
    std::array<double, 3> position{};
    // Unit length, facing against the ray: the interpolated normal where the mesh has normals.
    std::array<double, 3> normal{};
    std::array<double, 3> geometricNormal{};
    // Whether the ray met the side about which the triangle's corners turn counter-clockwise:
    // the outside of a closed mesh, so a ray there enters it.
    bool frontFace = true;
    // Where shadow rays leave from: the position lifted off its flat triangle towards the smooth
    // surface the vertex normals describe (the position itself on a mesh shaded flat), so that
    // a faceted ball's own facets do not cut its lit side off in steps along the terminator.
    std::array<double, 3> shadowOrigin{};
};

class RayScene {
public:
    // The meshes must outlive the scene; empty meshes are allowed and never hit.
    explicit RayScene(const std::vector<const Mesh*>& meshes);
    ~RayScene();
    RayScene(const RayScene&) = delete;
    RayScene& operator=(const RayScene&) = delete;

    // The nearest hit along origin + t * direction with near < t < far; direction need not be
    // unit length (distance is in units of its length). Nothing behind the origin is found: a
    // near below 0 counts as 0. A ray with a non-finite or zero part hits nothing.
    std::optional<RayHit> intersect(const std::array<double, 3>& origin,
                                    const std::array<double, 3>& direction, double near,
                                    double far) const;
    // Whether anything lies along the ray with near < t < far.
    bool occluded(const std::array<double, 3>& origin, const std::array<double, 3>& direction,
                  double near, double far) const;

private:
    struct Embree;
    std::unique_ptr<Embree> m_embree;
    std::vector<const Mesh*> m_meshes;
};

} // namespace quarn::host
