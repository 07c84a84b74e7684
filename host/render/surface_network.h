// A surface of the scene built into the host's node graph: its module and host nodes with
// their settings, its connections, and the destination whose inputs make the pixel.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace quarn::host {

class LoadedModule;
class Node;
class NodeGraph;
class SurfaceNode;
struct SurfaceDescription;

// A surface the host cannot build; what() names the scene file, the line and the fault.
class SurfaceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SurfaceNetwork {
public:
    // Builds the network in graph; source names the scene in messages. Throws SurfaceError,
    // leaving nothing of the network in the graph.
    SurfaceNetwork(NodeGraph& graph, const LoadedModule& module, const SurfaceDescription& surface,
                   const std::string& source);
    // Takes the network's nodes out of the graph.
    ~SurfaceNetwork();
    SurfaceNetwork(const SurfaceNetwork&) = delete;
    SurfaceNetwork& operator=(const SurfaceNetwork&) = delete;

    const std::string& name() const { return m_name; }
    SurfaceNode& destination() const { return *m_destination; }
    // Every node of the network but the destination, in the scene's order, and the names the
    // scene gave them.
    const std::vector<Node*>& nodes() const { return m_nodes; }
    const std::vector<std::string>& names() const { return m_names; }
    // Blocks of the module nodes' "{ Settings" that the nodes did not take (they did not come
    // back when saved again), each with its file and line.
    const std::vector<std::string>& warnings() const { return m_warnings; }

private:
    void build(const LoadedModule& module, const SurfaceDescription& surface,
               const std::string& source);
    void release();

    NodeGraph& m_graph;
    std::string m_name;
    SurfaceNode* m_destination = nullptr;
    std::vector<Node*> m_nodes;
    std::vector<std::string> m_names;
    std::vector<std::string> m_warnings;
};

} // namespace quarn::host
