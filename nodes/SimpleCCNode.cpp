#include "nodes/SimpleCCNode.h"

#include <cstddef>
#include <cstdint>

#include "plx/panel_head.h"
#include "plx/registration.h"

namespace {

ServerTagInfo simpleCCTags[] = {{"Simple Colour Corrector", LW_TAG_USERNAME},
                                {"Quarn Tools", LW_TAG_COMMANDGROUP},
                                {"Quarn/Colour", LW_TAG_NODEGROUP},
                                {"Simple Colour Corrector", LW_TAG_DESCRIPTION},
                                {nullptr, 0}};

const bool registered =
    plx::RegisterXPanelNode<SimpleCCNode, 1, 1>("SimpleColourCorrector", simpleCCTags);

constexpr const char* pluginName = "SimpleColourCorrector";

using namespace simple_cc;

// Inputs in creation order; each feeds the panel value ColourID + its index.
enum Input : std::size_t {
    ColourIn,
    ScalarIn,
    BrightnessIn,
    ContrastIn,
    HueIn,
    SaturationIn,
    GammaIn,
    InvertIn
};

LWXPanelControl controls[] = {plx::logoControl,
                              plx::addressControl,
                              {ColourID, "Colour", "color-env"},
                              {ScalarID, "Scalar", "float-env"},
                              {BrightnessID, "Brightness", "percent-env"},
                              {ContrastID, "Contrast", "percent-env"},
                              {HueID, "Hue", "angle-env"},
                              {SaturationID, "Saturation", "percent-env"},
                              {GammaID, "Gamma", "float-env"},
                              {InvertID, "Invert", "iBoolean"},
                              {DefaultID, "Default", "vButton"},
                              {0, nullptr, nullptr}};

LWXPanelDataDesc data[] = {
    {ColourID, "", "float3-env"},  {ScalarID, "", "float-env"}, {BrightnessID, "", "float-env"},
    {ContrastID, "", "float-env"}, {HueID, "", "float-env"},    {SaturationID, "", "float-env"},
    {GammaID, "", "float-env"},    {InvertID, "", "integer"},   {0, nullptr, nullptr}};

void* hints[] = {plx::hintWord(LWXP_HINT_BUTTON_CLICK),
                 plx::hintWord(DefaultID),
                 plx::hintFunction(&SimpleColourCorrector::ClickDefaults),
                 plx::hintWord(LWXP_HINT_DIVIDER_ADD),
                 plx::hintWord(ScalarID),
                 plx::hintWord(0),
                 plx::hintWord(LWXP_HINT_INCLUDE),
                 plx::hintWord(0),
                 static_cast<void*>(plx::QuarnHint),
                 plx::hintWord(LWXP_HINT_DIVIDER_ADD),
                 plx::hintWord(DefaultID),
                 plx::hintWord(0),
                 plx::hintWord(0)};

enum Block : LWID {
    VersionBlock = LW_BLOCK_ID('V', 'E', 'R', 'S'),
    ColourBlock = LW_BLOCK_ID('I', 'C', 'O', 'L'),
    ScalarBlock = LW_BLOCK_ID('I', 'S', 'C', 'L'),
    CorrectorBlock = LW_BLOCK_ID('S', 'I', 'C', 'C'),
};

const LWBlockIdent blocks[] = {{VersionBlock, "Version"},
                               {ColourBlock, "InColour"},
                               {ScalarBlock, "InScala"},
                               {CorrectorBlock, "SimpleColourCorrection"},
                               {0, nullptr}};

} // namespace

SimpleCCNode::SimpleCCNode(void* priv, void* context, LWError* error)
    : XPanelNodeHandler(priv, context, error) {
    m_inputs[ColourIn] = addInput(LW_CONNECTION_COLOUR, "Colour", &CB_NodeInputEvent);
    m_inputs[ScalarIn] = addInput(LW_CONNECTION_SCALAR, "Scalar", &CB_NodeInputEvent);
    m_inputs[BrightnessIn] = addInput(LW_CONNECTION_SCALAR, "Brightness", &CB_NodeInputEvent);
    m_inputs[ContrastIn] = addInput(LW_CONNECTION_SCALAR, "Contrast", &CB_NodeInputEvent);
    m_inputs[HueIn] = addInput(LW_CONNECTION_SCALAR, "Hue", &CB_NodeInputEvent);
    m_inputs[SaturationIn] = addInput(LW_CONNECTION_SCALAR, "Saturation", &CB_NodeInputEvent);
    m_inputs[GammaIn] = addInput(LW_CONNECTION_SCALAR, "Gamma", &CB_NodeInputEvent);
    m_inputs[InvertIn] = addInput(LW_CONNECTION_INTEGER, "Invert", &CB_NodeInputEvent);
    m_colourOut = addOutput(LW_CONNECTION_COLOUR, "Colour");
    m_scalarOut = addOutput(LW_CONNECTION_SCALAR, "Scalar");
    void* group = channelGroup();
    m_corrector = std::make_unique<SimpleColourCorrector>(group, pluginName, false);
    m_colour = std::make_unique<plx::VParm>(0x51, "Colour", pluginName, group, 0.0);
    m_scalar = std::make_unique<plx::VParm>(0x10, "Scalar", pluginName, group, 0.0);
    setNodeColour(11, 8, 51);
}

