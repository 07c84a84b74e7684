#include "host/scene/scene_file.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "host/io/data_file.h"
#include "host/io/text_form.h"
#include "host/scene/entry_reader.h"
#include "host/scene/scene.h"
#include "host/scene/surface_reader.h"

namespace quarn::host {

namespace {

// A scene to be: read completely before it replaces the host's scene, so that a file that
// fails half-way changes nothing.
struct ItemDescription {
    int type = LWI_OBJECT;
    SceneItem item;
    int line = 0;
    // Where the object names its surface, for the fault when the scene has no such surface.
    int surfaceLine = 0;
};

struct SceneDescription {
    std::optional<std::string> name;
    std::optional<double> fps;
    std::optional<std::array<int, 3>> frames;
    std::optional<int> currentFrame;
    std::optional<std::array<int, 2>> frameSize;
    std::optional<int> threads;
    std::optional<int> recursion;
    std::optional<int> samples;
    std::vector<ItemDescription> items;
    struct CameraEntry {
        int fromFrame;
        std::string camera;
        int line;
    };
    std::vector<CameraEntry> cameras;
    std::vector<SurfaceDescription> surfaces;
    std::vector<MasterDescription> masters;
};

std::string withArticle(int type) {
    return (type == LWI_OBJECT ? "an " : "a ") + std::string(itemTypeName(type));
}

// Where a mesh file named in a scene is: beside the scene when the name is relative.
std::string meshPath(const std::string& mesh, const std::string& source) {
    const std::filesystem::path path(mesh);
    if (path.is_absolute()) {
        return mesh;
    }
    return (std::filesystem::path(source).parent_path() / path).string();
}

class Reader {
public:
    Reader(io::TextReader& text, const std::string& source) : m_in(text, source) {}

    SceneDescription read() {
        SceneDescription scene;
        bool found = false;
        while (const std::optional<io::BlockInfo> block = m_in.nextEntry()) {
            if (block->name != "Scene" || block->leaf) {
                m_in.fail("expected the block \"{ Scene\", found \"" + block->name + "\"");
            }
            if (found) {
                m_in.fail("a file describes one scene; this is a second \"Scene\" block");
            }
            found = true;
            readScene(scene);
            m_in.endEntry();
        }
        if (!found) {
            m_in.failAt(0, "no \"{ Scene\" block");
        }
        checkSurfaces(scene);
        return scene;
    }

private:
    void readScene(SceneDescription& scene) {
        while (const std::optional<io::BlockInfo> block = m_in.nextEntry()) {
            const std::string& name = block->name;
            if (name == "Name") {
                scene.name = m_in.text(*block);
            } else if (name == "FramesPerSecond") {
                scene.fps = m_in.positiveNumber(*block);
            } else if (name == "Frames") {
                const std::array<int, 3> frames = m_in.integers<3>(*block);
                if (frames[1] < frames[0] || frames[2] < 1) {
                    m_in.fail("\"Frames\" is first, last and step, with last not before first "
                              "and a step of at least 1");
                }
                scene.frames = frames;
            } else if (name == "CurrentFrame") {
                scene.currentFrame = m_in.integers<1>(*block)[0];
            } else if (name == "FrameSize") {
                const std::array<int, 2> size = m_in.integers<2>(*block);
                m_in.atLeast(*block, std::min(size[0], size[1]), 1);
                scene.frameSize = size;
            } else if (name == "RenderThreads") {
                scene.threads = m_in.atLeast(*block, m_in.integers<1>(*block)[0], 1);
            } else if (name == "RayRecursion") {
                scene.recursion = m_in.atLeast(*block, m_in.integers<1>(*block)[0], 0);
            } else if (name == "Samples") {
                const int samples = m_in.integers<1>(*block)[0];
                if (samples < 1 || samples > Scene::maxSamples) {
                    m_in.fail("\"Samples\" (per pixel) is from 1 to " +
                              std::to_string(Scene::maxSamples));
                }
                scene.samples = samples;
            } else if (name == "RenderCamera") {
                m_in.expectLeaf(*block, 2);
                std::int32_t from = 0;
                if (m_in.in().readI4(&from, 1) != 1) {
                    m_in.fail("\"RenderCamera\" is the first frame, then the camera's name");
                }
                std::vector<char> camera(4096);
                m_in.in().readStr(camera.data(), static_cast<int>(camera.size()));
                scene.cameras.push_back({from, camera.data(), m_in.line()});
            } else if (name == "Surface" && !block->leaf) {
                scene.surfaces.push_back(readSurface(m_in));
            } else if (name == "Master") {
                scene.masters.push_back({m_in.name(*block), m_in.line()});
            } else if (const std::optional<int> type = blockType(name); type && !block->leaf) {
                scene.items.push_back(readItem(*type));
            } else {
                m_in.fail("\"" + name + "\" is not part of a scene");
            }
            m_in.endEntry();
        }
    }

