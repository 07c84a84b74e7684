// Extended Spot Info: the object, the ray source and the polygon of the shaded spot, as
// integers.
#pragma once

#include "plx/node_connectors.h"
#include "plx/xpanel_node_handler.h"

class ExSpotInfo : public plx::XPanelNodeHandler {
public:
    ExSpotInfo(void* priv, void* context, LWError* error);
    // The node has no settings: a copy changes nothing in the target.
    ExSpotInfo& operator=(const ExSpotInfo&) { return *this; }
    ~ExSpotInfo() noexcept(false) override = default;

    // Any render thread, concurrently: reads only the access record.
    void Evaluate(LWNodalAccess* access, void* output, void* value) override;

    // From the interface thread: builds the panel (logo and address only) on the first call.
    int Interface(int version, LWInterface* local, void* serverData) override;

private:
    plx::LWNodeUtility m_utility;
    plx::LWNodeOutput* m_objectOut = nullptr;
    plx::LWNodeOutput* m_sourceOut = nullptr;
    plx::LWNodeOutput* m_polygonOut = nullptr;
};
