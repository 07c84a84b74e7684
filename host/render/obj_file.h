// Wavefront OBJ files read through tinyobjloader into a mesh in the file's own coordinates.
#pragma once

#include <string>

#include "host/render/mesh.h"

namespace quarn::host {

// Every face of every shape of the file, fanned into triangles; a face's number is its place
// among all the file's faces. A corner keeps the file's normal where it has one; corners
// without are shaded smooth within smoothingDegrees (mesh_normals.h). Throws MeshError naming
// the file for a file that cannot be read or is not a regular file, has no faces, refers to a
// vertex or normal it lacks, or holds a number that is not finite.
Mesh readObjFile(const std::string& path, double smoothingDegrees);

} // namespace quarn::host
