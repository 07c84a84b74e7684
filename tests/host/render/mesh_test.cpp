// The triangles of an object's shape: tessellated spheres, planes and boxes, and OBJ files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <numbers>
#include <utility>

#include "host/render/mesh.h"
#include "host/scene/scene.h"
#include "tests/support/paths.h"

namespace quarn::test {
namespace {

using host::Mesh;
using host::MeshError;
using host::ShapeKind;

host::SceneItem objectOf(ShapeKind kind, std::array<double, 3> position = {}) {
    host::SceneItem object;
    object.name = "Thing";
    object.position = position;
    object.shape.kind = kind;
    return object;
}

host::SceneItem meshObject(const std::string& file) {
    host::SceneItem object = objectOf(ShapeKind::Mesh);
    object.shape.mesh = file;
    object.shape.meshPath = dataFile("meshes/" + file);
    return object;
}

double distance(const std::array<float, 3>& point, const std::array<double, 3>& centre) {
    return std::hypot(point[0] - centre[0], point[1] - centre[1], point[2] - centre[2]);
}

// A closed surface wound counter-clockwise from outside: every edge is walked once each way.
// Answers the volume it encloses, positive when the triangles face out.
double closedVolume(const Mesh& mesh) {
    std::map<std::pair<unsigned, unsigned>, int> walks;
    double volume = 0.0;
    for (const auto& [a, b, c] : mesh.triangles) {
        ++walks[{a, b}];
        ++walks[{b, c}];
        ++walks[{c, a}];
        const auto& p = mesh.positions[a];
        const auto& q = mesh.positions[b];
        const auto& r = mesh.positions[c];
        volume += (double(p[0]) * (double(q[1]) * r[2] - double(q[2]) * r[1]) -
                   double(p[1]) * (double(q[0]) * r[2] - double(q[2]) * r[0]) +
                   double(p[2]) * (double(q[0]) * r[1] - double(q[1]) * r[0])) /
                  6.0;
    }
    for (const auto& [edge, count] : walks) {
        EXPECT_EQ(count, 1) << "edge " << edge.first << "-" << edge.second;
        EXPECT_EQ(walks.count({edge.second, edge.first}), 1U)
            << "edge " << edge.first << "-" << edge.second << " has no neighbour";
    }
    return volume;
}

TEST(MeshOf, AnObjectWithoutAShapeHasNoTriangles) {
    const Mesh mesh = host::meshOf(objectOf(ShapeKind::None));
    EXPECT_TRUE(mesh.positions.empty());
    EXPECT_TRUE(mesh.triangles.empty());
    EXPECT_EQ(mesh.polygonCount, 0);
}

TEST(MeshOf, ASphereIsAClosedGridOfQuadsWithTrianglesAtItsPolesAndNormalsPointingOut) {
    host::SceneItem ball = objectOf(ShapeKind::Sphere, {1.0, -2.0, 3.0});
    ball.shape.radius = 2.0;
    const Mesh mesh = host::meshOf(ball);

    // 48 segments: a cap of triangles at each pole and 22 rings of quads between.
    EXPECT_EQ(mesh.polygonCount, 48 + 22 * 48 + 48);
    EXPECT_EQ(mesh.triangles.size(), 48U + 22U * 48U * 2U + 48U);
    ASSERT_EQ(mesh.polygonOfTriangle.size(), mesh.triangles.size());
    std::map<int, int> trianglesOfPolygon;
    for (const int polygon : mesh.polygonOfTriangle) {
        ++trianglesOfPolygon[polygon];
    }
    EXPECT_EQ(static_cast<int>(trianglesOfPolygon.size()), mesh.polygonCount);
    EXPECT_EQ(std::count_if(trianglesOfPolygon.begin(), trianglesOfPolygon.end(),
                            [](const auto& entry) { return entry.second == 1; }),
              96);

    ASSERT_EQ(mesh.normals.size(), mesh.positions.size());
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        EXPECT_NEAR(distance(mesh.positions[i], ball.position), 2.0, 1e-5);
        for (std::size_t axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(mesh.normals[i][axis],
                        (mesh.positions[i][axis] - ball.position[axis]) / 2.0, 1e-5);
        }
    }
    const double sphereVolume = 4.0 / 3.0 * std::numbers::pi * 8.0;
    const double volume = closedVolume(mesh);
    EXPECT_GT(volume, 0.98 * sphereVolume);
    EXPECT_LT(volume, sphereVolume);
}

TEST(MeshOf, APlaneIsOnePolygonFacingUpAroundItsPosition) {
    host::SceneItem floor = objectOf(ShapeKind::Plane, {1.0, -1.0, 0.0});
    floor.shape.size = {4.0, 99.0, 2.0};
    const Mesh mesh = host::meshOf(floor);

    EXPECT_EQ(mesh.polygonCount, 1);
    EXPECT_EQ(mesh.polygonOfTriangle, (std::vector<int>{0, 0}));
    ASSERT_EQ(mesh.normals.size(), mesh.positions.size());
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        EXPECT_EQ(mesh.normals[i], (std::array<float, 3>{0.0F, 1.0F, 0.0F}));
        EXPECT_EQ(std::abs(mesh.positions[i][0] - 1.0F), 2.0F);
        EXPECT_EQ(mesh.positions[i][1], -1.0F);
        EXPECT_EQ(std::abs(mesh.positions[i][2]), 1.0F);
    }
}

