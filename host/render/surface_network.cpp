#include "host/render/surface_network.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "host/core/host.h"
#include "host/io/block_io.h"
#include "host/io/data_file.h"
#include "host/nodes/host_nodes.h"
#include "host/scene/surface_description.h"

namespace quarn::host {

namespace {

// The settings of one host node, each entry taken once; what is left over is a fault.
class HostSettings {
public:
    HostSettings(const NodeDescription& node, const std::string& where)
        : m_node(node), m_where(where) {}

    template <std::size_t N>
    std::optional<std::array<double, N>> numbers(const std::string& entry) {
        const std::optional<std::vector<double>> values = all(entry);
        if (!values) {
            return std::nullopt;
        }
        if (values->size() != N) {
            fail("\"" + entry + "\" takes " + std::to_string(N) + " number" + (N == 1 ? "" : "s"));
        }
        std::array<double, N> result{};
        std::copy(values->begin(), values->end(), result.begin());
        return result;
    }
    std::optional<double> number(const std::string& entry) {
        const auto values = numbers<1>(entry);
        return values ? std::optional<double>((*values)[0]) : std::nullopt;
    }
    std::optional<std::string> word(const std::string& entry) { return take(m_node.words, entry); }
    std::optional<std::vector<double>> all(const std::string& entry) {
        return take(m_node.values, entry);
    }
    // Every entry was one the node knows.
    void finish() const {
        for (const auto& value : m_node.values) {
            check(value.first);
        }
        for (const auto& word : m_node.words) {
            check(word.first);
        }
    }
    [[noreturn]] void fail(const std::string& what) const {
        throw SurfaceError(m_where + ": the " + m_node.hostKind + " node \"" + m_node.name +
                           "\": " + what);
    }

private:
    // The entry's value, marked as used; none when the node does not give it.
    template <class Value>
    std::optional<Value> take(const std::vector<std::pair<std::string, Value>>& entries,
                              const std::string& entry) {
        const auto found = std::find_if(entries.begin(), entries.end(),
                                        [&](const auto& given) { return given.first == entry; });
        if (found == entries.end()) {
            return std::nullopt;
        }
        m_used.push_back(entry);
        return found->second;
    }

    void check(const std::string& entry) const {
        if (std::find(m_used.begin(), m_used.end(), entry) == m_used.end()) {
            fail("\"" + entry + "\" is not one of its settings");
        }
    }

    const NodeDescription& m_node;
    const std::string& m_where;
    std::vector<std::string> m_used;
};

std::optional<ConnectionType> constantType(const std::string& word) {
    static const std::map<std::string, ConnectionType> types{{"scalar", LW_CONNECTION_SCALAR},
                                                             {"colour", LW_CONNECTION_COLOUR},
                                                             {"vector", LW_CONNECTION_VECTOR},
                                                             {"integer", LW_CONNECTION_INTEGER},
                                                             {"material", LW_CONNECTION_MATERIAL}};
    const auto found = types.find(word);
    return found != types.end() ? std::optional<ConnectionType>(found->second) : std::nullopt;
}

Node& makeConstant(NodeGraph& graph, HostSettings& settings) {
    const std::optional<std::string> typeName = settings.word("Type");
    const std::optional<ConnectionType> type = constantType(typeName.value_or(""));
    if (!type) {
        settings.fail(
            "\"Type\" is \"scalar\", \"colour\", \"vector\", \"integer\" or \"material\"");
    }
    const std::vector<double> numbers = settings.all("Value").value_or(std::vector<double>{});
    ConnectorValue value(*type);
    const std::size_t wanted = *type == LW_CONNECTION_MATERIAL ? 13
                               : (*type == LW_CONNECTION_SCALAR || *type == LW_CONNECTION_INTEGER)
                                   ? 1
                                   : 3;
    if (numbers.size() != wanted) {
        settings.fail("\"Value\" takes " + std::to_string(wanted) + " number" +
                      (wanted == 1 ? "" : "s") + " for this type");
    }
    if (*type == LW_CONNECTION_INTEGER) {
        if (std::abs(numbers[0]) > 2147483647.0 || numbers[0] != std::floor(numbers[0])) {
            settings.fail("an integer \"Value\" is a whole number within 32 bits");
        }
        value.integer = static_cast<int>(numbers[0]);
    } else {
        std::copy(numbers.begin(), numbers.end(), value.numbers.begin());
    }
    settings.finish();
    return graph.createConstant(value);
}

int axisOf(HostSettings& settings) {
    const std::string axis = settings.word("Axis").value_or("y");
    if (axis != "x" && axis != "y" && axis != "z") {
        settings.fail("\"Axis\" is \"x\", \"y\" or \"z\"");
    }
    return axis[0] - 'x';
}

Node& makeHostNode(NodeGraph& graph, const NodeDescription& node, const std::string& where) {
    HostSettings settings(node, where);
    if (node.hostKind == "Constant") {
        return makeConstant(graph, settings);
    }
    if (node.hostKind == "SpotInfo") {
        settings.finish();
        return graph.createHostNode<SpotInfoNode>(node.name);
    }
    if (node.hostKind == "Gradient") {
        GradientNode::Settings gradient;
        gradient.axis = axisOf(settings);
        gradient.start = settings.number("Start").value_or(gradient.start);
        gradient.end = settings.number("End").value_or(gradient.end);
        gradient.colourA = settings.numbers<3>("ColourA").value_or(gradient.colourA);
        gradient.colourB = settings.numbers<3>("ColourB").value_or(gradient.colourB);
        settings.finish();
        return graph.createHostNode<GradientNode>(node.name, gradient);
    }
    if (node.hostKind == "Noise") {
        NoiseNode::Settings noise;
        noise.scale = settings.number("Scale").value_or(noise.scale);
        const double octaves = settings.number("Octaves").value_or(noise.octaves);
        if (!(octaves >= 1 && octaves <= 16) || octaves != std::floor(octaves)) {
            settings.fail("\"Octaves\" is a whole number from 1 to 16");
        }
        noise.octaves = static_cast<int>(octaves);
        noise.colourA = settings.numbers<3>("ColourA").value_or(noise.colourA);
        noise.colourB = settings.numbers<3>("ColourB").value_or(noise.colourB);
        settings.finish();
        return graph.createHostNode<NoiseNode>(node.name, noise);
    }
    settings.fail("the host has no such node");
}

ModuleNode& createModuleNode(NodeGraph& graph, const LoadedModule& module,
                             const NodeDescription& description, const std::string& where) {
    try {
        return graph.create(module, description.server);
    } catch (const std::out_of_range&) {
        throw SurfaceError(where + ": the module has no node \"" + description.server + "\"");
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

} // namespace

SurfaceNetwork::SurfaceNetwork(Host& host, const LoadedModule& module,
                               const SurfaceDescription& surface, const std::string& source)
    : m_host(host), m_name(surface.name) {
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
    NodeGraph& graph = m_host.nodes();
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
    NodeGraph& graph = m_host.nodes();
    std::map<std::string, Node*> byName;
    for (const NodeDescription& description : surface.nodes) {
        const std::string where = at(source, description.line);
        Node& node = description.server.empty()
                         ? makeHostNode(graph, description, where)
                         : createModuleNode(graph, module, description, where);
        // Kept at once, so that a failure from here on takes the node out again.
        m_nodes.push_back(&node);
        m_names.push_back(description.name);
        byName[description.name] = &node;
        if (auto* moduleNode = dynamic_cast<ModuleNode*>(&node)) {
            loadSettings(*moduleNode, description, where);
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
