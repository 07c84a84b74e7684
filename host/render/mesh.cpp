#include "host/render/mesh.h"

#include <cmath>
#include <numbers>
#include <sstream>

#include "host/render/mesh_normals.h"
#include "host/render/obj_file.h"
#include "host/scene/scene.h"

namespace quarn::host {

namespace {

// Fine enough that a sphere's outline shows no facets at the sizes quarnhost renders.
constexpr unsigned sphereSegments = 48;
constexpr unsigned sphereRings = 24;

using Vector = std::array<float, 3>;

[[noreturn]] void fail(const SceneItem& object, const std::string& fault) {
    throw MeshError("object '" + object.name + "': " + fault);
}

std::string numberText(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

double positiveSize(const SceneItem& object, const char* what, double value) {
    if (!(value > 0.0) || !std::isfinite(value)) {
        fail(object,
             std::string(what) + " " + numberText(value) + " is not a positive finite number");
    }
    return value;
}

Vector vector(double x, double y, double z) {
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

void addPolygon(Mesh& mesh, std::initializer_list<std::array<unsigned, 3>> triangles) {
    for (const std::array<unsigned, 3>& triangle : triangles) {
        mesh.triangles.push_back(triangle);
        mesh.polygonOfTriangle.push_back(mesh.polygonCount);
    }
    ++mesh.polygonCount;
}

// A grid of rings between two poles that the first and last rings of triangles share, so the
// sphere is closed. Triangles wind counter-clockwise seen from outside.
Mesh sphere(double radius) {
    Mesh mesh;
    const auto addVertex = [&](double theta, double phi) {
        const Vector outward = vector(std::sin(theta) * std::cos(phi), std::cos(theta),
                                      std::sin(theta) * std::sin(phi));
        mesh.normals.push_back(outward);
        mesh.positions.push_back(
            vector(radius * outward[0], radius * outward[1], radius * outward[2]));
    };
    addVertex(0.0, 0.0);
    for (unsigned ring = 1; ring < sphereRings; ++ring) {
        for (unsigned segment = 0; segment < sphereSegments; ++segment) {
            addVertex(std::numbers::pi * ring / sphereRings,
                      2.0 * std::numbers::pi * segment / sphereSegments);
        }
    }
    addVertex(std::numbers::pi, 0.0);

    const unsigned northPole = 0;
    const auto southPole = static_cast<unsigned>(mesh.positions.size() - 1);
    const auto at = [](unsigned ring, unsigned segment) {
        return 1 + (ring - 1) * sphereSegments + segment % sphereSegments;
    };
    for (unsigned segment = 0; segment < sphereSegments; ++segment) {
        addPolygon(mesh, {{northPole, at(1, segment + 1), at(1, segment)}});
    }
    for (unsigned ring = 1; ring + 1 < sphereRings; ++ring) {
        for (unsigned segment = 0; segment < sphereSegments; ++segment) {
            const unsigned a = at(ring, segment);
            const unsigned b = at(ring, segment + 1);
            const unsigned c = at(ring + 1, segment + 1);
            const unsigned d = at(ring + 1, segment);
            addPolygon(mesh, {{a, b, c}, {a, c, d}});
        }
    }
    for (unsigned segment = 0; segment < sphereSegments; ++segment) {
        addPolygon(mesh,
                   {{southPole, at(sphereRings - 1, segment), at(sphereRings - 1, segment + 1)}});
    }
    return mesh;
}

// Facing up: one square polygon of two triangles.
Mesh plane(double width, double depth) {
    Mesh mesh;
    const double x = width / 2.0;
    const double z = depth / 2.0;
    mesh.positions = {vector(-x, 0, -z), vector(-x, 0, z), vector(x, 0, z), vector(x, 0, -z)};
    mesh.normals.assign(4, Vector{0.0F, 1.0F, 0.0F});
    addPolygon(mesh, {{0, 1, 2}, {0, 2, 3}});
    return mesh;
}

// Eight shared corners, shaded flat; each face one polygon wound counter-clockwise from outside.
Mesh box(const std::array<double, 3>& size) {
    Mesh mesh;
    for (unsigned corner = 0; corner < 8; ++corner) {
        // Bit 0 picks the +X side, bit 1 the +Y side, bit 2 the +Z side.
        const auto side = [&](unsigned axis) {
            return (corner >> axis & 1U) != 0 ? size[axis] / 2.0 : -size[axis] / 2.0;
        };
        mesh.positions.push_back(vector(side(0), side(1), side(2)));
    }
    const std::array<std::array<unsigned, 4>, 6> faces{{
        {0, 4, 6, 2}, // -X
        {1, 3, 7, 5}, // +X
        {0, 1, 5, 4}, // -Y
        {2, 6, 7, 3}, // +Y
        {0, 2, 3, 1}, // -Z
        {4, 5, 7, 6}, // +Z
    }};
    for (const auto& [a, b, c, d] : faces) {
        addPolygon(mesh, {{a, b, c}, {a, c, d}});
    }
    return mesh;
}

// Scaled about the shape's own origin, then moved to the object's position.
void place(Mesh& mesh, const SceneItem& object, double scale) {
    for (Vector& position : mesh.positions) {
        for (std::size_t axis = 0; axis < 3; ++axis) {
            position[axis] = static_cast<float>(position[axis] * scale + object.position[axis]);
            if (!std::isfinite(position[axis])) {
                fail(object, "the position of its " +
                                 std::string(shapeKindName(object.shape.kind)) +
                                 " is not a finite number");
            }
        }
    }
}

} // namespace

Mesh meshOf(const SceneItem& object) {
    const Shape& shape = object.shape;
    Mesh mesh;
    double scale = 1.0;
    switch (shape.kind) {
    case ShapeKind::None:
        return mesh;
    case ShapeKind::Sphere:
        mesh = sphere(positiveSize(object, "radius", shape.radius));
        break;
    case ShapeKind::Plane:
        mesh = plane(positiveSize(object, "width", shape.size[0]),
                     positiveSize(object, "depth", shape.size[2]));
        break;
    case ShapeKind::Box:
        mesh = box({positiveSize(object, "width", shape.size[0]),
                    positiveSize(object, "height", shape.size[1]),
                    positiveSize(object, "depth", shape.size[2])});
        smoothNormals(mesh, shape.smoothingAngle);
        break;
    case ShapeKind::Mesh:
        scale = positiveSize(object, "scale", shape.scale);
        try {
            mesh = readObjFile(shape.meshPath, shape.smoothingAngle);
        } catch (const MeshError& error) {
            fail(object, error.what());
        }
        break;
    }
    place(mesh, object, scale);
    return mesh;
}

} // namespace quarn::host
