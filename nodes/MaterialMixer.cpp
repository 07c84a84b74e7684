#include "nodes/MaterialMixer.h"

#include <array>
#include <cstddef>
#include <string>

#include "nodes/MaterialChannels.h"
#include "plx/lightwave.h"
#include "plx/panel_head.h"
#include "plx/registration.h"

namespace {

ServerTagInfo materialBlenderTags[] = {{"Material Blender", LW_TAG_USERNAME},
                                       {"Quarn Tools", LW_TAG_COMMANDGROUP},
                                       {"Quarn/Materials", LW_TAG_NODEGROUP},
                                       {nullptr, 0}};

const bool registered =
    plx::RegisterXPanelNode<MaterialMixer, 2, 1>("MaterialBlender", materialBlenderTags);

constexpr auto channelBlocks = materialchannels::blockList(std::array<LWBlockIdent, 0>{});
using materialchannels::names;

// Channel k has its opacity at firstControl + 2k and its mode right after it.
constexpr unsigned int firstControl = 0x9000;
constexpr unsigned int lastControl =
    firstControl + 2u * static_cast<unsigned int>(MaterialMixer::channelCount) - 1u;

LWXPanelControl controls[] = {
    plx::logoControl,
    plx::addressControl,
    {0x9001, "Diffuse Mode", "iPopChoice"},
    {0x9000, "Diffuse Opacity", "percent-env"},
    {0x9003, "Specular Mode", "iPopChoice"},
    {0x9002, "Specular Opacity", "percent-env"},
    {0x9005, "Reflection Mode", "iPopChoice"},
    {0x9004, "Reflection Opacity", "percent-env"},
    {0x9007, "Refraction Mode", "iPopChoice"},
    {0x9006, "Refraction Opacity", "percent-env"},
    {0x9009, "Transparency Mode", "iPopChoice"},
    {0x9008, "Transparency Opacity", "percent-env"},
    {0, nullptr, nullptr},
};

LWXPanelDataDesc data[] = {
    {0x9001, "Diffuse Mode", "integer"},
    {0x9000, "Diffuse Opacity", "float-env"},
    {0x9003, "Specular Mode", "integer"},
    {0x9002, "Specular Opacity", "float-env"},
    {0x9005, "Reflection Mode", "integer"},
    {0x9004, "Reflection Opacity", "float-env"},
    {0x9007, "Refraction Mode", "integer"},
    {0x9006, "Refraction Opacity", "float-env"},
    {0x9009, "Transparency Mode", "integer"},
    {0x9008, "Transparency Opacity", "float-env"},
    {0, nullptr, nullptr},
};

void* modeList() {
    return const_cast<char**>(MaterialComponent::modeNames);
}

void* hints[] = {
    plx::hintWord(LWXP_HINT_ENTRIES),
    plx::hintWord(0x9001),
    modeList(),
    plx::hintWord(0),
    plx::hintWord(LWXP_HINT_ENTRIES),
    plx::hintWord(0x9003),
    modeList(),
    plx::hintWord(0),
    plx::hintWord(LWXP_HINT_ENTRIES),
    plx::hintWord(0x9005),
    modeList(),
    plx::hintWord(0),
    plx::hintWord(LWXP_HINT_ENTRIES),
    plx::hintWord(0x9007),
    modeList(),
    plx::hintWord(0),
    plx::hintWord(LWXP_HINT_ENTRIES),
    plx::hintWord(0x9009),
    modeList(),
    plx::hintWord(0),
    plx::hintWord(LWXP_HINT_DIVIDER_ADD),
    plx::hintWord(0x9000),
    plx::hintWord(0),
    plx::hintWord(LWXP_HINT_DIVIDER_ADD),
    plx::hintWord(0x9002),
    plx::hintWord(0),
    plx::hintWord(LWXP_HINT_DIVIDER_ADD),
    plx::hintWord(0x9004),
    plx::hintWord(0),
    plx::hintWord(LWXP_HINT_DIVIDER_ADD),
    plx::hintWord(0x9006),
    plx::hintWord(0),
    plx::hintWord(LWXP_HINT_INCLUDE),
    plx::hintWord(0),
    static_cast<void*>(plx::QuarnHint),
    plx::hintWord(LWXP_HINT_DIVIDER_ADD),
    plx::hintWord(0x9008),
    plx::hintWord(0),
    plx::hintWord(0),
};

// Channel k of a material record: three colour components, or the transparency alone.
double* channelOf(LWNodalMaterial& material, std::size_t k) {
    switch (k) {
    case 0:
        return material.diffuse;
    case 1:
        return material.specular;
    case 2:
        return material.reflection;
    case 3:
        return material.refraction;
    default:
        return &material.transparency;
    }
}

constexpr std::size_t transparencyChannel = MaterialMixer::channelCount - 1;

} // namespace

