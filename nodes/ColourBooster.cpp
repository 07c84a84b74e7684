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

// What the panel shows for the option; shared by every Colour Booster, interface thread only.
int cameraRaysShown = 0;

} // namespace

ColourBooster::ColourBooster(void* priv, void* context, LWError* error)
    : SingleBooster(priv, context, error, channelBlock, cameraRaysShown) {
    m_colourIn = addColourInput("Colour");
    m_channel.Initialize(*this, "Colour");
    m_colourOut = addOutput(LW_CONNECTION_COLOUR, "Colour");
}

ColourBooster& ColourBooster::operator=(const ColourBooster& other) {
    SingleBooster::operator=(other);
    return *this;
}

void ColourBooster::Evaluate(LWNodalAccess* access, void*, void* value) {
    double colour[3] = {0.0, 0.0, 0.0};
    m_colourIn->evaluate(access, &colour);
    if (m_cameraRays.boosts(access)) {
        m_channel.evaluate(access, colour);
    }
    m_colourOut->setValue(value, colour);
}
