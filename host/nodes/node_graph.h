// The host's node graph: nodes made from the module's "NodeHandler" servers and the host's own
// constant sources, their inputs and outputs, and the connections between them. Evaluating an
// input evaluates the node upstream of it into the caller's value.
//
// Threads: building and changing the graph (create, destroy, connect, render calls) belongs
// to the interface thread; evaluation may run on any number of threads at once while the graph
// holds still. The evaluation path takes no locks and allocates nothing.
#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/nodes/connector_value.h"
#include "host/nodes/sample.h"
#include "hostapi/lwnode.h"

namespace quarn::host {

class ChannelGroups;
class LoadedModule;
class Node;
class NodeGraph;

// A node refused creation; what() is the text the node gave.
class CreationRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A connection the host does not make (types that do not join, a loop).
class ConnectionRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class NodeOutput;

class NodeInput {
public:
    NodeInput(Node& node, ConnectionType type, std::string name, NodeInputEventFunc* event,
              int table)
        : m_node(node), m_type(type), m_name(std::move(name)), m_event(event), m_table(table) {}
    NodeInput(const NodeInput&) = delete;
    NodeInput& operator=(const NodeInput&) = delete;

    Node& node() const { return m_node; }
    ConnectionType type() const { return m_type; }
    const std::string& name() const { return m_name; }
    // 1 when created through "NodeInputFuncs", 2 through "NodeInputFuncs 2".
    int table() const { return m_table; }
    // The input's number in its graph, from 0, never reused: where evaluation counts go.
    std::size_t ordinal() const { return m_ordinal; }
    NodeOutput* source() const { return m_source.load(std::memory_order_acquire); }
    bool connected() const { return source() != nullptr; }

    // The host's input evaluation: evaluates the feeding output for the spot and writes it into
    // value, laid out for this input's type; answers 1. Unconnected, or when the feeding node
    // set nothing, value is left alone and the answer is 0.
    int evaluate(LWNodalAccess* access, void* value) const;

private:
    friend class NodeGraph;
    friend class ModuleNode;
    friend class Node;

    // Counts this input, and the node of feeding (its source, when connected).
    void count(EvaluationCounts& counts, const NodeOutput* feeding) const;
    // Evaluates feeding for a sample that counts or traces: the node counted when it asked
    // none of its connected inputs, the value traced.
    void evaluateObserved(SampleContext& context, NodeOutput& feeding, LWNodalAccess* access,
                          EvaluationSlot& slot) const;

    Node& m_node;
    ConnectionType m_type;
    std::string m_name;
    NodeInputEventFunc* m_event;
    int m_table;
    std::size_t m_ordinal = 0;
    std::atomic<NodeOutput*> m_source{nullptr};
};

class NodeOutput {
public:
    NodeOutput(Node& node, ConnectionType type, std::string name)
        : m_node(node), m_type(type), m_name(std::move(name)) {}
    NodeOutput(const NodeOutput&) = delete;
    NodeOutput& operator=(const NodeOutput&) = delete;

    Node& node() const { return m_node; }
    ConnectionType type() const { return m_type; }
    const std::string& name() const { return m_name; }
    // The inputs this output feeds; changed on the interface thread only.
    const std::vector<NodeInput*>& targets() const { return m_targets; }

private:
    friend class NodeGraph;

    Node& m_node;
    ConnectionType m_type;
    std::string m_name;
    std::vector<NodeInput*> m_targets;
};

// A node of the graph: its connectors and what the editor shows of it.
class Node {
public:
    Node(NodeGraph& graph, std::string name, std::string serverName);
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    virtual ~Node();

    // Evaluates one of this node's outputs for a spot into slot. From any thread.
    virtual void evaluate(const NodeOutput& output, LWNodalAccess* access,
                          EvaluationSlot& slot) = 0;

    NodeGraph& graph() const { return m_graph; }
    // The node's number in its graph, from 0, never reused: where evaluation counts go.
    std::size_t ordinal() const { return m_ordinal; }
    const std::string& name() const { return m_name; }
    const std::string& serverName() const { return m_serverName; }
    void* channelGroup() const { return m_channelGroup; }

    const std::vector<std::unique_ptr<NodeInput>>& inputs() const { return m_inputs; }
    const std::vector<std::unique_ptr<NodeOutput>>& outputs() const { return m_outputs; }
    NodeInput* input(const std::string& name) const;
    NodeOutput* output(const std::string& name) const;

    std::array<int, 3> colour() const { return m_colour; }
    void setColour(int red, int green, int blue);
    int previewType() const { return m_previewType; }
    void setPreviewType(int type) { m_previewType = type; }
    int previewUpdates() const { return m_previewUpdates.load(); }
    void updatePreview() { ++m_previewUpdates; }

protected:
    // Tells the node that owns input of an event on it; host nodes have no inputs.
    virtual void inputEvent(NodeInput& input, int event, ConnectionType type);
    // Ends what the node holds outside the host, while the node is still in the graph.
    virtual void releaseInstance() {}

    NodeInput& addInput(ConnectionType type, std::string name, NodeInputEventFunc* event,
                        int table);
    NodeOutput& addOutput(ConnectionType type, std::string name);

private:
    friend class NodeGraph;

