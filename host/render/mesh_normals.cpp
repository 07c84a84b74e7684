#include "host/render/mesh_normals.h"

#include <cmath>
#include <map>
#include <numbers>

#include "host/render/mesh.h"
#include "host/render/vector_math.h"

namespace quarn::host {

using namespace math;

namespace {

Vec3 toVec(const std::array<float, 3>& v) {
    return {v[0], v[1], v[2]};
}

std::array<float, 3> toFloats(const Vec3& v) {
    return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

} // namespace

void smoothNormals(Mesh& mesh, double smoothingDegrees,
                   const std::vector<std::optional<std::array<float, 3>>>& given) {
    const std::size_t triangles = mesh.triangles.size();
    // Each face's normal with its area as length, and at unit length.
    std::vector<Vec3> weighted(triangles);
    std::vector<Vec3> facing(triangles);
    for (std::size_t t = 0; t < triangles; ++t) {
        const auto& [a, b, c] = mesh.triangles[t];
        const Vec3 p = toVec(mesh.positions[a]);
        weighted[t] = cross(toVec(mesh.positions[b]) - p, toVec(mesh.positions[c]) - p);
        facing[t] = unit(weighted[t]);
    }
    // The faces around each position, whichever vertex they use for it.
    std::map<std::array<float, 3>, std::vector<std::size_t>> around;
    for (std::size_t t = 0; t < triangles; ++t) {
        for (const unsigned vertex : mesh.triangles[t]) {
            around[mesh.positions[vertex]].push_back(t);
        }
    }
    const double limit = std::cos(smoothingDegrees * std::numbers::pi / 180.0);

    std::vector<std::array<float, 3>> corner(triangles * 3);
    bool flat = true;
    for (std::size_t t = 0; t < triangles; ++t) {
        for (std::size_t k = 0; k < 3; ++k) {
            const std::size_t at = t * 3 + k;
            Vec3 normal{};
            if (at < given.size() && given[at]) {
                normal = toVec(*given[at]);
            } else {
                for (const std::size_t other : around[mesh.positions[mesh.triangles[t][k]]]) {
                    if (other == t || dot(facing[t], facing[other]) >= limit) {
                        normal = normal + weighted[other];
                    }
                }
                normal = length(normal) > 0.0 ? unit(normal) : facing[t];
            }
            corner[at] = toFloats(normal);
            flat = flat && length(normal - facing[t]) < 1e-6;
        }
    }
    if (flat) {
        mesh.normals.clear();
        return;
    }

    // One vertex per position and normal.
    std::vector<std::array<float, 3>> positions;
    std::vector<std::array<float, 3>> normals;
    std::map<std::pair<unsigned, std::array<float, 3>>, unsigned> vertexOf;
    for (std::size_t t = 0; t < triangles; ++t) {
        for (std::size_t k = 0; k < 3; ++k) {
            unsigned& vertex = mesh.triangles[t][k];
            const auto [found, added] = vertexOf.try_emplace(
                std::pair(vertex, corner[t * 3 + k]), static_cast<unsigned>(positions.size()));
            if (added) {
                positions.push_back(mesh.positions[vertex]);
                normals.push_back(corner[t * 3 + k]);
            }
            vertex = found->second;
        }
    }
    mesh.positions = std::move(positions);
    mesh.normals = std::move(normals);
}

} // namespace quarn::host