    static std::optional<int> blockType(const std::string& name) {
        static const std::map<std::string, int> types{{"Object", LWI_OBJECT},
                                                      {"Light", LWI_LIGHT},
                                                      {"Camera", LWI_CAMERA},
                                                      {"Bone", LWI_BONE}};
        const auto found = types.find(name);
        return found != types.end() ? std::optional<int>(found->second) : std::nullopt;
    }

    ItemDescription readItem(int type) {
        ItemDescription description;
        description.type = type;
        description.line = m_in.line();
        SceneItem& item = description.item;
        item.type = type;
        while (const std::optional<io::BlockInfo> block = m_in.nextEntry()) {
            const std::string& name = block->name;
            if (name == "Name") {
                item.name = m_in.text(*block);
            } else if (name == "Position") {
                item.position = m_in.numbers<3>(*block);
            } else if (!(type == LWI_LIGHT && readLightEntry(*block, item)) &&
                       !(type == LWI_CAMERA && readCameraEntry(*block, item)) &&
                       !(type == LWI_OBJECT && readObjectEntry(*block, description))) {
                m_in.fail("\"" + name + "\" is not part of " + withArticle(type));
            }
            m_in.endEntry();
        }
        m_in.setLine(description.line);
        if (item.name.empty()) {
            m_in.fail(withArticle(type) + " needs a \"Name\"");
        }
        if (item.shape.kind == ShapeKind::Mesh && item.shape.mesh.empty()) {
            m_in.fail("object \"" + item.name + "\" has the shape \"mesh\" but no \"Mesh\" file");
        }
        item.shape.meshPath =
            item.shape.mesh.empty() ? std::string() : meshPath(item.shape.mesh, m_in.source());
        return description;
    }

    void readDirection(const io::BlockInfo& block, SceneItem& item) {
        item.direction = m_in.numbers<3>(block);
        if (item.direction == std::array<double, 3>{}) {
            m_in.fail("\"Direction\" must not be the zero vector");
        }
    }

    // Each answers whether the entry is one of that type's.
    bool readLightEntry(const io::BlockInfo& block, SceneItem& item) {
        const std::string& name = block.name;
        if (name == "Direction") {
            readDirection(block, item);
        } else if (name == "Kind") {
            const std::optional<LightKind> kind = lightKindFromName(m_in.text(block));
            if (!kind) {
                m_in.fail("a light's \"Kind\" is \"distant\", \"point\" or \"spot\"");
            }
            item.lightKind = *kind;
        } else if (name == "Colour") {
            item.colour = m_in.numbers<3>(block);
        } else if (name == "Intensity") {
            item.intensity = m_in.numbers<1>(block)[0];
        } else if (name == "Shadows") {
            const int shadows = m_in.integers<1>(block)[0];
            if (shadows != 0 && shadows != 1) {
                m_in.fail("\"Shadows\" is 0 (off) or 1 (on)");
            }
            item.shadows = shadows == 1;
        } else {
            return false;
        }
        return true;
    }

    bool readCameraEntry(const io::BlockInfo& block, SceneItem& item) {
        if (block.name == "Direction") {
            readDirection(block, item);
        } else if (block.name == "FieldOfView") {
            item.fieldOfView = m_in.positiveNumber(block, 180.0);
        } else {
            return false;
        }
        return true;
    }