SimpleCCNode::~SimpleCCNode() noexcept(false) = default;

SimpleCCNode& SimpleCCNode::operator=(const SimpleCCNode& other) {
    if (this != &other) {
        XPanelNodeHandler::operator=(other);
        *m_colour = *other.m_colour;
        *m_scalar = *other.m_scalar;
        *m_corrector = *other.m_corrector;
    }
    return *this;
}

const char* SimpleCCNode::Load(const plx::LoadState& state) {
    return state.readBlocks(blocks, [&](LWID id) {
        switch (id) {
        case VersionBlock: {
            // Every version reads alike so far.
            std::int16_t version = 0;
            state.readValue(version);
            break;
        }
        case ColourBlock:
            state.read(*m_colour);
            break;
        case ScalarBlock:
            state.read(*m_scalar);
            break;
        case CorrectorBlock:
            state.read(*m_corrector);
            break;
        default:
            break;
        }
    });
}

const char* SimpleCCNode::Save(const plx::SaveState& state) {
    state.WriteValue(blocks[0], std::int16_t{1});
    state.WriteItem(blocks[1], *m_colour, false);
    state.WriteItem(blocks[2], *m_scalar, false);
    state.WriteItem(blocks[3], *m_corrector, false);
    return nullptr;
}

void SimpleCCNode::Evaluate(LWNodalAccess* access, void* output, void* value) {
    ColourCorrection correction = m_corrector->current();
    int invert = correction.invert ? 1 : 0;
    m_inputs[ContrastIn]->evaluate(access, &correction.contrast);
    m_inputs[BrightnessIn]->evaluate(access, &correction.brightness);
    m_inputs[HueIn]->evaluate(access, &correction.hue);
    m_inputs[SaturationIn]->evaluate(access, &correction.saturation);
    m_inputs[GammaIn]->evaluate(access, &correction.gamma);
    m_inputs[InvertIn]->evaluate(access, &invert);
    correction.invert = invert != 0;

    if (m_colourOut->is(output)) {
        double colour[3] = {m_colour->x, m_colour->y, m_colour->z};
        m_inputs[ColourIn]->evaluate(access, &colour);
        correction.apply(colour);
        m_colourOut->setValue(value, colour);
    } else if (m_scalarOut->is(output)) {
        double scalar = m_scalar->x;
        m_inputs[ScalarIn]->evaluate(access, &scalar);
        m_scalarOut->setValue(value, correction.apply(scalar));
    }
}

const char* SimpleCCNode::NewTime(int, double time) {
    m_corrector->NewTime(time);
    m_scalar->GetValue(time);
    m_colour->GetValue(time);
    return nullptr;
}

int SimpleCCNode::Interface(int, LWInterface* local, void*) {
    if (provideViewXPanel(local, controls, data, hints)) {
        // The Default button finds its corrector here.
        m_panel.setData(DefaultID, m_corrector.get());
    }
    return 0;
}

const plx::LWNodeInput* SimpleCCNode::inputOf(unsigned int id) const {
    return id >= ColourID && id <= InvertID ? m_inputs[id - ColourID] : nullptr;
}

void* SimpleCCNode::DataGet(unsigned int id) {
    const plx::LWNodeInput* input = inputOf(id);
    if (input == nullptr || input->isConnected()) {
        return nullptr;
    }
    if (id == ColourID) {
        return m_colour->getID();
    }
    if (id == ScalarID) {
        return m_scalar->getID();
    }
    return m_corrector->DataGet(id);
}

int SimpleCCNode::DataSet(unsigned int id, void* value) {
    return m_corrector->DataSet(id, value);
}
