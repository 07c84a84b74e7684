#include "host/render/surface_network.h"

#include <map>

#include "host/core/server_names.h"
#include "host/io/block_paths.h"
#include "host/io/data_file.h"
#include "host/io/text_form.h"
#include "host/nodes/host_node_kinds.h"
#include "host/nodes/host_nodes.h"
#include "host/nodes/surface_description.h"

namespace quarn::host {

namespace {

Node& makeHostNode(NodeGraph& graph, const NodeDescription& node, const std::string& source) {
    HostNodeSettings settings(node, source);
    try {
        const HostNodeKind* kind = findHostNodeKind(node.hostKind);
        if (kind == nullptr) {
            settings.fail("the host has no such node");
        }
        return kind->make(graph, settings);
    } catch (const HostNodeError& error) {
        throw SurfaceError(error.what());
    }
}

ModuleNode& createModuleNode(NodeGraph& graph, const LoadedModule& module,
                             const NodeDescription& description, const std::string& where) {
    try {
        return graph.create(module, description.server);
    } catch (const std::out_of_range&) {
        throw SurfaceError(where + ": the module " +
                           noSuchServer(module, description.server, LW_NODE_HANDLER_CLASS));
    } catch (const CreationRefused& refused) {
        throw SurfaceError(where + ": \"" + description.server +
                           "\" refused creation: " + refused.what());
    }
}

// The node's saved blocks through its own load, as the host loads a scene.
void loadSettings(ModuleNode& node, const NodeDescription& description, const std::string& where) {
    if (description.settings.empty()) {
        return;
    }
    LWError error = nullptr;
    try {
        error = io::loadInstance(*node.record().inst, node.instance(), description.settings);
    } catch (const io::FormatError& fault) {
        throw SurfaceError(where + ": the settings of \"" + description.name +
                           "\": " + fault.what());
    }
    if (error != nullptr) {
        throw SurfaceError(where + ": \"" + description.name +
                           "\" did not load its settings: " + error);
    }
}

std::string at(const std::string& source, int line) {
    return line > 0 ? source + ":" + std::to_string(line) : source;
}

// The blocks of the node's settings that do not come back when it saves them again: what it
// did not read (a misspelt or misplaced entry).
std::vector<std::string> unreadSettings(ModuleNode& node, const NodeDescription& description,
                                        const std::string& source) {
    if (description.settingsBlocks.empty()) {
        return {};
    }
    std::vector<io::BlockPath> given;
    for (const auto& [path, line] : description.settingsBlocks) {
        given.push_back({path, line});
    }
    std::vector<io::BlockPath> saved;
    try {
        const io::Bytes again =
            io::saveInstance(*node.record().inst, node.instance(), io::Form::Scene);
        io::TextReader reader(again);
        saved = io::blockPaths(reader);
    } catch (const std::exception&) {
        // A node that cannot save again says nothing about what it read.
        return {};
    }
    std::vector<std::string> warnings;
    for (const io::BlockPath& missing : io::missingPaths(given, saved)) {
        warnings.push_back(at(source, missing.line) + ": \"" + description.name +
                           "\" did not take \"" + missing.path + "\" of its settings");
    }
    return warnings;
}

} // namespace

SurfaceNetwork::SurfaceNetwork(NodeGraph& graph, const LoadedModule& module,
                               const SurfaceDescription& surface, const std::string& source)
    : m_graph(graph), m_name(surface.name) {
    try {
        build(module, surface, source);
    } catch (...) {
        release();
        throw;
    }
}

SurfaceNetwork::~SurfaceNetwork() {
    release();
}

void SurfaceNetwork::release() {
    NodeGraph& graph = m_graph;
    if (m_destination != nullptr) {
        graph.destroy(*m_destination);
        m_destination = nullptr;
    }
    for (auto node = m_nodes.rbegin(); node != m_nodes.rend(); ++node) {
        graph.destroy(**node);
    }
    m_nodes.clear();
    m_names.clear();
}

void SurfaceNetwork::build(const LoadedModule& module, const SurfaceDescription& surface,
                           const std::string& source) {
    NodeGraph& graph = m_graph;
    std::map<std::string, Node*> byName;
    for (const NodeDescription& description : surface.nodes) {
        const std::string where = at(source, description.line);
        Node& node = description.server.empty()
                         ? makeHostNode(graph, description, source)
                         : createModuleNode(graph, module, description, where);
        // Kept at once, so that a failure from here on takes the node out again.
        m_nodes.push_back(&node);
        m_names.push_back(description.name);
        byName[description.name] = &node;
        if (auto* moduleNode = dynamic_cast<ModuleNode*>(&node)) {
            loadSettings(*moduleNode, description, where);
            const std::vector<std::string> unread =
                unreadSettings(*moduleNode, description, source);
            m_warnings.insert(m_warnings.end(), unread.begin(), unread.end());
        }
    }
    m_destination = &graph.createHostNode<SurfaceNode>("Surface " + surface.name);
    byName["Surface"] = m_destination;
    for (const ConnectionDescription& connection : surface.connections) {
        const std::string where = at(source, connection.line);
        const auto from = byName.find(connection.fromNode);
        const auto to = byName.find(connection.toNode);
        if (from == byName.end() || to == byName.end()) {
            throw SurfaceError(where + ": no node \"" +
                               (from == byName.end() ? connection.fromNode : connection.toNode) +
                               "\" in the surface \"" + surface.name + "\"");
        }
        NodeOutput* output = from->second->output(connection.output);
        if (output == nullptr) {
            throw SurfaceError(where + ": \"" + connection.fromNode + "\" has no output \"" +
                               connection.output + "\"");
        }
        NodeInput* input = to->second->input(connection.input);
        if (input == nullptr) {
            throw SurfaceError(where + ": \"" + connection.toNode + "\" has no input \"" +
                               connection.input + "\"");
        }
        try {
            graph.connect(*output, *input);
        } catch (const ConnectionRefused& refused) {
            throw SurfaceError(where + ": " + refused.what());
        }
    }
}

} // namespace quarn::host
