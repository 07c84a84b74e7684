#include "plx/xpanel_node_handler.h"

namespace plx {

int XPanelNodeHandler::NodeInputEvent(void* input, int event, ConnectionType type) {
    if (m_panel.exists()) {
        m_panel.viewRefresh();
    }
    return NodeHandler::NodeInputEvent(input, event, type);
}

void XPanelNodeHandler::ChangeNotify(void*, unsigned int, unsigned int, int event) {
    switch (event) {
    case LWXPEVENT_VALUE:
    case LWXPEVENT_HIT:
        notifyInstanceUpdate();
        break;
    case LWXPEVENT_TRACK:
        updatePreview();
        break;
    default:
        break;
    }
}

} // namespace plx
