#include "host/scene/scene_file.h"

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "host/io/data_file.h"
#include "host/io/text_form.h"
#include "host/scene/scene.h"

namespace quarn::host {

namespace {

// A scene to be: read completely before it replaces the host's scene, so that a file that
// fails half-way changes nothing.
struct ItemDescription {
    int type = LWI_OBJECT;
    SceneItem item;
    int line = 0;
};

struct SceneDescription {
    std::optional<std::string> name;
    std::optional<double> fps;
    std::optional<std::array<int, 3>> frames;
    std::optional<int> currentFrame;
    std::optional<std::array<int, 2>> frameSize;
    std::optional<int> threads;
    std::optional<int> recursion;
    std::vector<ItemDescription> items;
    struct CameraEntry {
        int fromFrame;
        std::string camera;
        int line;
    };
    std::vector<CameraEntry> cameras;
};

std::string withArticle(int type) {
    return (type == LWI_OBJECT ? "an " : "a ") + std::string(itemTypeName(type));
}

class Reader {
public:
    Reader(io::BlockReader& reader, const std::string& source) : m_in(reader), m_source(source) {}

    SceneDescription read() {
        SceneDescription scene;
        bool found = false;
        while (const std::optional<io::BlockInfo> block = m_in.nextBlock()) {
            m_line = block->line;
            if (block->name != "Scene" || block->leaf) {
                fail("expected the block \"{ Scene\", found \"" + block->name + "\"");
            }
            if (found) {
                fail("a file describes one scene; this is a second \"Scene\" block");
            }
            found = true;
            readScene(scene);
            m_in.endBlock();
        }
        if (!found) {
            m_line = 0;
            fail("no \"{ Scene\" block");
        }
        return scene;
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw SceneFileError(m_source + (m_line > 0 ? ":" + std::to_string(m_line) : "") + ": " +
                             what);
    }

    void expectLeaf(const io::BlockInfo& block, std::size_t values) {
        if (!block.leaf) {
            fail("\"" + block.name + "\" holds values, not blocks");
        }
        if (block.size != values) {
            fail("\"" + block.name + "\" takes " + std::to_string(values) + " value" +
                 (values == 1 ? "" : "s") + ", found " + std::to_string(block.size));
        }
    }

    template <std::size_t N>
    std::array<double, N> numbers(const io::BlockInfo& block) {
        expectLeaf(block, N);
        std::array<double, N> values{};
        if (m_in.readF8(values.data(), static_cast<int>(N)) != static_cast<int>(N)) {
            fail("\"" + block.name + "\" takes finite numbers");
        }
        return values;
    }

    template <std::size_t N>
    std::array<int, N> integers(const io::BlockInfo& block) {
        expectLeaf(block, N);
        std::array<std::int32_t, N> values{};
        if (m_in.readI4(values.data(), static_cast<int>(N)) != static_cast<int>(N)) {
            fail("\"" + block.name + "\" takes whole numbers");
        }
        std::array<int, N> result{};
        for (std::size_t i = 0; i < N; ++i) {
            result[i] = values[i];
        }
        return result;
    }

    std::string text(const io::BlockInfo& block) {
        expectLeaf(block, 1);
        std::vector<char> buffer(4096);
        const int taken = m_in.readStr(buffer.data(), static_cast<int>(buffer.size()));
        if (taken > static_cast<int>(buffer.size())) {
            fail("\"" + block.name + "\" is longer than " + std::to_string(buffer.size() - 1) +
                 " characters");
        }
        return std::string(buffer.data());
    }

    int positive(const io::BlockInfo& block, int value, int minimum) {
        if (value < minimum) {
            fail("\"" + block.name + "\" must be at least " + std::to_string(minimum));
        }
        return value;
    }

    void readScene(SceneDescription& scene) {
        while (const std::optional<io::BlockInfo> block = m_in.nextBlock()) {
            m_line = block->line;
            const std::string& name = block->name;
            if (name == "Name") {
                scene.name = text(*block);
            } else if (name == "FramesPerSecond") {
                const double fps = numbers<1>(*block)[0];
                if (!(fps > 0.0)) {
                    fail("\"FramesPerSecond\" must be above 0");
                }
                scene.fps = fps;
            } else if (name == "Frames") {
                const std::array<int, 3> frames = integers<3>(*block);
                if (frames[1] < frames[0] || frames[2] < 1) {
                    fail("\"Frames\" is first, last and step, with last not before first and a "
                         "step of at least 1");
                }
                scene.frames = frames;
            } else if (name == "CurrentFrame") {
                scene.currentFrame = integers<1>(*block)[0];
            } else if (name == "FrameSize") {
                const std::array<int, 2> size = integers<2>(*block);
                positive(*block, std::min(size[0], size[1]), 1);
                scene.frameSize = size;
            } else if (name == "RenderThreads") {
                scene.threads = positive(*block, integers<1>(*block)[0], 1);
            } else if (name == "RayRecursion") {
                scene.recursion = positive(*block, integers<1>(*block)[0], 0);
            } else if (name == "RenderCamera") {
                expectLeaf(*block, 2);
                std::int32_t from = 0;
                if (m_in.readI4(&from, 1) != 1) {
                    fail("\"RenderCamera\" is the first frame, then the camera's name");
                }
                std::vector<char> camera(4096);
                m_in.readStr(camera.data(), static_cast<int>(camera.size()));
                scene.cameras.push_back({from, camera.data(), m_line});
            } else if (const std::optional<int> type = blockType(name); type && !block->leaf) {
                scene.items.push_back(readItem(*type));
            } else {
                fail("\"" + name + "\" is not part of a scene");
            }
            m_in.endBlock();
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
        description.line = m_line;
        SceneItem& item = description.item;
        item.type = type;
        while (const std::optional<io::BlockInfo> block = m_in.nextBlock()) {
            m_line = block->line;
            const std::string& name = block->name;
            const bool light = type == LWI_LIGHT;
            if (name == "Name") {
                item.name = text(*block);
            } else if (name == "Position") {
                item.position = numbers<3>(*block);
            } else if (name == "Direction" && (light || type == LWI_CAMERA)) {
                item.direction = numbers<3>(*block);
                if (item.direction == std::array<double, 3>{}) {
                    fail("\"Direction\" must not be the zero vector");
                }
            } else if (name == "Kind" && light) {
                const std::optional<LightKind> kind = lightKindFromName(text(*block));
                if (!kind) {
                    fail("a light's \"Kind\" is \"distant\", \"point\" or \"spot\"");
                }
                item.lightKind = *kind;
            } else if (name == "Colour" && light) {
                item.colour = numbers<3>(*block);
            } else if (name == "Intensity" && light) {
                item.intensity = numbers<1>(*block)[0];
            } else {
                fail("\"" + name + "\" is not part of " + withArticle(type));
            }
            m_in.endBlock();
        }
        m_line = description.line;
        if (item.name.empty()) {
            fail(withArticle(type) + " needs a \"Name\"");
        }
        return description;
    }

    io::BlockReader& m_in;
    const std::string& m_source;
    int m_line = 0;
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
}

} // namespace quarn::host
