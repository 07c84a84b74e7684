// The base of every node of the module: a node with an XPanel that keeps the panel and the
// host informed when inputs or values change.
#pragma once

#include "plx/node_handler.h"
#include "plx/xpanel.h"

namespace plx {

class XPanelNodeHandler : public NodeHandler, public XPanelInterface {
public:
    XPanelNodeHandler(void* priv, void* context, LWError* error)
        : NodeHandler(priv, context, error) {}
    XPanelNodeHandler& operator=(const XPanelNodeHandler& other) {
        NodeHandler::operator=(other);
        XPanelInterface::operator=(other);
        return *this;
    }
    ~XPanelNodeHandler() noexcept(false) override = default;

    // An input was connected, disconnected or lost its feeding node, from the interface
    // thread: refreshes the panel (controls fed by an input show or lose their value), then
    // tells the host as every node does; answers 1.
    int NodeInputEvent(void* input, int event, ConnectionType type) override;

    // A control changed, from the interface thread: a set value or a hit control (2, 3) makes
    // the host evaluate the node again; dragging (1) refreshes only the node's preview.
    void ChangeNotify(void* panel, unsigned int controlId, unsigned int valueId,
                      int event) override;
};

} // namespace plx
