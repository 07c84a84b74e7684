#include "nodes/ColourBooster.h"

#include "plx/registration.h"

namespace {

ServerTagInfo colourBoosterTags[] = {{"Colour Booster", LW_TAG_USERNAME},
                                     {"Quarn Tools", LW_TAG_COMMANDGROUP},
                                     {"Quarn/Colour", LW_TAG_NODEGROUP},
                                     {nullptr, 0}};

const bool registered =
    plx::RegisterXPanelNode<ColourBooster, 2, 1>("QuarnColourBooster", colourBoosterTags);

constexpr LWBlockIdent channelBlock{LW_BLOCK_ID('C', 'O', 'L', 'R'), "Colour"};
constexpr LWBlockIdent blocks[] = {CameraRaysOnly::block, channelBlock, {0, nullptr}};

// What the panel shows for the option; shared by every Colour Booster, interface thread only.
int cameraRaysShown = 0;

using Panel = SingleBoosterPanel;

} // namespace

ColourBooster::ColourBooster(void* priv, void* context, LWError* error)
    : XPanelNodeHandler(priv, context, error) {
    m_colourIn = addColourInput("Colour");
    m_channel.Initialize(*this, "Colour");
    m_colourOut = addOutput(LW_CONNECTION_COLOUR, "Colour");
}

ColourBooster& ColourBooster::operator=(const ColourBooster& other) {
    if (this != &other) {
        m_channel = other.m_channel;
        m_cameraRays.enabled = other.m_cameraRays.enabled;
    }
    return *this;
}

const char* ColourBooster::Load(const plx::LoadState& state) {
    return state.readBlocks(blocks, [&](LWID id) {
        if (id == CameraRaysOnly::block.id) {
            state.readValue(m_cameraRays.enabled);
        } else {
            state.read(m_channel);
        }
    });
}

const char* ColourBooster::Save(const plx::SaveState& state) {
    state.WriteValue(CameraRaysOnly::block, m_cameraRays.enabled);
    state.WriteItem(channelBlock, m_channel, false);
    return nullptr;
}

void ColourBooster::Evaluate(LWNodalAccess* access, void*, void* value) {
    double colour[3] = {0.0, 0.0, 0.0};
    m_colourIn->evaluate(access, &colour);
    if (m_cameraRays.boosts(access)) {
        m_channel.evaluate(access, colour);
    }
    m_colourOut->setValue(value, colour);
}

int ColourBooster::Interface(int, LWInterface* local, void*) {
    provideViewXPanel(local, Panel::controls, Panel::data, Panel::hints);
    return 0;
}

void* ColourBooster::DataGet(unsigned int id) {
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

int ColourBooster::DataSet(unsigned int id, void* value) {
    if (id == Panel::CameraRaysID) {
        m_cameraRays.set(value);
    }
    return 1;
}

const char* ColourBooster::NewTime(int frame, double time) {
    XPanelNodeHandler::NewTime(frame, time);
    m_channel.NewTime(frame, time);
    m_cameraRays.findCamera(time);
    return nullptr;
}
