#include "host/scene/scene_writer.h"

#include <filesystem>
#include <string>
#include <string_view>

#include "host/io/text_form.h"
#include "host/io/value_text.h"
#include "host/scene/scene.h"

namespace quarn::host {

namespace {

class SceneText {
public:
    SceneText() = default;
    // Without the form's first line: a part of a scene, such as one node's settings.
    explicit SceneText(std::size_t depth) : m_text(), m_depth(depth) {}

    void open(const std::string& block) {
        line("{ " + block);
        ++m_depth;
    }
    void close() {
        --m_depth;
        line("}");
    }
    void text(const std::string& entry, const std::string& value) {
        line(entry + " " + io::quote(value));
    }
    template <class Numbers>
    void numbers(const std::string& entry, const Numbers& values) {
        std::string row = entry;
        for (double value : values) {
            row += " " + io::formatDouble(value);
        }
        line(row);
    }
    void number(const std::string& entry, double value) {
        line(entry + " " + io::formatDouble(value));
    }
    void whole(const std::string& entry, long long value) {
        line(entry + " " + std::to_string(value));
    }
    // The blocks of a file of the scene form, one level further in.
    void embed(const std::vector<std::uint8_t>& file) {
        std::string_view rest(reinterpret_cast<const char*>(file.data()), file.size());
        bool header = true;
        while (!rest.empty()) {
            const std::size_t end = rest.find('\n');
            std::string_view row = rest.substr(0, end);
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
            if (header) {
                header = false;
                continue;
            }
            if (!row.empty()) {
                line(std::string(row));
            }
        }
    }
    void line(const std::string& row) { m_text += std::string(2 * m_depth, ' ') + row + "\n"; }

    io::Bytes finish() const { return io::Bytes(m_text.begin(), m_text.end()); }

private:
    std::string m_text =
        std::string(io::sceneMagic) + " " + std::to_string(io::sceneVersion) + "\n";
    std::size_t m_depth = 0;
};

// A module node's saved blocks inside "{ Settings", as the scene reader takes them back.
void writeSettings(SceneText& out, const io::Bytes& saved) {
    out.open("Settings");
    out.embed(saved);
    out.close();
}

const char* blockOf(int type) {
    switch (type) {
    case LWI_CAMERA:
        return "Camera";
    case LWI_LIGHT:
        return "Light";
    case LWI_BONE:
        return "Bone";
    default:
        return "Object";
    }
}

void writeItem(SceneText& out, const SceneItem& item) {
    out.open(blockOf(item.type));
    out.text("Name", item.name);
    out.numbers("Position", item.position);
    if (item.type == LWI_CAMERA || item.type == LWI_LIGHT) {
        out.numbers("Direction", item.direction);
    }
    if (item.type == LWI_CAMERA) {
        out.number("FieldOfView", item.fieldOfView);
    }
    if (item.type == LWI_LIGHT) {
        out.text("Kind", lightKindName(item.lightKind));
        out.numbers("Colour", item.colour);
        out.number("Intensity", item.intensity);
        out.whole("Shadows", item.shadows ? 1 : 0);
    }
    if (item.type == LWI_OBJECT) {
        const Shape& shape = item.shape;
        out.text("Shape", shapeKindName(shape.kind));
        if (shape.kind == ShapeKind::Sphere) {
            out.number("Radius", shape.radius);
        } else if (shape.kind == ShapeKind::Plane || shape.kind == ShapeKind::Box) {
            out.numbers("Size", shape.size);
        } else if (shape.kind == ShapeKind::Mesh) {
            // Absolute, so that the scene saved elsewhere still finds it.
            out.text("Mesh",
                     std::filesystem::absolute(shape.meshPath.empty() ? shape.mesh : shape.meshPath)
                         .lexically_normal()
                         .string());
            out.number("Scale", shape.scale);
        }
        if (shape.smoothingAngle != Shape{}.smoothingAngle) {
            out.number("SmoothingAngle", shape.smoothingAngle);
        }
        if (!item.surface.empty()) {
            out.text("Surface", item.surface);
        }
    }
    out.close();
}

void writeSurface(SceneText& out, const SurfaceDescription& surface, std::size_t index,
                  const NodeSettingsFunc& settings) {
    out.open("Surface");
    out.text("Name", surface.name);
    for (std::size_t n = 0; n < surface.nodes.size(); ++n) {
        const NodeDescription& node = surface.nodes[n];
        out.open("Node");
        out.text("Name", node.name);
        if (node.server.empty()) {
            out.text("Host", node.hostKind);
            for (const auto& [entry, word] : node.words) {
                out.text(entry, word);
            }
            for (const auto& [entry, values] : node.values) {
                out.numbers(entry, values);
            }
        } else {
            out.text("Server", node.server);
            io::Bytes saved = settings ? settings(index, n) : io::Bytes{};
            if (saved.empty()) {
                saved = node.settings;
            }
            if (!saved.empty()) {
                writeSettings(out, saved);
            }
        }
        out.close();
    }
    for (const ConnectionDescription& connection : surface.connections) {
        out.line("Connect " + io::quote(connection.fromNode) + " " + io::quote(connection.output) +
                 " " + io::quote(connection.toNode) + " " + io::quote(connection.input));
    }
    out.close();
}

} // namespace

std::string writeNodeSettings(const io::Bytes& saved, std::size_t depth) {
    SceneText out(depth);
    writeSettings(out, saved);
    const io::Bytes text = out.finish();
    return std::string(text.begin(), text.end());
}

io::Bytes writeScene(const Scene& scene, const NodeSettingsFunc& settings) {
    SceneText out;
    out.open("Scene");
    out.text("Name", scene.name());
    out.number("FramesPerSecond", scene.framesPerSecond());
    out.line("Frames " + std::to_string(scene.frameStart()) + " " +
             std::to_string(scene.frameEnd()) + " " + std::to_string(scene.frameStep()));
    out.whole("CurrentFrame", scene.frame());
    out.line("FrameSize " + std::to_string(scene.sceneRecord().frameWidth) + " " +
             std::to_string(scene.sceneRecord().frameHeight));
    out.whole("RenderThreads", scene.renderThreads());
    out.whole("RayRecursion", scene.recursionDepth());
    if (scene.samples() != 1) {
        out.whole("Samples", scene.samples());
    }
    for (int type : {LWI_CAMERA, LWI_LIGHT, LWI_OBJECT, LWI_BONE}) {
        for (const auto& item : scene.items(type)) {
            writeItem(out, *item);
        }
    }
    for (const auto& [frame, camera] : scene.cameraRanges()) {
        if (const SceneItem* item = scene.find(camera)) {
            out.line("RenderCamera " + std::to_string(frame) + " " + io::quote(item->name));
        }
    }
    for (std::size_t index = 0; index < scene.surfaces().size(); ++index) {
        writeSurface(out, scene.surfaces()[index], index, settings);
    }
    for (const MasterDescription& master : scene.masters()) {
        out.text("Master", master.server);
    }
    out.close();
    return out.finish();
}

} // namespace quarn::host
