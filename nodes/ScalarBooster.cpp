#include "nodes/ScalarBooster.h"

#include "plx/registration.h"

namespace {

ServerTagInfo scalarBoosterTags[] = {{"Scalar Booster", LW_TAG_USERNAME},
                                     {"Quarn Tools", LW_TAG_COMMANDGROUP},
                                     {"Quarn/Scalar", LW_TAG_NODEGROUP},
                                     {nullptr, 0}};

const bool registered =
    plx::RegisterXPanelNode<ScalarBooster, 2, 1>("QuarnScalarBooster", scalarBoosterTags);

constexpr LWBlockIdent channelBlock{LW_BLOCK_ID('S', 'C', 'L', 'R'), "Scalar"};

// What the panel shows for the option; shared by every Scalar Booster, interface thread only.
int cameraRaysShown = 0;

} // namespace

ScalarBooster::ScalarBooster(void* priv, void* context, LWError* error)
    : SingleBooster(priv, context, error, channelBlock, cameraRaysShown) {
    m_scalarIn = addInput(LW_CONNECTION_SCALAR, "Scalar", &CB_NodeInputEvent);
    m_channel.Initialize(*this, "Scalar");
    m_scalarOut = addOutput(LW_CONNECTION_SCALAR, "Scalar");
}

ScalarBooster& ScalarBooster::operator=(const ScalarBooster& other) {
    SingleBooster::operator=(other);
    return *this;
}

void ScalarBooster::Evaluate(LWNodalAccess* access, void*, void* value) {
    double scalar = 0.0;
    m_scalarIn->evaluate(access, &scalar);
    if (m_cameraRays.boosts(access)) {
        m_channel.evaluate(access, scalar);
    }
    m_scalarOut->setValue(value, scalar);
}
