#include "host/nodes/host_node_kinds.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "host/nodes/host_nodes.h"
#include "host/nodes/surface_description.h"

namespace quarn::host {

namespace {

std::optional<ConnectionType> constantType(const std::string& word) {
    static const std::map<std::string, ConnectionType> types{{"scalar", LW_CONNECTION_SCALAR},
                                                             {"colour", LW_CONNECTION_COLOUR},
                                                             {"vector", LW_CONNECTION_VECTOR},
                                                             {"integer", LW_CONNECTION_INTEGER},
                                                             {"material", LW_CONNECTION_MATERIAL}};
    const auto found = types.find(word);
    return found != types.end() ? std::optional<ConnectionType>(found->second) : std::nullopt;
}

Node& makeConstant(NodeGraph& graph, HostNodeSettings& settings) {
    const std::optional<std::string> typeName = settings.word("Type");
    const std::optional<ConnectionType> type = constantType(typeName.value_or(""));
    if (!type) {
        settings.failAt(
            "Type", "\"Type\" is \"scalar\", \"colour\", \"vector\", \"integer\" or \"material\"");
    }
    const std::vector<double> numbers = settings.all("Value").value_or(std::vector<double>{});
    ConnectorValue value(*type);
    const std::size_t wanted = *type == LW_CONNECTION_MATERIAL ? 13
                               : (*type == LW_CONNECTION_SCALAR || *type == LW_CONNECTION_INTEGER)
                                   ? 1
                                   : 3;
    if (numbers.size() != wanted) {
        settings.failAt("Value", "\"Value\" takes " + std::to_string(wanted) + " number" +
                                     (wanted == 1 ? "" : "s") + " for this type");
    }
    if (*type == LW_CONNECTION_INTEGER) {
        // From -2^31 to 2^31 - 1: the range is not symmetric.
        if (!(numbers[0] >= -2147483648.0 && numbers[0] <= 2147483647.0) ||
            numbers[0] != std::floor(numbers[0])) {
            settings.failAt("Value", "an integer \"Value\" is a whole number within 32 bits");
        }
        value.integer = static_cast<int>(numbers[0]);
    } else {
        std::copy(numbers.begin(), numbers.end(), value.numbers.begin());
    }
    settings.finish();
    return graph.createConstant(value);
}

Node& makeSpotInfo(NodeGraph& graph, HostNodeSettings& settings) {
    settings.finish();
    return graph.createHostNode<SpotInfoNode>(settings.name());
}

int axisOf(HostNodeSettings& settings) {
    const std::string axis = settings.word("Axis").value_or("y");
    if (axis != "x" && axis != "y" && axis != "z") {
        settings.failAt("Axis", "\"Axis\" is \"x\", \"y\" or \"z\"");
    }
    return axis[0] - 'x';
}

Node& makeGradient(NodeGraph& graph, HostNodeSettings& settings) {
    GradientNode::Settings gradient;
    gradient.axis = axisOf(settings);
    gradient.start = settings.number("Start").value_or(gradient.start);
    gradient.end = settings.number("End").value_or(gradient.end);
    gradient.colourA = settings.numbers<3>("ColourA").value_or(gradient.colourA);
    gradient.colourB = settings.numbers<3>("ColourB").value_or(gradient.colourB);
    settings.finish();
    return graph.createHostNode<GradientNode>(settings.name(), gradient);
}

Node& makeNoise(NodeGraph& graph, HostNodeSettings& settings) {
    NoiseNode::Settings noise;
    noise.scale = settings.number("Scale").value_or(noise.scale);
    const double octaves = settings.number("Octaves").value_or(noise.octaves);
    if (!(octaves >= 1 && octaves <= 16) || octaves != std::floor(octaves)) {
        settings.failAt("Octaves", "\"Octaves\" is a whole number from 1 to 16");
    }
    noise.octaves = static_cast<int>(octaves);
    noise.colourA = settings.numbers<3>("ColourA").value_or(noise.colourA);
    noise.colourB = settings.numbers<3>("ColourB").value_or(noise.colourB);
    settings.finish();
    return graph.createHostNode<NoiseNode>(settings.name(), noise);
}

constexpr std::array<HostNodeKind, 4> kinds{{
    {"Constant",
     "Type \"scalar\", \"colour\", \"vector\", \"integer\" or \"material\" and its Value; output "
     "\"Value\"",
     &makeConstant},
    {"SpotInfo",
     "no settings; outputs \"Position\", \"Normal\", \"Object Position\", \"Ray Direction\", "
     "\"Ray Length\", \"Bounces\", \"Thread\"",
     &makeSpotInfo},
    {"Gradient",
     "Axis, Start, End, ColourA, ColourB; input \"Input\"; outputs \"Colour\", \"Value\"",
     &makeGradient},
    {"Noise",
     "Scale, Octaves (1 to 16), ColourA, ColourB; input \"Position\"; outputs "
     "\"Colour\", \"Value\"",
     &makeNoise},
}};

} // namespace

HostNodeSettings::HostNodeSettings(const NodeDescription& node, const std::string& source)
    : m_node(node), m_source(source) {}

std::optional<double> HostNodeSettings::number(const std::string& entry) {
    const auto values = numbers<1>(entry);
    return values ? std::optional<double>((*values)[0]) : std::nullopt;
}

std::optional<std::string> HostNodeSettings::word(const std::string& entry) {
    const auto found = std::find_if(m_node.words.begin(), m_node.words.end(),
                                    [&](const auto& given) { return given.first == entry; });
    if (found == m_node.words.end()) {
        const auto numbers = std::find_if(m_node.values.begin(), m_node.values.end(),
                                          [&](const auto& given) { return given.first == entry; });
        if (numbers != m_node.values.end()) {
            failAt(entry, "\"" + entry + "\" expects a word, got numbers");
        }
        return std::nullopt;
    }
    m_used.push_back(entry);
    return found->second;
}

std::optional<std::vector<double>> HostNodeSettings::all(const std::string& entry) {
    const auto found = std::find_if(m_node.values.begin(), m_node.values.end(),
                                    [&](const auto& given) { return given.first == entry; });
    if (found == m_node.values.end()) {
        const auto word = std::find_if(m_node.words.begin(), m_node.words.end(),
                                       [&](const auto& given) { return given.first == entry; });
        if (word != m_node.words.end()) {
            failAt(entry, "\"" + entry + "\" expects a number, got \"" + word->second + "\"");
        }
        return std::nullopt;
    }
    m_used.push_back(entry);
    return found->second;
}

void HostNodeSettings::finish() const {
    for (const auto& value : m_node.values) {
        check(value.first);
    }
    for (const auto& word : m_node.words) {
        check(word.first);
    }
}

void HostNodeSettings::check(const std::string& entry) const {
    if (std::find(m_used.begin(), m_used.end(), entry) == m_used.end()) {
        failAt(entry, "\"" + entry + "\" is not one of its settings");
    }
}

void HostNodeSettings::fail(const std::string& what) const {
    failAtLine(m_node.line, what);
}

void HostNodeSettings::failAt(const std::string& entry, const std::string& what) const {
    const auto found = std::find_if(m_node.entryLines.begin(), m_node.entryLines.end(),
                                    [&](const auto& given) { return given.first == entry; });
    failAtLine(found != m_node.entryLines.end() ? found->second : m_node.line, what);
}

void HostNodeSettings::failAtLine(int line, const std::string& what) const {
    const std::string where = line > 0 ? m_source + ":" + std::to_string(line) : m_source;
    throw HostNodeError(where + ": the " + m_node.hostKind + " node \"" + m_node.name +
                        "\": " + what);
}

const std::string& HostNodeSettings::name() const {
    return m_node.name;
}

std::span<const HostNodeKind> hostNodeKinds() {
    return kinds;
}

const HostNodeKind* findHostNodeKind(const std::string& name) {
    const auto found = std::find_if(kinds.begin(), kinds.end(),
                                    [&](const HostNodeKind& kind) { return name == kind.name; });
    return found != kinds.end() ? &*found : nullptr;
}

std::string hostNodeKindNames() {
    std::string names;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        names += i == 0 ? "" : i + 1 == kinds.size() ? " or " : ", ";
        names += "\"" + std::string(kinds[i].name) + "\"";
    }
    return names;
}

} // namespace quarn::host
