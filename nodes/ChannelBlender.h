// Channel Blender: splits a vector into its components and puts one together from scalar
// inputs; every connected scalar input replaces its component.
#pragma once

#include "plx/node_connectors.h"
#include "plx/xpanel_node_handler.h"

class ChannelBlender : public plx::XPanelNodeHandler {
public:
    ChannelBlender(void* priv, void* context, LWError* error);
    // The node has no settings: a copy changes nothing in the target.
    ChannelBlender& operator=(const ChannelBlender&) { return *this; }
    ~ChannelBlender() noexcept(false) override = default;

    // Any render thread; reads only its handles and writes nothing to the node.
    void Evaluate(LWNodalAccess* access, void* output, void* value) override;

private:
    plx::LWNodeUtility m_utility;
    plx::LWNodeOutput* m_vectorOut = nullptr;
    plx::LWNodeOutput* m_xOut = nullptr;
    plx::LWNodeOutput* m_yOut = nullptr;
    plx::LWNodeOutput* m_zOut = nullptr;
    plx::LWNodeInput* m_vectorIn = nullptr;
    plx::LWNodeInput* m_xIn = nullptr;
    plx::LWNodeInput* m_yIn = nullptr;
    plx::LWNodeInput* m_zIn = nullptr;
};
