#include "host/scene/surface_reader.h"

#include <algorithm>
#include <map>

#include "host/io/block_paths.h"
#include "host/nodes/host_node_kinds.h"

namespace quarn::host {

namespace {

const NodeDescription* findNode(const SurfaceDescription& surface, const std::string& name) {
    const auto found = std::find_if(surface.nodes.begin(), surface.nodes.end(),
                                    [&](const NodeDescription& node) { return node.name == name; });
    return found != surface.nodes.end() ? &*found : nullptr;
}

// A host node's setting: numbers ("Colour 1 0 0") or one word ("Type \"colour\""), told apart
// by whether the first value reads as a number. Which entries a kind takes is the renderer's
// to check: it knows the kinds.
void readHostSetting(EntryReader& reader, const io::BlockInfo& block, NodeDescription& node) {
    const auto given = [&](const auto& entries) {
        return std::any_of(entries.begin(), entries.end(),
                           [&](const auto& entry) { return entry.first == block.name; });
    };
    if (given(node.values) || given(node.words)) {
        reader.fail("\"" + block.name + "\" is given twice");
    }
    if (!block.leaf) {
        reader.fail("\"" + block.name + "\" is not part of a node");
    }
    node.entryLines.emplace_back(block.name, reader.line());
    if (reader.nextIsNumber()) {
        node.values.emplace_back(block.name, reader.allNumbers(block));
    } else if (block.size == 1) {
        node.words.emplace_back(block.name, reader.text(block));
    } else {
        reader.fail("\"" + block.name + "\" takes numbers or one word");
    }
}

NodeDescription readNode(EntryReader& reader) {
    NodeDescription node;
    node.line = reader.line();
    int firstHostSettingLine = 0;
    bool hasSettings = false;
    while (const std::optional<io::BlockInfo> block = reader.nextEntry()) {
        const std::string& name = block->name;
        if (name == "Name") {
            node.name = reader.name(*block);
        } else if (name == "Server") {
            node.server = reader.name(*block);
        } else if (name == "Host") {
            node.hostKind = reader.text(*block);
            if (findHostNodeKind(node.hostKind) == nullptr) {
                reader.fail("\"Host\" is " + hostNodeKindNames());
            }
        } else if (name == "Settings") {
            reader.expectBlocks(*block);
            if (hasSettings) {
                reader.fail("\"Settings\" is given twice");
            }
            hasSettings = true;
            node.settings = reader.in().currentBlockAsFile();
            for (const io::BlockPath& path : io::blockPaths(reader.in())) {
                node.settingsBlocks.emplace_back(path.path, path.line);
            }
        } else {
            firstHostSettingLine = firstHostSettingLine != 0 ? firstHostSettingLine : reader.line();
            readHostSetting(reader, *block, node);
        }
        reader.endEntry();
    }
    if (node.name.empty()) {
        reader.failAt(node.line, "a node needs a \"Name\"");
    }
    if (node.name == surfaceDestination) {
        reader.failAt(node.line, "\"Surface\" names the surface's destination; a node needs "
                                 "another name");
    }
    if (node.server.empty() == node.hostKind.empty()) {
        reader.failAt(node.line, "node \"" + node.name +
                                     "\" needs either a \"Server\" (a module node) or a "
                                     "\"Host\" kind, not " +
                                     (node.server.empty() ? "neither" : "both"));
    }
    if (!node.server.empty() && firstHostSettingLine != 0) {
        reader.failAt(firstHostSettingLine, "a module node's settings go in \"{ Settings\", "
                                            "as the node saves them");
    }
    if (!node.hostKind.empty() && hasSettings) {
        reader.failAt(node.line, "host node \"" + node.name +
                                     "\" takes its settings as entries, not \"{ Settings\"");
    }
    return node;
}

// Connections name nodes the surface holds; each input takes one connection.
void checkConnections(EntryReader& reader, const SurfaceDescription& surface) {
    std::map<std::pair<std::string, std::string>, int> inputs;
    for (const ConnectionDescription& connection : surface.connections) {
        if (findNode(surface, connection.fromNode) == nullptr) {
            reader.failAt(connection.line, "\"Connect\" from \"" + connection.fromNode +
                                               "\": surface \"" + surface.name +
                                               "\" has no such node");
        }
        if (connection.toNode != surfaceDestination &&
            findNode(surface, connection.toNode) == nullptr) {
            reader.failAt(connection.line, "\"Connect\" to \"" + connection.toNode +
                                               "\": surface \"" + surface.name +
                                               "\" has no such node (nor is it \"Surface\")");
        }
        const auto [entry, added] =
            inputs.emplace(std::pair(connection.toNode, connection.input), connection.line);
        if (!added) {
            reader.failAt(connection.line,
                          "input \"" + connection.input + "\" of \"" + connection.toNode +
                              "\" is already connected on line " + std::to_string(entry->second));
        }
    }
}

} // namespace

SurfaceDescription readSurface(EntryReader& reader) {
    SurfaceDescription surface;
    surface.line = reader.line();
    while (const std::optional<io::BlockInfo> block = reader.nextEntry()) {
        const std::string& name = block->name;
        if (name == "Name") {
            surface.name = reader.name(*block);
        } else if (name == "Node") {
            reader.expectBlocks(*block);
            NodeDescription node = readNode(reader);
            if (const NodeDescription* other = findNode(surface, node.name)) {
                reader.failAt(node.line, "a second node named \"" + node.name +
                                             "\" (the first is on line " +
                                             std::to_string(other->line) + ")");
            }
            surface.nodes.push_back(std::move(node));
        } else if (name == "Connect") {
            const auto [from, output, to, input] = reader.texts<4>(*block);
            surface.connections.push_back({from, output, to, input, reader.line()});
        } else {
            reader.fail("\"" + name + "\" is not part of a surface");
        }
        reader.endEntry();
    }
    if (surface.name.empty()) {
        reader.failAt(surface.line, "a surface needs a \"Name\"");
    }
    checkConnections(reader, surface);
    return surface;
}

} // namespace quarn::host
