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
constexpr LWBlockIdent blocks[] = {CameraRaysOnly::block, channelBlock, {0, nullptr}};

// What the panel shows for the option; shared by every Scalar Booster, interface thread only.
int cameraRaysShown = 0;

using Panel = SingleBoosterPanel;

} // namespace

ScalarBooster::ScalarBooster(void* priv, void* context, LWError* error)
    : XPanelNodeHandler(priv, context, error) {
    m_scalarIn = addInput(LW_CONNECTION_SCALAR, "Scalar", &CB_NodeInputEvent);
    m_channel.Initialize(*this, "Scalar");
    m_scalarOut = addOutput(LW_CONNECTION_SCALAR, "Scalar");
}

ScalarBooster& ScalarBooster::operator=(const ScalarBooster& other) {
    if (this != &other) {
        m_channel = other.m_channel;
        m_cameraRays.enabled = other.m_cameraRays.enabled;
    }
    return *this;
}

const char* ScalarBooster::Load(const plx::LoadState& state) {
    return state.readBlocks(blocks, [&](LWID id) {
        if (id == CameraRaysOnly::block.id) {
            state.readValue(m_cameraRays.enabled);
        } else {
            state.read(m_channel);
        }
    });
}

const char* ScalarBooster::Save(const plx::SaveState& state) {
    state.WriteValue(CameraRaysOnly::block, m_cameraRays.enabled);
    state.WriteItem(channelBlock, m_channel, false);
    return nullptr;
}

void ScalarBooster::Evaluate(LWNodalAccess* access, void*, void* value) {
    double scalar = 0.0;
    m_scalarIn->evaluate(access, &scalar);
    if (m_cameraRays.boosts(access)) {
        m_channel.evaluate(access, scalar);
    }
    m_scalarOut->setValue(value, scalar);
}

int ScalarBooster::Interface(int, LWInterface* local, void*) {
    provideViewXPanel(local, Panel::controls, Panel::data, Panel::hints);
    return 0;
}

void* ScalarBooster::DataGet(unsigned int id) {
    switch (id) {
    case Panel::BoostID:
        return m_channel.BaseGet();
    case Panel::MaximumID:
        return m_channel.MaxGet();
    case Panel::CameraRaysID:
        return m_cameraRays.show(cameraRaysShown);
    default:
        return nullptr;
    }
}

int ScalarBooster::DataSet(unsigned int id, void* value) {
    if (id == Panel::CameraRaysID) {
        m_cameraRays.set(value);
    }
    return 1;
}

const char* ScalarBooster::NewTime(int frame, double time) {
    XPanelNodeHandler::NewTime(frame, time);
    m_channel.NewTime(frame, time);
    m_cameraRays.findCamera(time);
    return nullptr;
}
