#include "nodes/MaterialComponent.h"

#include <algorithm>
#include <cstdint>

#include "plx/node_handler.h"

namespace {

constexpr LWBlockIdent modeBlock{LW_BLOCK_ID('M', 'O', 'D', 'E'), "Mode"};
constexpr LWBlockIdent opacityBlock{LW_BLOCK_ID('O', 'P', 'A', 'C'), "Opacity"};
constexpr LWBlockIdent channelBlocks[] = {modeBlock, opacityBlock, {0, nullptr}};

} // namespace

const char* const MaterialComponent::modeNames[] = {
    "Normal",      "Additive", "Subtractive", "Multiply", "Screen",
    "Darken",      "Lighten",  "Difference",  "Negative", "Colour Dodge",
    "Colour Burn", "Red",      "Green",       "Blue",     nullptr};

MaterialComponent& MaterialComponent::operator=(const MaterialComponent& other) {
    if (this == &other) {
        return *this;
    }
    if (m_opacity != nullptr && other.m_opacity != nullptr) {
        *m_opacity = *other.m_opacity;
    }
    m_mode = other.m_mode;
    return *this;
}

void MaterialComponent::Initialize(plx::NodeHandler& node, const std::string& name) {
    m_opacityInput = node.addInput(LW_CONNECTION_SCALAR, name + " Opacity",
                                   &plx::NodeHandler::CB_NodeInputEvent);
    m_modeInput =
        node.addInput(LW_CONNECTION_INTEGER, name + " Mode", &plx::NodeHandler::CB_NodeInputEvent);
    m_opacity = std::make_unique<plx::VParm>(LW_VPARM_PERCENT, name + "Opacity", "MaterialBlender",
                                             node.channelGroup(), 0.0);
}

void* MaterialComponent::ModeGet() {
    return m_modeInput != nullptr && m_modeInput->isConnected() ? nullptr : &m_mode;
}

void* MaterialComponent::OpacityGet() const {
    if (m_opacityInput != nullptr && m_opacityInput->isConnected()) {
        return nullptr;
    }
    return m_opacity != nullptr ? m_opacity->getID() : nullptr;
}

int MaterialComponent::getMode(LWNodalAccess* access) const {
    int mode = m_mode;
    if (m_modeInput != nullptr) {
        m_modeInput->evaluate(access, &mode);
    }
    return mode;
}

double MaterialComponent::getOpacity(LWNodalAccess* access) const {
    double opacity = m_opacity != nullptr ? m_opacity->x : 0.0;
    if (m_opacityInput != nullptr) {
        m_opacityInput->evaluate(access, &opacity);
    }
    return opacity;
}

int MaterialComponent::blendMode(LWNodalAccess* access) const {
    return std::clamp(getMode(access), 0, lastMode);
}

void MaterialComponent::evaluate(LWNodalAccess* access, double* background, double* foreground,
                                 const plx::LWNodeInput* backgroundInput,
                                 const plx::LWNodeInput* foregroundInput, double* result,
                                 double opacity) const {
    if (backgroundInput != nullptr) {
        backgroundInput->evaluate(access, background);
    }
    if (opacity == 0.0) {
        std::copy(background, background + 3, result);
        return;
    }
    if (foregroundInput != nullptr) {
        foregroundInput->evaluate(access, foreground);
    }
    m_utility.blend(result, background, foreground, 1.0 - opacity, blendMode(access));
}

void MaterialComponent::evaluate(LWNodalAccess* access, double& background, double& foreground,
                                 const plx::LWNodeInput* backgroundInput,
                                 const plx::LWNodeInput* foregroundInput, double& result,
                                 double opacity) const {
    if (backgroundInput != nullptr) {
        backgroundInput->evaluate(access, &background);
    }
    if (opacity == 0.0) {
        result = background;
        return;
    }
    if (foregroundInput != nullptr) {
        foregroundInput->evaluate(access, &foreground);
    }
    // The host blends colours: the value rides in the first component.
    const double back[3] = {background, 0.0, 0.0};
    const double fore[3] = {foreground, 0.0, 0.0};
    double mixed[3] = {result, 0.0, 0.0};
    m_utility.blend(mixed, back, fore, 1.0 - opacity, blendMode(access));
    result = mixed[0];
}

const char* MaterialComponent::NewTime(int, double time) {
    if (m_opacity != nullptr) {
        m_opacity->GetValue(time);
    }
    return nullptr;
}

const char* MaterialComponent::Load(const plx::LoadState& state) {
    return state.readBlocks(channelBlocks, [&](LWID id) {
        if (id == modeBlock.id) {
            std::int32_t mode = m_mode;
            if (state.readValue(mode)) {
                m_mode = mode;
            }
        } else if (m_opacity != nullptr) {
            m_opacity->Load(state);
        }
    });
}

const char* MaterialComponent::Save(const plx::SaveState& state) {
    state.WriteValue(modeBlock, static_cast<std::int32_t>(m_mode));
    state.WriteItem(opacityBlock, m_opacity.get(), false);
    return nullptr;
}