    NodeGraph& m_graph;
    std::size_t m_ordinal;
    std::string m_name;
    std::string m_serverName;
    void* m_channelGroup = nullptr;
    std::vector<std::unique_ptr<NodeInput>> m_inputs;
    std::vector<std::unique_ptr<NodeOutput>> m_outputs;
    std::array<int, 3> m_colour{};
    int m_previewType = 0;
    std::atomic<int> m_previewUpdates{0};
};

// A node made from a "NodeHandler" server: the tables its activation filled and its instance.
class ModuleNode : public Node {
public:
    ModuleNode(NodeGraph& graph, std::string name, std::string serverName);
    // Destroys the instance.
    ~ModuleNode() override;

    void evaluate(const NodeOutput& output, LWNodalAccess* access, EvaluationSlot& slot) override;

    // The render calls; each answers the node's error text, or null.
    LWError init(int mode);
    LWError newTime(int frame, double time);
    void cleanup();
    // The node's flags: 0 for a node activated with version 1, which has none.
    unsigned int flags();
    LWError copyFrom(const ModuleNode& source);
    void customPreview(int width, int height);
    // The items the instance uses (null-terminated); null when the item table was not filled.
    const LWItemID* useItems();
    void changeID(const LWItemID* idPairs);

    LWInstance instance() const { return m_instance; }
    int activationVersion() const { return m_version; }
    const LWNodeHandler& record() const { return m_record; }

protected:
    void inputEvent(NodeInput& input, int event, ConnectionType type) override;
    void releaseInstance() override;

private:
    // Under Valgrind: the module set a value memcheck holds undefined, named for a finding.
    void reportUndefinedValue(const NodeOutput& output) const noexcept;
    friend class NodeGraph;

    // Activates the server (version 2, else 1) and creates the instance; throws
    // CreationRefused with the node's text.
    void create(const LoadedModule& module);

    LWInstanceFuncs m_inst{};
    LWItemFuncs m_item{};
    LWRenderFuncs m_rend{};
    LWNodeHandler m_record{};
    int m_version = 0;
    LWInstance m_instance = nullptr;
};

// A host node with one output "Value" that always delivers its value.
class ConstantNode : public Node {
public:
    ConstantNode(NodeGraph& graph, std::string name, const ConnectorValue& value);

    void evaluate(const NodeOutput& output, LWNodalAccess* access, EvaluationSlot& slot) override;
    NodeOutput& valueOutput() const { return *outputs().front(); }
    const ConnectorValue& value() const { return m_value; }

private:
    ConnectorValue m_value;
};

class NodeGraph {
public:
    explicit NodeGraph(ChannelGroups& channelGroups);
    ~NodeGraph();
    NodeGraph(const NodeGraph&) = delete;
    NodeGraph& operator=(const NodeGraph&) = delete;

    // A node of a "NodeHandler" server of module. Throws std::out_of_range for a server the
    // module does not have, CreationRefused when the activation or the node refuses.
    ModuleNode& create(const LoadedModule& module, const std::string& server);
    ConstantNode& createConstant(const ConnectorValue& value);
    // A node of the host's own (host_nodes.h), made with the graph and args; its name is made
    // unique from base.
    template <class HostNode, class... Args>
    HostNode& createHostNode(const std::string& base, Args&&... args) {
        std::lock_guard lock(m_mutex);
        return static_cast<HostNode&>(adopt(
            std::make_unique<HostNode>(*this, uniqueName(base), std::forward<Args>(args)...)));
    }

    // Removes a node: inputs it fed get event 2 and lose their connection, then its instance is
    // destroyed, then its connectors and channel group go.
    void destroy(Node& node);
    // Removes every node, without input events (the whole graph goes).
    void clear();

    // Connects output to input (replacing what fed it, which sends event 1) and sends event 0.
    // Throws ConnectionRefused for types that do not join and for a loop.
    void connect(NodeOutput& output, NodeInput& input);
    // Sends event 1; an unconnected input is left alone.
    void disconnect(NodeInput& input);

    // The live node with this ID, or null: what the node functions check module IDs against.
    Node* find(const void* node) const;
    std::vector<Node*> nodes() const;

    // The module's side of the input and output tables.
    NodeInput* createInput(void* node, ConnectionType type, const char* name,
                           NodeInputEventFunc* event, int table);
    void destroyInput(void* node, void* input);
    NodeOutput* createOutput(void* node, ConnectionType type, const char* name);
    void destroyOutput(void* node, void* output);

    ChannelGroups& channelGroups() const { return m_channelGroups; }

    // How many node and input ordinals have been handed out: the sizes of EvaluationCounts.
    std::size_t nodeOrdinals() const { return m_nodeOrdinals.load(); }
    std::size_t inputOrdinals() const { return m_inputOrdinals.load(); }
    std::size_t takeNodeOrdinal() { return m_nodeOrdinals++; }
    std::size_t takeInputOrdinal() { return m_inputOrdinals++; }

private:
    Node& adopt(std::unique_ptr<Node> node);
    std::string uniqueName(const std::string& base);
    // Removes the connection into input, telling its node of event (none when event < 0).
    void unlink(NodeInput& input, int event);
    bool feeds(const Node& upstream, const Node& downstream) const;
    void discard(Node& node);

    ChannelGroups& m_channelGroups;
    mutable std::recursive_mutex m_mutex;
    std::vector<std::unique_ptr<Node>> m_nodes;
    std::vector<std::pair<std::string, int>> m_nameCounts;
    std::atomic<std::size_t> m_nodeOrdinals{0};
    std::atomic<std::size_t> m_inputOrdinals{0};
};

} // namespace quarn::host