TEST(MeshOf, ABoxIsSixFlatPolygonsClosingItsVolume) {
    host::SceneItem crate = objectOf(ShapeKind::Box, {10.0, 0.0, 0.0});
    crate.shape.size = {2.0, 4.0, 6.0};
    const Mesh mesh = host::meshOf(crate);

    EXPECT_EQ(mesh.polygonCount, 6);
    EXPECT_EQ(mesh.polygonOfTriangle, (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5}));
    EXPECT_TRUE(mesh.normals.empty());
    for (const auto& position : mesh.positions) {
        EXPECT_EQ(std::abs(position[0] - 10.0F), 1.0F);
        EXPECT_EQ(std::abs(position[1]), 2.0F);
        EXPECT_EQ(std::abs(position[2]), 3.0F);
    }
    EXPECT_DOUBLE_EQ(closedVolume(mesh), 48.0);
}

TEST(MeshOf, AnObjFileIsFannedIntoTrianglesThatKnowTheirFaceAcrossAllItsObjects) {
    host::SceneItem object = meshObject("quad_and_triangle.obj");
    object.shape.scale = 2.0;
    object.position = {0.0, 0.0, 5.0};
    const Mesh mesh = host::meshOf(object);

    EXPECT_EQ(mesh.polygonCount, 2);
    EXPECT_EQ(mesh.polygonOfTriangle, (std::vector<int>{0, 0, 1}));
    EXPECT_TRUE(mesh.normals.empty());
    ASSERT_EQ(mesh.positions.size(), 7U);
    EXPECT_EQ(mesh.positions[2], (std::array<float, 3>{2.0F, 2.0F, 5.0F}));
    EXPECT_EQ(mesh.triangles[2], (std::array<unsigned, 3>{4, 5, 6}));
}

TEST(MeshOf, AnObjFileKeepsItsOwnNormalsAtUnitLengthWhereItHasThem) {
    const Mesh smooth = host::meshOf(meshObject("smooth_triangle.obj"));
    ASSERT_EQ(smooth.normals.size(), 3U);
    EXPECT_EQ(smooth.normals[0], (std::array<float, 3>{0.0F, 0.0F, 1.0F}));
    EXPECT_NEAR(smooth.normals[2][1], 0.6F, 1e-6);
    EXPECT_NEAR(smooth.normals[2][2], 0.8F, 1e-6);

    const Mesh partly = host::meshOf(meshObject("partly_smooth.obj"));
    ASSERT_EQ(partly.triangles.size(), 1U);
    ASSERT_EQ(partly.normals.size(), 3U);
    EXPECT_NEAR(partly.normals[0][1], 0.6F, 1e-6);
    EXPECT_EQ(partly.normals[2], (std::array<float, 3>{0.0F, 0.0F, 1.0F}))
        << "a corner without a normal takes its face's";
}

// Corners without normals are shaded smooth where their faces meet within the object's
// smoothing angle, and flat across sharper creases.
TEST(MeshOf, FacesWithoutNormalsAreSmoothedWithinTheSmoothingAngle) {
    host::SceneItem object = meshObject("folded.obj");
    const Mesh smooth = host::meshOf(object);
    ASSERT_EQ(smooth.triangles.size(), 2U);
    ASSERT_EQ(smooth.normals.size(), smooth.positions.size());
    // The shared edge's corners lean halfway, 15 degrees, between the two faces.
    const double half = 15.0 * std::numbers::pi / 180.0;
    int shared = 0;
    for (std::size_t i = 0; i < smooth.positions.size(); ++i) {
        if (smooth.positions[i][1] == 0.0F && smooth.positions[i][2] == 0.0F) {
            ++shared;
            EXPECT_NEAR(smooth.normals[i][1], std::sin(half), 1e-6);
            EXPECT_NEAR(smooth.normals[i][2], std::cos(half), 1e-6);
        }
    }
    EXPECT_EQ(shared, 2) << "the two faces share their edge's vertices";

    object.shape.smoothingAngle = 20.0;
    EXPECT_TRUE(host::meshOf(object).normals.empty()) << "a crease beyond the angle stays flat";
    object.shape.smoothingAngle = 0.0;
    EXPECT_TRUE(host::meshOf(object).normals.empty());
}

