// Surfaces as a scene file describes them: node networks of module and host nodes, their
// settings and connections, kept as data until a render builds them into the node graph.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quarn::host {

// One node of a surface's network.
struct NodeDescription {
    // Unique within the surface; "Surface" is the destination and cannot be used.
    std::string name;
    // A node server of the module, or empty for a host node.
    std::string server;
    // Host nodes: a kind of host/nodes/host_node_kinds.h ("Constant", "Noise", ...).
    std::string hostKind;
    // Host nodes' settings: an entry name and its numbers ("Colour 1 0 0", "Scale 2").
    std::vector<std::pair<std::string, std::vector<double>>> values;
    // Host nodes' settings that are words ("Type" "colour" of a constant, "Axis" "y").
    std::vector<std::pair<std::string, std::string>> words;
    // The line of each host node's setting, to point a fault at the entry itself.
    std::vector<std::pair<std::string, int>> entryLines;
    // Module nodes: their saved blocks, as a file of the scene form ("QSCN 1" and the blocks
    // the node itself writes); empty when the scene gives none.
    std::vector<std::uint8_t> settings;
    // Each block inside "{ Settings" by its path ("Colour/Base/Value") and line in the scene, to
    // name what the node did not take.
    std::vector<std::pair<std::string, int>> settingsBlocks;
    int line = 0;
};

// Output of one node into an input of another (or of the destination, "Surface").
struct ConnectionDescription {
    std::string fromNode;
    std::string output;
    std::string toNode;
    std::string input;
    int line = 0;
};

struct SurfaceDescription {
    std::string name;
    std::vector<NodeDescription> nodes;
    std::vector<ConnectionDescription> connections;
    int line = 0;
};

} // namespace quarn::host
