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
    case LWXP_EVENT_VALUE:
    case LWXP_EVENT_HIT:
        notifyInstanceUpdate();
        break;
    case LWXP_EVENT_DRAG:
        updatePreview();
        break;
    default:
        break;
    }
}

} // namespace plx
