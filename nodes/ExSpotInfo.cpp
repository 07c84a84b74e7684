#include "nodes/ExSpotInfo.h"

#include <cstdint>

#include "plx/panel_head.h"
#include "plx/registration.h"

namespace {

ServerTagInfo spotInfoTags[] = {{"Extended Spot Info", LW_TAG_USERNAME},
                                {"Quarn Tools", LW_TAG_COMMANDGROUP},
                                {"Quarn/Spot", LW_TAG_NODEGROUP},
                                {nullptr, 0}};

const bool registered = plx::RegisterXPanelNode<ExSpotInfo, 2, 1>("QuarnExSpotInfo", spotInfoTags);

LWXPanelControl controls[] = {plx::logoControl, plx::addressControl, {0, nullptr, nullptr}};
LWXPanelDataDesc data[] = {{0, nullptr, nullptr}};
void* hints[] = {plx::hintWord(LWXP_HINT_INCLUDE), plx::hintWord(0),
                 static_cast<void*>(plx::QuarnHint), plx::hintWord(0)};

// An item ID as the integer output carries it: where IDs are wider than 32 bits, the low 32.
int idNumber(LWItemID id) {
    return static_cast<int>(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(id)));
}

} // namespace

ExSpotInfo::ExSpotInfo(void* priv, void* context, LWError* error)
    : XPanelNodeHandler(priv, context, error) {
    m_objectOut = addOutput(LW_CONNECTION_INTEGER, "Object ID");
    m_sourceOut = addOutput(LW_CONNECTION_INTEGER, "Ray Source ID");
    m_polygonOut = addOutput(LW_CONNECTION_INTEGER, "Polygon Number");
    setNodeColour(11, 8, 51);
}

void ExSpotInfo::Evaluate(LWNodalAccess* access, void* output, void* value) {
    if (access == nullptr) {
        return;
    }
    // The polygon number first: it changes from spot to spot, so it is the output networks
    // read most, and the first comparison is the only one it pays.
    if (m_polygonOut->is(output)) {
        m_polygonOut->setValue(value, access->polygonIndex);
    } else if (m_objectOut->is(output)) {
        m_objectOut->setValue(value, idNumber(access->objectID));
    } else if (m_sourceOut->is(output)) {
        m_sourceOut->setValue(value, idNumber(access->sourceID));
    }
}

int ExSpotInfo::Interface(int, LWInterface* local, void*) {
    provideViewXPanel(local, controls, data, hints);
    return 0;
}