TEST(MeshOf, AnObjFileThatCannotBeUsedIsRefusedNamingTheFileAndTheFault) {
    const struct {
        const char* file;
        const char* fault;
    } cases[] = {
        {"missing.obj", "cannot be read: No such file or directory"},
        {"", "cannot be read: it is a folder"},
        {"no_faces.obj", "has no faces"},
        {"vertex_out_of_range.obj", "face 2 refers to vertex 9 of 3"},
        {"normal_out_of_range.obj", "face 1 refers to normal 2 of 1"},
        {"nan_vertex.obj", "line 2: 'nan' is not a finite number"},
        {"infinite_normal.obj", "line 4: '1e999' is not a finite number"},
        {"truncated.obj", "line 5: a vertex needs three numbers, found 2"},
        {"zero_index.obj", "line 4"},
    };
    for (const auto& [file, fault] : cases) {
        try {
            host::meshOf(meshObject(file));
            ADD_FAILURE() << file << " was taken";
        } catch (const MeshError& error) {
            const std::string message = error.what();
            EXPECT_NE(
                message.find("object 'Thing': mesh file '" + dataFile("meshes/") + file + "'"),
                std::string::npos)
                << message;
            EXPECT_NE(message.find(fault), std::string::npos) << message;
        }
    }
}

// A pipe would wait for a writer and a device may never end: both are refused at once.
TEST(MeshOf, AMeshPathThatNamesNoRegularFileIsRefusedWithoutWaiting) {
    const std::filesystem::path fifo =
        std::filesystem::temp_directory_path() / ("quarn-mesh-pipe-" + std::to_string(::getpid()));
    std::filesystem::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo.string(), std::string("/dev/zero")}) {
        host::SceneItem object = objectOf(ShapeKind::Mesh);
        object.shape.mesh = path;
        object.shape.meshPath = path;
        try {
            host::meshOf(object);
            ADD_FAILURE() << path << " was taken";
        } catch (const MeshError& error) {
            EXPECT_NE(
                std::string(error.what())
                    .find("mesh file '" + path + "': cannot be read: it is not a regular file"),
                std::string::npos)
                << error.what();
        }
    }
    std::filesystem::remove(fifo);
}

TEST(MeshOf, AShapeOfNoSizeOrNowhereIsRefusedNamingTheObject) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    using Change = void (*)(host::SceneItem&);
    const struct {
        ShapeKind kind;
        Change change;
        const char* fault;
    } cases[] = {
        {ShapeKind::Sphere, [](host::SceneItem& o) { o.shape.radius = 0.0; },
         "radius 0 is not a positive finite number"},
        {ShapeKind::Sphere, [](host::SceneItem& o) { o.shape.radius = nan; },
         "radius nan is not a positive finite number"},
        {ShapeKind::Plane, [](host::SceneItem& o) { o.shape.size[0] = -1.0; },
         "width -1 is not a positive finite number"},
        {ShapeKind::Box, [](host::SceneItem& o) { o.shape.size[1] = inf; },
         "height inf is not a positive finite number"},
        {ShapeKind::Mesh, [](host::SceneItem& o) { o.shape.scale = 0.0; },
         "scale 0 is not a positive finite number"},
        {ShapeKind::Box, [](host::SceneItem& o) { o.position[1] = nan; },
         "the position of its box is not a finite number"},
        // Finite in doubles, beyond the floats the renderer works in.
        {ShapeKind::Sphere, [](host::SceneItem& o) { o.position[0] = 1e300; },
         "the position of its sphere is not a finite number"},
    };
    for (const auto& [kind, change, fault] : cases) {
        host::SceneItem object = objectOf(kind);
        change(object);
        try {
            host::meshOf(object);
            ADD_FAILURE() << fault << ": taken";
        } catch (const MeshError& error) {
            EXPECT_EQ(error.what(), std::string("object 'Thing': ") + fault);
        }
    }
}

} // namespace
} // namespace quarn::test
