// Normals for a mesh that has none of its own (an OBJ file without them, a box): each corner
// shaded with the mean of the faces around its position that meet its own face within a
// smoothing angle, so curved surfaces look curved and creases stay sharp.
#pragma once

#include <array>
#include <optional>
#include <vector>

namespace quarn::host {

struct Mesh;

// Gives the mesh's corners their normals: a corner's given normal where given holds one
// (three per triangle, unit length), else the area-weighted mean of the faces touching its
// position whose normals lie within smoothingDegrees of its face's. Vertices are split so each
// keeps one normal. A mesh whose every corner comes out as its face's normal stays flat (no
// normals). The mesh's own normals, if any, are replaced.
void smoothNormals(Mesh& mesh, double smoothingDegrees,
                   const std::vector<std::optional<std::array<float, 3>>>& given = {});

} // namespace quarn::host