MaterialMixer::MaterialMixer(void* priv, void* context, LWError* error)
    : XPanelNodeHandler(priv, context, error) {
    if (!plx::LightWave::requireMinimumVersion(error)) {
        return;
    }
    m_backgroundIn = addInput(LW_CONNECTION_MATERIAL, "Bg Material", &CB_NodeInputEvent);
    for (std::size_t k = 0; k < channelCount; ++k) {
        m_channelIn[k].background =
            k < transparencyChannel
                ? addColourInput(std::string("Bg ") + names[k])
                : addInput(LW_CONNECTION_SCALAR, "Bg Transparency", &CB_NodeInputEvent);
    }
    m_foregroundIn = addInput(LW_CONNECTION_MATERIAL, "Fg Material", &CB_NodeInputEvent);
    for (std::size_t k = 0; k < channelCount; ++k) {
        m_channelIn[k].foreground =
            k < transparencyChannel
                ? addColourInput(std::string("Fg ") + names[k])
                : addInput(LW_CONNECTION_SCALAR, "Fg Transparency", &CB_NodeInputEvent);
    }
    m_materialOut = addOutput(LW_CONNECTION_MATERIAL, "Material");
    for (std::size_t k = 0; k < channelCount; ++k) {
        m_channelOut[k] = addOutput(
            k < transparencyChannel ? LW_CONNECTION_COLOUR : LW_CONNECTION_SCALAR, names[k]);
    }
    for (std::size_t k = 0; k < channelCount; ++k) {
        m_components[k].Initialize(*this, names[k]);
    }
    setNodeColour(11, 8, 51);
}

MaterialMixer& MaterialMixer::operator=(const MaterialMixer& other) {
    if (this != &other) {
        for (std::size_t k = 0; k < channelCount; ++k) {
            m_components[k] = other.m_components[k];
        }
    }
    return *this;
}

const char* MaterialMixer::Load(const plx::LoadState& state) {
    return state.readBlocks(channelBlocks.data(), [&](LWID id) {
        for (std::size_t k = 0; k < channelCount; ++k) {
            if (channelBlocks[k].id == id) {
                state.read(m_components[k]);
            }
        }
    });
}

const char* MaterialMixer::Save(const plx::SaveState& state) {
    for (std::size_t k = 0; k < channelCount; ++k) {
        state.WriteItem(channelBlocks[k], m_components[k], false);
    }
    return nullptr;
}

bool MaterialMixer::needsBackground(LWNodalAccess* access, std::size_t k, double opacity) const {
    if (m_channelIn[k].background->isConnected()) {
        return false;
    }
    // Only "Normal" at exactly full opacity (alpha 0) hands the foreground through untouched;
    // any other opacity, above 100 % too, lets the host's blend weigh the background in.
    if (opacity != 1.0) {
        return true;
    }
    return m_components[k].getMode(access) != 0;
}

bool MaterialMixer::needsForeground(const std::array<double, channelCount>& opacity) const {
    bool ownInputs = true;
    bool blends = false;
    for (std::size_t k = 0; k < channelCount; ++k) {
        ownInputs = ownInputs && m_channelIn[k].foreground->isConnected();
        blends = blends || blendsForeground(opacity[k]);
    }
    // Read whenever any channel blends, whichever one: a channel that lacks its own input never
    // blends against zeros in place of the material.
    return !ownInputs && blends;
}