    bool readObjectEntry(const io::BlockInfo& block, ItemDescription& description) {
        Shape& shape = description.item.shape;
        const std::string& name = block.name;
        if (name == "Shape") {
            const std::optional<ShapeKind> kind = shapeKindFromName(m_in.text(block));
            if (!kind) {
                m_in.fail("an object's \"Shape\" is \"sphere\", \"plane\", \"box\", \"mesh\" or "
                          "\"none\"");
            }
            shape.kind = *kind;
        } else if (name == "Radius") {
            shape.radius = m_in.positiveNumber(block);
        } else if (name == "Size") {
            shape.size = m_in.numbers<3>(block);
            if (!(std::min({shape.size[0], shape.size[1], shape.size[2]}) > 0.0)) {
                m_in.fail("\"Size\" is three sizes (X, Y, Z), each above 0");
            }
        } else if (name == "Mesh") {
            shape.mesh = m_in.name(block);
        } else if (name == "Scale") {
            shape.scale = m_in.positiveNumber(block);
        } else if (name == "SmoothingAngle") {
            shape.smoothingAngle = m_in.numbers<1>(block)[0];
            if (!(shape.smoothingAngle >= 0.0 && shape.smoothingAngle <= 180.0)) {
                m_in.fail("\"SmoothingAngle\" is from 0 to 180 degrees");
            }
        } else if (name == "Surface") {
            description.item.surface = m_in.name(block);
            description.surfaceLine = m_in.line();
        } else {
            return false;
        }
        return true;
    }

    // Surfaces are named once, and objects name only surfaces the scene describes (anywhere in
    // it, before or after the object).
    void checkSurfaces(const SceneDescription& scene) {
        std::map<std::string, int> lines;
        for (const SurfaceDescription& surface : scene.surfaces) {
            const auto [entry, added] = lines.emplace(surface.name, surface.line);
            if (!added) {
                m_in.failAt(surface.line, "a second surface named \"" + surface.name +
                                              "\" (the first is on line " +
                                              std::to_string(entry->second) + ")");
            }
        }
        for (const ItemDescription& entry : scene.items) {
            if (!entry.item.surface.empty() && !lines.contains(entry.item.surface)) {
                m_in.failAt(entry.surfaceLine,
                            "no surface named \"" + entry.item.surface + "\" in the scene");
            }
        }
    }

    EntryReader m_in;
};

void apply(const SceneDescription& description, const std::string& source, Scene& scene) {
    scene.clear();
    if (description.name) {
        scene.setName(*description.name);
    }
    if (description.fps) {
        scene.setFramesPerSecond(*description.fps);
    }
    if (description.frames) {
        scene.setFrameRange((*description.frames)[0], (*description.frames)[1],
                            (*description.frames)[2]);
    }
    if (description.frameSize) {
        scene.setFrameSize((*description.frameSize)[0], (*description.frameSize)[1]);
    }
    if (description.threads) {
        scene.setRenderThreads(*description.threads);
    }
    if (description.recursion) {
        scene.setRecursionDepth(*description.recursion);
    }
    if (description.samples) {
        scene.setSamples(*description.samples);
    }
    scene.setFrame(description.currentFrame.value_or(scene.frameStart()));
    for (const ItemDescription& entry : description.items) {
        SceneItem& item = scene.addItem(entry.type, entry.item.name);
        const LWItemID id = item.id;
        item = entry.item;
        item.id = id;
    }
    for (const auto& entry : description.cameras) {
        const SceneItem* camera = scene.findByName(LWI_CAMERA, entry.camera);
        if (camera == nullptr) {
            throw SceneFileError(source + ":" + std::to_string(entry.line) +
                                 ": no camera named \"" + entry.camera + "\"");
        }
        scene.setRenderCamera(camera->id, entry.fromFrame);
    }
    for (const SurfaceDescription& surface : description.surfaces) {
        scene.addSurface(surface);
    }
    for (const MasterDescription& master : description.masters) {
        scene.addMaster(master);
    }
}

} // namespace

void readScene(std::span<const std::uint8_t> data, const std::string& source, Scene& scene) {
    SceneDescription description;
    try {
        io::TextReader text(data);
        description = Reader(text, source).read();
    } catch (const io::FormatError& error) {
        throw SceneFileError(source + ": " + error.what());
    }
    // Checked against a scratch scene first, so that a failure leaves the host's scene alone.
    Scene scratch;
    apply(description, source, scratch);
    apply(description, source, scene);
}

void readSceneFile(const std::string& path, Scene& scene) {
    io::Bytes bytes;
    try {
        bytes = io::readFile(path);
    } catch (const std::runtime_error& error) {
        throw SceneFileError(error.what());
    }
    readScene(bytes, path, scene);
    // The scene record names the file the scene came from, as the host's does.
    scene.setFilename(path);
}

} // namespace quarn::host
