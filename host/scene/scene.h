// The scene behind the host: its name and render settings, the current time, its items of each
// type in the host's order, and which camera renders which frames. Plug-ins see it through the
// scene, time and item services (scene_services.h).
//
// Threads: the scene changes on the interface thread only; render threads read it while it
// holds still.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/nodes/surface_description.h"
#include "hostapi/lwnode.h"
#include "hostapi/lwscene.h"

namespace quarn::host {

// A master server the scene runs, with the line that names it.
struct MasterDescription {
    std::string server;
    int line = 0;
};

enum class LightKind { Distant, Point, Spot };

enum class ShapeKind { None, Sphere, Plane, Box, Mesh };

// What an object is made of. Shapes sit at the object's position: a sphere of a radius, a
// plane facing up (+Y) of a width (X) and depth (Z), an axis-aligned box of three sizes, or
// the triangles of an OBJ file scaled about its own origin.
struct Shape {
    ShapeKind kind = ShapeKind::None;
    double radius = 0.5;
    std::array<double, 3> size{1.0, 1.0, 1.0};
    // Meshes: the file as the scene names it, and where it was found (beside the scene file
    // when the name is relative).
    std::string mesh;
    std::string meshPath;
    double scale = 1.0;
    // Where a mesh has no normals of its own (an OBJ file without them, a box), corners whose
    // polygons meet at less than this angle (degrees) are shaded smooth; 89.5 as the host's
    // surfaces. 0 shades every polygon flat.
    double smoothingAngle = 89.5;
};

struct SceneItem {
    LWItemID id = nullptr;
    int type = LWI_OBJECT;
    std::string name;
    std::array<double, 3> position{};
    // Where the item points (lights and cameras): a direction, normalised when used.
    std::array<double, 3> direction{0.0, 0.0, 1.0};
    // Lights only.
    LightKind lightKind = LightKind::Distant;
    std::array<double, 3> colour{1.0, 1.0, 1.0};
    double intensity = 1.0;
    bool shadows = true;
    // Cameras only: the horizontal field of view in degrees, above 0 and below 180.
    double fieldOfView = 60.0;
    // Objects only: the geometry, and the name of the surface that shades it (empty: the
    // host's plain grey).
    Shape shape;
    std::string surface;
};

const char* itemTypeName(int type);
// The type of a name as scene files and quarnhost write it ("object", "light", ...).
std::optional<int> itemTypeFromName(const std::string& name);
const char* lightKindName(LightKind kind);
std::optional<LightKind> lightKindFromName(const std::string& name);
const char* shapeKindName(ShapeKind kind);
std::optional<ShapeKind> shapeKindFromName(const std::string& name);

class Scene {
public:
    // An empty scene: no items, 30 frames per second, frames 0 to 60, one render thread.
    Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Back to an empty scene, in place: the records the services hand out stay where they are.
    // Item IDs handed out before are never handed out again.
    void clear();
    // The default scene: one camera, one light and one object (docs/host.md).
    void makeDefault();

    const std::string& name() const { return m_name; }
    void setName(std::string name);
    const std::string& filename() const { return m_filename; }
    void setFilename(std::string filename);

    double framesPerSecond() const { return m_record.framesPerSecond; }
    // Positive and finite, else std::invalid_argument.
    void setFramesPerSecond(double fps);
    LWFrame frameStart() const { return m_record.frameStart; }
    LWFrame frameEnd() const { return m_record.frameEnd; }
    LWFrame frameStep() const { return m_record.frameStep; }
    void setFrameRange(LWFrame start, LWFrame end, LWFrame step = 1);
    void setFrameSize(int width, int height);
    int renderThreads() const { return m_record.numThreads; }
    void setRenderThreads(int threads);
    int recursionDepth() const { return m_record.recursionDepth; }
    void setRecursionDepth(int depth);
    // Samples per pixel of a render (antialiasing), from 1 to maxSamples.
    static constexpr int maxSamples = 1024;
    int samples() const { return m_samples; }
    void setSamples(int samples);

    // The current time; setting one sets the other at the scene's frame rate.
    LWTime time() const { return m_time.time; }
    LWFrame frame() const { return m_time.frame; }
    void setTime(LWTime time);
    void setFrame(LWFrame frame);
    // The frame a time falls in (the one that started last), and the time a frame starts, at
    // the scene's rate.
    LWFrame frameAt(LWTime time) const;
    LWTime timeOf(LWFrame frame) const;

    // Adds an item at the end of its type's list and answers it. The name must not be empty.
    SceneItem& addItem(int type, std::string name);
    // Removes an item; its ID is never handed out again.
    bool removeItem(LWItemID id);
    const std::vector<std::unique_ptr<SceneItem>>& items(int type) const;
    const SceneItem* find(LWItemID id) const;
    SceneItem* find(LWItemID id);
    // The first item of that type with exactly that name.
    const SceneItem* findByName(int type, const std::string& name) const;
    const SceneItem* findByName(const std::string& name) const;
    // Every item after item in its type's list, or null after the last (or for no item).
    const SceneItem* next(LWItemID id) const;

    // Gives every item a new ID, as a host does when it reloads or rebuilds a scene. Answers
    // the host's change-ID list: old and new ID in pairs, closed by a null.
    std::vector<LWItemID> renumber();

    // The camera that renders from frame on (until the next such entry); the first camera of
    // the scene when none is set for a frame.
    void setRenderCamera(LWItemID camera, LWFrame fromFrame = 0);
    LWItemID renderCamera(LWTime time) const;
    // The render-camera entries: first frame and camera, in the order set.
    const std::vector<std::pair<LWFrame, LWItemID>>& cameraRanges() const { return m_cameraRanges; }

    // The node networks that shade objects, by name, as the scene file describes them; the
    // renderer builds them into the host's node graph.
    const std::vector<SurfaceDescription>& surfaces() const { return m_surfaces; }
    const SurfaceDescription* findSurface(const std::string& name) const;
    void addSurface(SurfaceDescription surface);
    // Replaces every surface (surfaces changed by a tool, such as a benchmark's variant).
    void setSurfaces(std::vector<SurfaceDescription> surfaces) { m_surfaces = std::move(surfaces); }
    // The master servers the scene runs, in order.
    const std::vector<MasterDescription>& masters() const { return m_masters; }
    void addMaster(MasterDescription master);

    // The records the scene and time services hand out; kept current by every change.
    const LWSceneInfo& sceneRecord() const { return m_record; }
    const LWTimeInfo& timeRecord() const { return m_time; }
    // The render-camera function of the scene record (the host's services provide it).
    void setRenderCameraFunction(LWItemID (*function)(LWTime)) { m_record.renderCamera = function; }
    // The illumination function of the access records made in this scene (the host's services
    // provide it; null until they do).
    LWIlluminateFunc* illuminationFunction() const { return m_illuminate; }
    void setIlluminationFunction(LWIlluminateFunc* function) { m_illuminate = function; }

private:
    LWItemID nextID();

    std::string m_name;
    std::string m_filename;
    LWSceneInfo m_record{};
    LWTimeInfo m_time{};
    std::array<std::vector<std::unique_ptr<SceneItem>>, LWI_TYPE_COUNT> m_items;
    std::vector<std::pair<LWFrame, LWItemID>> m_cameraRanges;
    std::vector<SurfaceDescription> m_surfaces;
    std::vector<MasterDescription> m_masters;
    std::uintptr_t m_serial = 0;
    int m_samples = 1;
    LWIlluminateFunc* m_illuminate = nullptr;
};

} // namespace quarn::host
