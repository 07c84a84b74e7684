// The kinds of the host's own nodes that a scene's surfaces use, in one table: the scene reader
// checks a node's kind against it, the surface network makes the node from it, and descriptions
// list it.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace quarn::host {

class Node;
class NodeGraph;
struct NodeDescription;

// A host node whose settings do not fit its kind; what() names the place, the node and the fault.
class HostNodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The settings of one host node as the scene gives them, each entry taken once; an entry left
// over at finish() is a fault.
class HostNodeSettings {
public:
    // source names the scene file for faults, which point at the node's line or the entry's.
    HostNodeSettings(const NodeDescription& node, const std::string& source);

    template <std::size_t N>
    std::optional<std::array<double, N>> numbers(const std::string& entry) {
        const std::optional<std::vector<double>> values = all(entry);
        if (!values) {
            return std::nullopt;
        }
        if (values->size() != N) {
            failAt(entry, "\"" + entry + "\" takes " + std::to_string(N) + " number" +
                              (N == 1 ? "" : "s") + ", got " + std::to_string(values->size()));
        }
        std::array<double, N> result{};
        std::copy(values->begin(), values->end(), result.begin());
        return result;
    }
    std::optional<double> number(const std::string& entry);
    std::optional<std::string> word(const std::string& entry);
    std::optional<std::vector<double>> all(const std::string& entry);
    // Every entry was one the node knows.
    void finish() const;
    [[noreturn]] void fail(const std::string& what) const;
    // The same, pointing at the line of one of the node's entries.
    [[noreturn]] void failAt(const std::string& entry, const std::string& what) const;

    const std::string& name() const;

private:
    void check(const std::string& entry) const;
    [[noreturn]] void failAtLine(int line, const std::string& what) const;

    const NodeDescription& m_node;
    std::string m_source;
    std::vector<std::string> m_used;
};

struct HostNodeKind {
    // As scene files name it: Host "Noise".
    const char* name;
    // Its settings, inputs and outputs in a line.
    const char* summary;
    // Makes the node in graph from its settings; throws HostNodeError.
    Node& (*make)(NodeGraph& graph, HostNodeSettings& settings);
};

std::span<const HostNodeKind> hostNodeKinds();
const HostNodeKind* findHostNodeKind(const std::string& name);
// The kinds' names for messages: "\"Constant\", \"SpotInfo\", \"Gradient\" or \"Noise\"".
std::string hostNodeKindNames();

} // namespace quarn::host
