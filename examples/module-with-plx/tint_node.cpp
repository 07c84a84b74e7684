#include "tint_node.h"

#include <cmath>

#include "plx/registration.h"

namespace {

ServerTagInfo tags[] = {{"Plx Tint", LW_TAG_USERNAME},
                        {"Examples", LW_TAG_COMMANDGROUP},
                        {"Examples/Colour", LW_TAG_NODEGROUP},
                        {"A colour tinted by another", LW_TAG_DESCRIPTION},
                        {nullptr, 0}};

// Node activation versions 2 down to 1.
const bool registered = plx::RegisterXPanelNode<TintNode, 2, 1>("PlxTint", tags);

enum : unsigned int { TintID = 0x8001, StrengthID = 0x8002 };

LWXPanelControl controls[] = {
    {TintID, "Tint", "color"}, {StrengthID, "Strength", "percent"}, {0, nullptr, nullptr}};
LWXPanelDataDesc data[] = {
    {TintID, "Tint", "color"}, {StrengthID, "Strength", "percent"}, {0, nullptr, nullptr}};
void* hints[] = {plx::hintWord(0)};

// The object form writes the identifier, the scene form the token.
constexpr LWBlockIdent tintBlock{LW_BLOCK_ID('T', 'I', 'N', 'T'), "Tint"};
constexpr LWBlockIdent strengthBlock{LW_BLOCK_ID('S', 'T', 'R', 'N'), "Strength"};
const LWBlockIdent blocks[] = {tintBlock, strengthBlock, {0, nullptr}};

bool finite(const double* values, int count) {
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(values[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

TintNode::TintNode(void* priv, void* context, LWError* error)
    : XPanelNodeHandler(priv, context, error) {
    m_colourIn = addColourInput("Colour");
    m_colourOut = addOutput(LW_CONNECTION_COLOUR, "Colour");
}

TintNode& TintNode::operator=(const TintNode& other) {
    if (this != &other) {
        m_tint = other.m_tint;
        m_strength = other.m_strength;
    }
    return *this;
}

void TintNode::Evaluate(LWNodalAccess* access, void* output, void* value) {
    if (!m_colourOut->is(output)) {
        return;
    }
    // Unconnected, the input leaves the colour alone: white is tinted.
    double colour[3] = {1.0, 1.0, 1.0};
    m_colourIn->evaluate(access, colour);
    double result[3];
    for (int i = 0; i < 3; ++i) {
        const double tinted = colour[i] * m_tint[static_cast<std::size_t>(i)];
        result[i] = colour[i] + (tinted - colour[i]) * m_strength;
    }
    m_colourOut->setValue(value, result);
}

const char* TintNode::Load(const plx::LoadState& state) {
    auto tint = m_tint;
    double strength = m_strength;
    const char* fault = nullptr;
    state.readBlocks(blocks, [&](LWID id) {
        if (id == tintBlock.id) {
            double read[3] = {};
            if (state.readF8(read, 3) != 3 || !finite(read, 3)) {
                fault = "Plx Tint: the saved tint is not three finite numbers";
                return;
            }
            tint = {read[0], read[1], read[2]};
        } else if (!state.readValue(strength) || !std::isfinite(strength)) {
            fault = "Plx Tint: the saved strength is not a finite number";
        }
    });
    if (fault == nullptr) {
        m_tint = tint;
        m_strength = strength;
    }
    return fault;
}

const char* TintNode::Save(const plx::SaveState& state) {
    state.beginBlock(tintBlock, true);
    state.writeF8(m_tint.data(), 3);
    state.endBlock();
    state.WriteValue(strengthBlock, m_strength);
    return nullptr;
}

int TintNode::Interface(int, LWInterface* local, void*) {
    provideViewXPanel(local, controls, data, hints);
    return 0;
}

void* TintNode::DataGet(unsigned int id) {
    switch (id) {
    case TintID:
        return m_tint.data();
    case StrengthID:
        return &m_strength;
    default:
        return nullptr;
    }
}

// A value that is not finite is refused: the control shows again what the node kept.
int TintNode::DataSet(unsigned int id, void* value) {
    const auto* numbers = static_cast<const double*>(value);
    if (numbers == nullptr) {
        return LWXP_REFRESH_NONE;
    }
    switch (id) {
    case TintID:
        if (!finite(numbers, 3)) {
            return LWXP_REFRESH_CONTROL;
        }
        m_tint = {numbers[0], numbers[1], numbers[2]};
        return LWXP_REFRESH_NONE;
    case StrengthID:
        if (!finite(numbers, 1)) {
            return LWXP_REFRESH_CONTROL;
        }
        m_strength = numbers[0];
        return LWXP_REFRESH_NONE;
    default:
        return LWXP_REFRESH_NONE;
    }
}
