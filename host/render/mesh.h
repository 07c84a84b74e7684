// The triangles of an object: its shape tessellated, or an OBJ file read through tinyobjloader,
// placed at the object's position in world space.
#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

namespace quarn::host {

struct Shape;
struct SceneItem;

// A mesh that cannot be had (a missing or unreadable OBJ file, a file with no triangles);
// what() names the file and the fault.
class MeshError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Mesh {
    std::vector<std::array<float, 3>> positions;
    // One per position, unit length; empty when the mesh is shaded flat (its geometric normals).
    std::vector<std::array<float, 3>> normals;
    std::vector<std::array<unsigned, 3>> triangles;
    // The polygon of the shape or file each triangle belongs to (a quad's two triangles share
    // one), counting from 0.
    std::vector<int> polygonOfTriangle;
    int polygonCount = 0;
};

// The object's shape in world space; an object with no shape has an empty mesh. Throws
// MeshError.
Mesh meshOf(const SceneItem& object);

} // namespace quarn::host
