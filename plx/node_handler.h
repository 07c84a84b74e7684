// The base class of every node: its place in the host's node graph, its inputs and outputs,
// and the operations the host's node callbacks reach.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "hostapi/lwnode.h"
#include "plx/handlers.h"
#include "plx/node_connectors.h"

namespace plx {

// What node components (channels of a node) add their inputs through, so that the inputs
// belong to the owning node.
class NodeInputHelper {
public:
    virtual LWNodeInput* addInput(ConnectionType type, const std::string& name,
                                  NodeInputEventFunc* callback) = 0;

protected:
    NodeInputHelper() = default;
    NodeInputHelper(const NodeInputHelper&) = default;
    NodeInputHelper& operator=(const NodeInputHelper&) = default;
    ~NodeInputHelper() = default;
};

// The node's identity in the host and the factory of its inputs and outputs. Holds
// "NodeFuncs", "NodeInputFuncs" and "NodeOutputFuncs" while the node lives. The handles it
// makes are its own: they are freed with the node, without asking the host to remove the
// connectors, which the host discards together with its node.
class LWNode : public NodeInputHelper {
public:
    explicit LWNode(void* nodeID) : m_nodeID(nodeID) {}
    LWNode(const LWNode&) = delete;
    // A copied node keeps its own identity and connectors.
    LWNode& operator=(const LWNode&) { return *this; }
    // May throw like every instance's destructor: the node's own destructor runs first.
    virtual ~LWNode() noexcept(false);

    // "NodeFuncs", held as a member rather than a base, so that a node's destructor may
    // throw to the host's guarded destroy.
    virtual bool available() const { return m_nodeFuncs.available(); }
    virtual LWNodeFuncs* getGlobal() const { return m_nodeFuncs.getGlobal(); }

    // Creates one host input on this node; the input table follows the host version.
    LWNodeInput* addInput(ConnectionType type, const std::string& name,
                          NodeInputEventFunc* callback) override;
    // Creates one host output on this node.
    LWNodeOutput* addOutput(ConnectionType type, const std::string& name);
    // Removes an output of this node from the host and frees its handle.
    void removeOutput(LWNodeOutput* output);

    // The "NodeFuncs" entries a node uses; each does nothing without the table.
    LWChanGroupID channelGroup() const;
    void setNodeColour(int red, int green, int blue) const;
    void setPreviewType(int type) const;
    void updatePreview() const;

    void* nodeID() const { return m_nodeID; }

private:
    GlobalBase<LWNodeFuncs> m_nodeFuncs;
    void* m_nodeID;
    GlobalBase<LWNodeInputFuncs> m_inputFuncs;
    GlobalBase<LWNodeOutputFuncs> m_outputFuncs;
    std::vector<std::unique_ptr<LWNodeInput>> m_inputs;
    std::vector<std::unique_ptr<LWNodeOutput>> m_outputs;
};

// The base of every node class. The node class must have it (through XPanelNodeHandler) as
// its first base, so that the host's instance pointer is also this object.
class NodeHandler : public InstanceHandler,
                    public virtual ItemHandler,
                    public virtual RenderHandler,
                    public LWNode {
public:
    // The host's create arguments; the context is the host's node ID.
    NodeHandler(void* priv, void* context, LWError* error);
    // Only the instance part travels; node ID, connectors, items and render state stay.
    NodeHandler& operator=(const NodeHandler& other);

    // An output was connected to an input of this node (0), disconnected (1), or the node
    // feeding it was destroyed (2); from the interface thread. Default: events 0 and 2 tell
    // the host that the instance changed; answers 1.
    virtual int NodeInputEvent(void* input, int event, ConnectionType type);
    // One output for one spot, from any render thread, concurrently. Default: sets nothing.
    virtual void Evaluate(LWNodalAccess* access, void* output, void* value);
    // Draw a custom preview, from the interface thread. Default: nothing.
    virtual void CustomPreview(int width, int height);
    // The node's flags, asked by hosts of activation version 2. Default: 0.
    virtual unsigned int Flags();

    LWNodeInput* addColourInput(const std::string& name);

    // The input-event callback given to the host for every input of every node.
    static int CB_NodeInputEvent(void* instance, void* input, int event, ConnectionType type);

protected:
    void* m_nodeID;
};

} // namespace plx