void MaterialMixer::blendChannel(LWNodalAccess* access, std::size_t k, LWNodalMaterial& background,
                                 LWNodalMaterial& foreground, LWNodalMaterial& result,
                                 double opacity) const {
    const MaterialComponent& component = m_components[k];
    const ChannelInputs& inputs = m_channelIn[k];
    if (k < transparencyChannel) {
        component.evaluate(access, channelOf(background, k), channelOf(foreground, k),
                           inputs.background, inputs.foreground, channelOf(result, k), opacity);
    } else {
        component.evaluate(access, background.transparency, foreground.transparency,
                           inputs.background, inputs.foreground, result.transparency, opacity);
    }
}

void MaterialMixer::evaluateMaterial(LWNodalAccess* access, void* value) const {
    LWNodalMaterial background{};
    LWNodalMaterial foreground{};
    LWNodalMaterial result{};
    std::array<double, channelCount> opacity{};
    for (std::size_t k = 0; k < channelCount; ++k) {
        opacity[k] = m_components[k].getOpacity(access);
    }
    for (std::size_t k = 0; k < channelCount; ++k) {
        if (needsBackground(access, k, opacity[k])) {
            m_backgroundIn->evaluate(access, &background);
            break;
        }
    }
    if (needsForeground(opacity)) {
        m_foregroundIn->evaluate(access, &foreground);
    }
    for (std::size_t k = 0; k < channelCount; ++k) {
        blendChannel(access, k, background, foreground, result, opacity[k]);
    }
    m_materialOut->setValue(value, result);
}

void MaterialMixer::evaluateChannel(LWNodalAccess* access, std::size_t k, void* value) const {
    LWNodalMaterial background{};
    LWNodalMaterial foreground{};
    LWNodalMaterial result{};
    const double opacity = m_components[k].getOpacity(access);
    if (needsBackground(access, k, opacity)) {
        m_backgroundIn->evaluate(access, &background);
    }
    if (blendsForeground(opacity) && !m_channelIn[k].foreground->isConnected()) {
        m_foregroundIn->evaluate(access, &foreground);
    }
    blendChannel(access, k, background, foreground, result, opacity);
    if (k < transparencyChannel) {
        const double* blended = channelOf(result, k);
        const double colour[3] = {blended[0], blended[1], blended[2]};
        m_channelOut[k]->setValue(value, colour);
    } else {
        m_channelOut[k]->setValue(value, result.transparency);
    }
}

void MaterialMixer::Evaluate(LWNodalAccess* access, void* output, void* value) {
    // A node that refused creation has no connectors and is never evaluated by the host.
    if (m_materialOut == nullptr) {
        return;
    }
    if (m_materialOut->is(output)) {
        evaluateMaterial(access, value);
        return;
    }
    for (std::size_t k = 0; k < channelCount; ++k) {
        if (m_channelOut[k]->is(output)) {
            evaluateChannel(access, k, value);
            return;
        }
    }
}

int MaterialMixer::Interface(int, LWInterface* local, void*) {
    provideViewXPanel(local, controls, data, hints);
    return 0;
}

void* MaterialMixer::DataGet(unsigned int id) {
    if (id < firstControl || id > lastControl) {
        return nullptr;
    }
    MaterialComponent& component = m_components[(id - firstControl) / 2u];
    return (id - firstControl) % 2 == 0 ? component.OpacityGet() : component.ModeGet();
}

int MaterialMixer::DataSet(unsigned int id, void* value) {
    if (id >= firstControl && id <= lastControl && (id - firstControl) % 2 == 1 &&
        value != nullptr) {
        m_components[(id - firstControl) / 2].setMode(*static_cast<int*>(value));
    }
    return 1;
}

const char* MaterialMixer::NewTime(int frame, double time) {
    XPanelNodeHandler::NewTime(frame, time);
    for (MaterialComponent& component : m_components) {
        component.NewTime(frame, time);
    }
    return nullptr;
}
