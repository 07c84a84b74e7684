// Registration of a server from its unit's static initialiser: the handler record and the
// interface record, with one server name and one tag list.
#pragma once

#include "plx/lwpanel_adaptor.h"
#include "plx/master_handler.h"
#include "plx/node_adaptor.h"
#include "plx/server.h"
#include "plx/xpanel_adaptor.h"

namespace plx {

// A node class T with an XPanel, accepting node activation versions Min to Max. Answers true,
// so a unit can keep the result in a static constant.
template <class T, int Max, int Min>
bool RegisterXPanelNode(const char* name, ServerTagInfo* tags) {
    LWServer::AddPlugin("NodeHandler", name, &NodeAdaptor<T, Max, Min>::Activate, tags);
    LWServer::AddPlugin("NodeInterface", name, &XPanelAdaptor<T>::Interface, tags);
    return true;
}

// A master class T with a classic options panel.
template <class T>
bool RegisterLWPanelMaster(const char* name, ServerTagInfo* tags) {
    LWServer::AddPlugin(LWMASTER_HANDLER_CLASS, name,
                        &MasterAdaptor<T, LWMASTER_TYPE_SCENE>::Activate, tags);
    LWServer::AddPlugin(LWMASTER_INTERFACE_CLASS, name, &LWPanelAdaptor<T>::Interface, tags);
    return true;
}

// A master class T with an XPanel for its options.
template <class T>
bool RegisterXPanelMaster(const char* name, ServerTagInfo* tags) {
    LWServer::AddPlugin(LWMASTER_HANDLER_CLASS, name,
                        &MasterAdaptor<T, LWMASTER_TYPE_SCENE>::Activate, tags);
    LWServer::AddPlugin(LWMASTER_INTERFACE_CLASS, name, &XPanelAdaptor<T>::Interface, tags);
    return true;
}

} // namespace plx
