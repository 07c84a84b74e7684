#include "nodes/illuminationNode.h"

#include "plx/panel_head.h"
#include "plx/registration.h"
#include "plx/storage.h"

namespace {

ServerTagInfo lambertTags[] = {{"Single Light Lambert", LW_TAG_USERNAME},
                               {"Quarn Tools", LW_TAG_COMMANDGROUP},
                               {"Quarn/Shading", LW_TAG_NODEGROUP},
                               {nullptr, 0}};

// Version 1 of the node activation only.
const bool registered =
    plx::RegisterXPanelNode<IlluminationNode, 1, 1>("QuarnSingleLambertNode", lambertTags);

constexpr unsigned int LightID = 0x9000;

LWXPanelControl controls[] = {
    plx::logoControl, plx::addressControl, {LightID, "Light", "iPopChoice"}, {0, nullptr, nullptr}};

LWXPanelDataDesc data[] = {{LightID, "Light", "integer"}, {0, nullptr, nullptr}};

void* hints[] = {plx::hintWord(LWXP_HINT_INCLUDE),
                 plx::hintWord(0),
                 static_cast<void*>(plx::QuarnHint),
                 plx::hintWord(LWXP_HINT_POPUP_FUNCS),
                 plx::hintWord(LightID),
                 plx::hintFunction(&plx::PopUpCallback::PopCount),
                 plx::hintFunction(&plx::PopUpCallback::PopName),
                 plx::hintWord(0)};

constexpr LWBlockIdent lightBlock{LW_BLOCK_ID('L', 'I', 'G', 'T'), "Light"};
const LWBlockIdent blocks[] = {lightBlock, {0, nullptr}};

} // namespace

IlluminationNode::IlluminationNode(void* priv, void* context, LWError* error)
    : XPanelNodeHandler(priv, context, error) {
    m_colourOut = addOutput(LW_CONNECTION_COLOUR, "Colour");
    m_litOut = addOutput(LW_CONNECTION_INTEGER, "isLit");
    // Tells the host through UseItems that the node uses the light, and lets ChangeID follow it.
    m_itemList.push_back(&m_light);
    setNodeColour(11, 8, 51);
}

IlluminationNode& IlluminationNode::operator=(const IlluminationNode& other) {
    if (this != &other) {
        XPanelNodeHandler::operator=(other);
        m_light.currentRow = other.m_light.currentRow;
        m_light.SetName(other.m_light.GetName());
        m_light.setID(other.m_light.id());
        m_light.setType(other.m_light.type());
    }
    return *this;
}

const char* IlluminationNode::Load(const plx::LoadState& state) {
    return state.readBlocks(blocks, [&](LWID id) {
        if (id == lightBlock.id) {
            state.read(static_cast<plx::LWItem&>(m_light));
        }
    });
}

const char* IlluminationNode::Save(const plx::SaveState& state) {
    state.WriteItem(lightBlock, static_cast<plx::LWItem&>(m_light), false);
    return nullptr;
}

void IlluminationNode::Evaluate(LWNodalAccess* access, void* output, void* value) {
    const LWItemID light = m_light.id();
    if (light == nullptr || access == nullptr || access->illuminate == nullptr) {
        return;
    }
    double colour[3] = {0.0, 0.0, 0.0};
    double direction[3] = {0.0, 0.0, 0.0};
    const int lit = access->illuminate(light, access->wPos, direction, colour);

    if (m_colourOut->is(output)) {
        // The host fills the way the light travels; the normal faces the other way.
        const double d = -(access->wNorm[0] * direction[0] + access->wNorm[1] * direction[1] +
                           access->wNorm[2] * direction[2]);
        // Written so that NaN gives 0 as well.
        const double factor = d >= 0.0 ? (d < 1.0 ? d : 1.0) : 0.0;
        for (double& component : colour) {
            component *= factor;
        }
        if (lit != 0) {
            m_colourOut->setValue(value, colour);
        }
    } else if (m_litOut->is(output)) {
        m_litOut->setValue(value, lit);
    }
}

int IlluminationNode::Interface(int, LWInterface* local, void*) {
    if (provideViewXPanel(local, controls, data, hints)) {
        // The pop-up's count and name functions receive the model as the control's data.
        m_panel.setData(LightID, static_cast<plx::PopUpCallback*>(&m_light));
    }
    return 0;
}

void* IlluminationNode::DataGet(unsigned int id) {
    if (id != LightID) {
        return nullptr;
    }
    m_light.currentRow = m_light.rowOfItem();
    return &m_light.currentRow;
}

int IlluminationNode::DataSet(unsigned int id, void* value) {
    if (id == LightID && value != nullptr) {
        m_light.chooseRow(*static_cast<const int*>(value));
    }
    return 1;
}
