// One evaluation of a node's output as the validator makes it: the host's value slot guarded
// on both sides and filled with a marker, so that an output left unwritten is told from one
// written, and a write past the slot is seen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/nodes/node_graph.h"
#include "host/nodes/sample.h"
#include "host/validate/child/random.h"

namespace quarn::host::validate {

class CheckRun;
struct ServerClasses;
class Instance;

// Whether the server makes nodes of the host's graph.
bool isNode(const ServerClasses& server);
// The node an instance is; NotApplicable when it is none.
ModuleNode& nodeOf(const Instance& instance);
// The access record of a spot, lit by the scene.
LWNodalAccess accessFor(Spot& spot, SampleContext& context);

struct Probe {
    bool written = false;
    bool guardBroken = false;
    ConnectorValue value;

    // The value's bits, for comparing results bit for bit (NaN included).
    std::vector<std::uint64_t> bits() const;
};

Probe probe(ModuleNode& node, const NodeOutput& output, LWNodalAccess& access);

// A spot somewhere in front of the camera, on the given render thread.
Spot randomSpot(Random& random, int thread);

// Values an input may receive: finite ones, and those a host or an upstream node can
// deliver too (NaN, infinities, denormals, huge numbers).
enum class ValueKind { Finite, Hostile };
ConnectorValue randomValue(Random& random, ConnectionType type, ValueKind kind);
// The hostile numbers, in a fixed order.
const std::vector<double>& hostileNumbers();
// A value of type whose every number is number.
ConnectorValue valueOf(ConnectionType type, double number);

// Connects a constant to every input of node (replacing what fed it); answers the constants
// in input order (null for an input whose type takes no constant, or whose value has the type
// LW_CONNECTION_NONE: left unconnected).
std::vector<ConstantNode*> connectConstants(NodeGraph& graph, ModuleNode& node,
                                            const std::vector<ConnectorValue>& values);
std::vector<ConnectorValue> randomInputs(Random& random, const ModuleNode& node, ValueKind kind);
// Marks about half the inputs to be left unconnected (the host then leaves the module's value
// alone); answers their names for a finding, empty when none was chosen.
std::string leaveSomeUnconnected(Random& random, const ModuleNode& node,
                                 std::vector<ConnectorValue>& values);

// Constants fed to a node's inputs, the previous ones destroyed with each new feed, so that
// thousands of feeds leave a graph of one node and its few constants.
class Feeds {
public:
    Feeds(NodeGraph& graph, ModuleNode& node) : m_graph(graph), m_node(node) {}
    ~Feeds() { drop(); }
    Feeds(const Feeds&) = delete;
    Feeds& operator=(const Feeds&) = delete;

    void feed(const std::vector<ConnectorValue>& values);

private:
    void drop();

    NodeGraph& m_graph;
    ModuleNode& m_node;
    std::vector<ConstantNode*> m_constants;
};

// Fills the stack below the caller with one byte, where the next calls' frames will lie: a value
// a module reads from memory it never wrote, or from a frame that has ended, shows the byte.
void paintStack(unsigned char byte);

// A number as findings print it.
std::string numberText(double number);

} // namespace quarn::host::validate
