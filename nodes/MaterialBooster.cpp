#include "nodes/MaterialBooster.h"

#include <array>

#include <string>

#include "nodes/MaterialChannels.h"
#include "plx/lightwave.h"
#include "plx/panel_head.h"
#include "plx/registration.h"

namespace {

ServerTagInfo materialBoosterTags[] = {{"Material Booster", LW_TAG_USERNAME},
                                       {"Quarn Tools", LW_TAG_COMMANDGROUP},
                                       {"Quarn/Materials", LW_TAG_NODEGROUP},
                                       {nullptr, 0}};

const bool registered =
    plx::RegisterXPanelNode<MaterialBooster, 2, 1>("QuarnMaterialBooster", materialBoosterTags);

// The five channels in channel order, then the option.
constexpr auto blocks = materialchannels::blockList(std::array{CameraRaysOnly::block});

// Channel k has its Boost at firstControl + 2k and its Maximum right after it.
constexpr unsigned int firstControl = 0x9000;
constexpr unsigned int lastChannelControl =
    firstControl + 2u * static_cast<unsigned int>(MaterialBooster::channelCount) - 1u;
constexpr unsigned int cameraRaysControl = 0x900A;

LWXPanelControl controls[] = {
    plx::logoControl,
    plx::addressControl,
    {0x9000, "Diffuse Boost", "percent-env"},
    {0x9001, "Diffuse Maximum", "percent-env"},
    {0x9002, "Specular Boost", "percent-env"},
    {0x9003, "Specular Maximum", "percent-env"},
    {0x9004, "Reflection Boost", "percent-env"},
    {0x9005, "Reflection Maximum", "percent-env"},
    {0x9006, "Refraction Boost", "percent-env"},
    {0x9007, "Refraction Maximum", "percent-env"},
    {0x9008, "Transparency Boost", "percent-env"},
    {0x9009, "Transparency Maximum", "percent-env"},
    {cameraRaysControl, "Camera Rays Only", "iBoolean"},
    {0, nullptr, nullptr},
};

LWXPanelDataDesc data[] = {
    {0x9000, "Diffuse Boost", "float-env"},
    {0x9001, "Diffuse Maximum", "float-env"},
    {0x9002, "Specular Boost", "float-env"},
    {0x9003, "Specular Maximum", "float-env"},
    {0x9004, "Reflection Boost", "float-env"},
    {0x9005, "Reflection Maximum", "float-env"},
    {0x9006, "Refraction Boost", "float-env"},
    {0x9007, "Refraction Maximum", "float-env"},
    {0x9008, "Transparency Boost", "float-env"},
    {0x9009, "Transparency Maximum", "float-env"},
    {cameraRaysControl, "Camera Rays Only", "integer"},
    {0, nullptr, nullptr},
};

void* hints[] = {
    plx::hintWord(LWXP_HINT_DIVIDER_ADD),
    plx::hintWord(0x9001),
    plx::hintWord(0),
    plx::hintWord(LWXP_HINT_DIVIDER_ADD),
    plx::hintWord(0x9003),
    plx::hintWord(0),
    plx::hintWord(LWXP_HINT_DIVIDER_ADD),
    plx::hintWord(0x9005),
    plx::hintWord(0),
    plx::hintWord(LWXP_HINT_DIVIDER_ADD),
    plx::hintWord(0x9007),
    plx::hintWord(0),
    plx::hintWord(LWXP_HINT_INCLUDE),
    plx::hintWord(0),
    static_cast<void*>(plx::QuarnHint),
    plx::hintWord(0),
};

// What the panel shows for the option; shared by every Material Booster, interface thread only.
int cameraRaysShown = 0;

constexpr std::size_t transparencyChannel = MaterialBooster::channelCount - 1;

// The colour of channel k (0 to 3) of a material.
double* colourOf(LWNodalMaterial& material, std::size_t k) {
    switch (k) {
    case 0:
        return material.diffuse;
    case 1:
        return material.specular;
    case 2:
        return material.reflection;
    default:
        return material.refraction;
    }
}

} // namespace

MaterialBooster::MaterialBooster(void* priv, void* context, LWError* error)
    : XPanelNodeHandler(priv, context, error) {
    if (!plx::LightWave::requireMinimumVersion(error)) {
        return;
    }
    m_materialIn = addInput(LW_CONNECTION_MATERIAL, "Material", &CB_NodeInputEvent);
    for (std::size_t k = 0; k < channelCount; ++k) {
        m_channels[k].Initialize(*this, materialchannels::names[k]);
    }
    m_materialOut = addOutput(LW_CONNECTION_MATERIAL, "Material");
    setNodeColour(11, 8, 51);
}

MaterialBooster& MaterialBooster::operator=(const MaterialBooster& other) {
    if (this != &other) {
        for (std::size_t k = 0; k < channelCount; ++k) {
            m_channels[k] = other.m_channels[k];
        }
        m_cameraRays.enabled = other.m_cameraRays.enabled;
    }
    return *this;
}

const char* MaterialBooster::Load(const plx::LoadState& state) {
    return state.readBlocks(blocks.data(), [&](LWID id) {
        if (id == CameraRaysOnly::block.id) {
            state.readValue(m_cameraRays.enabled);
            return;
        }
        for (std::size_t k = 0; k < channelCount; ++k) {
            if (blocks[k].id == id) {
                state.read(m_channels[k]);
            }
        }
    });
}

const char* MaterialBooster::Save(const plx::SaveState& state) {
    for (std::size_t k = 0; k < channelCount; ++k) {
        state.WriteItem(blocks[k], m_channels[k], false);
    }
    state.WriteValue(CameraRaysOnly::block, m_cameraRays.enabled);
    return nullptr;
}

void MaterialBooster::Evaluate(LWNodalAccess* access, void*, void* value) {
    // A node that refused creation has no connectors and is never evaluated by the host.
    if (m_materialOut == nullptr) {
        return;
    }
    LWNodalMaterial material{};
    m_materialIn->evaluate(access, &material);
    if (m_cameraRays.boosts(access)) {
        for (std::size_t k = 0; k < transparencyChannel; ++k) {
            m_channels[k].evaluate(access, colourOf(material, k));
        }
        m_channels[transparencyChannel].evaluate(access, material.transparency);
    }
    m_materialOut->setValue(value, material);
}

int MaterialBooster::Interface(int, LWInterface* local, void*) {
    provideViewXPanel(local, controls, data, hints);
    return 0;
}

void* MaterialBooster::DataGet(unsigned int id) {
    if (id == cameraRaysControl) {
        return m_cameraRays.show(cameraRaysShown);
    }
    if (id < firstControl || id > lastChannelControl) {
        return nullptr;
    }
    const BoosterChannel& channel = m_channels[(id - firstControl) / 2u];
    return (id - firstControl) % 2 == 0 ? channel.BaseGet() : channel.MaxGet();
}

int MaterialBooster::DataSet(unsigned int id, void* value) {
    if (id == cameraRaysControl) {
        m_cameraRays.set(value);
    }
    return 1;
}

const char* MaterialBooster::NewTime(int frame, double time) {
    XPanelNodeHandler::NewTime(frame, time);
    for (BoosterChannel& channel : m_channels) {
        channel.NewTime(frame, time);
    }
    m_cameraRays.findCamera(time);
    return nullptr;
}
