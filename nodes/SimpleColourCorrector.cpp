#include "nodes/SimpleColourCorrector.h"

#include <initializer_list>

#include "plx/guard.h"
#include "plx/xpanel.h"

namespace {

using namespace simple_cc;

// Parameter types of the host: plain number, percentage, angle.
constexpr int numberType = 0x10;
constexpr int percentType = 0x20;
constexpr int angleType = 0x40;

enum Block : LWID {
    BrightnessBlock = LW_BLOCK_ID('C', 'B', 'R', 'T'),
    ContrastBlock = LW_BLOCK_ID('C', 'C', 'N', 'T'),
    HueBlock = LW_BLOCK_ID('C', 'H', 'U', 'E'),
    SaturationBlock = LW_BLOCK_ID('C', 'S', 'A', 'T'),
    GammaBlock = LW_BLOCK_ID('C', 'G', 'A', 'M'),
    InvertBlock = LW_BLOCK_ID('C', 'I', 'N', 'V'),
};

const LWBlockIdent blocks[] = {{BrightnessBlock, "Brightness"},
                               {ContrastBlock, "Contrast"},
                               {HueBlock, "Hue"},
                               {SaturationBlock, "Saturation"},
                               {GammaBlock, "Gamma"},
                               {InvertBlock, "Invert"},
                               {0, nullptr}};

// What the panel shows for invert; shared by every corrector, used on the interface thread.
int invertShown = 0;

plx::ChannelGroup groupFor(const LWEnvelopeFuncs* envelopes, void* group, bool ownGroup) {
    return ownGroup && envelopes != nullptr ? plx::ChannelGroup(group, "SimpleColourCorrection")
                                            : plx::ChannelGroup(group);
}

} // namespace

SimpleColourCorrector::SimpleColourCorrector(void* group, const std::string& pluginName,
                                             bool ownGroup)
    : m_envelopes(plx::envelopeFunctions()), m_group(groupFor(m_envelopes, group, ownGroup)) {
    // Without a group of its own (the host made none) the parameters stay in the given one.
    void* home = m_group.getID() != nullptr ? m_group.getID() : group;
    m_brightness = std::make_unique<plx::VParm>(percentType, "Brightness", pluginName, home, 1.0);
    m_contrast = std::make_unique<plx::VParm>(percentType, "Contrast", pluginName, home, 1.0);
    m_hue = std::make_unique<plx::VParm>(angleType, "Hue", pluginName, home, 0.0);
    m_saturation = std::make_unique<plx::VParm>(percentType, "Saturation", pluginName, home, 1.0);
    m_gamma = std::make_unique<plx::VParm>(numberType, "Gamma", pluginName, home, 1.0);
}

SimpleColourCorrector::~SimpleColourCorrector() {
    // The parameters go before the group that holds them.
    m_brightness.reset();
    m_contrast.reset();
    m_hue.reset();
    m_saturation.reset();
    m_gamma.reset();
}

SimpleColourCorrector& SimpleColourCorrector::operator=(const SimpleColourCorrector& other) {
    if (this != &other) {
        *m_brightness = *other.m_brightness;
        *m_contrast = *other.m_contrast;
        *m_hue = *other.m_hue;
        *m_saturation = *other.m_saturation;
        *m_gamma = *other.m_gamma;
        m_invert = other.m_invert;
    }
    return *this;
}

void SimpleColourCorrector::NewTime(double time) {
    m_brightness->GetValue(time);
    m_contrast->GetValue(time);
    m_hue->GetValue(time);
    m_saturation->GetValue(time);
    m_gamma->GetValue(time);
}

void* SimpleColourCorrector::DataGet(unsigned long id) {
    switch (id) {
    case BrightnessID:
        return m_brightness->getID();
    case ContrastID:
        return m_contrast->getID();
    case HueID:
        return m_hue->getID();
    case SaturationID:
        return m_saturation->getID();
    case GammaID:
        return m_gamma->getID();
    case InvertID:
        invertShown = m_invert ? 1 : 0;
        return &invertShown;
    default:
        return nullptr;
    }
}

int SimpleColourCorrector::DataSet(unsigned long id, void* value) {
    // A set without a value changes nothing.
    if (id == InvertID && value != nullptr) {
        m_invert = *static_cast<const int*>(value) != 0;
    }
    return 1;
}

void SimpleColourCorrector::Defaults() {
    for (plx::VParm* parameter :
         {m_brightness.get(), m_contrast.get(), m_hue.get(), m_saturation.get(), m_gamma.get()}) {
        parameter->SetState(0);
        parameter->SetValue(parameter == m_hue.get() ? 0.0 : 1.0);
    }
}

void SimpleColourCorrector::ClickDefaults(LWXPanelID panel, int) {
    plx::guardReported("An exception occured in SimpleColourCorrector::ClickDefaults():", [&] {
        if (panel == nullptr) {
            return;
        }
        const plx::XPanel view(panel);
        auto* corrector = static_cast<SimpleColourCorrector*>(view.getData(DefaultID));
        if (corrector == nullptr) {
            return;
        }
        corrector->Defaults();
        view.viewRefresh();
    });
}

const char* SimpleColourCorrector::Load(const plx::LoadState& state) {
    return state.readBlocks(blocks, [&](LWID id) {
        switch (id) {
        case BrightnessBlock:
            state.read(*m_brightness);
            break;
        case ContrastBlock:
            state.read(*m_contrast);
            break;
        case HueBlock:
            state.read(*m_hue);
            break;
        case SaturationBlock:
            state.read(*m_saturation);
            break;
        case GammaBlock:
            state.read(*m_gamma);
            break;
        case InvertBlock:
            state.readValue(m_invert);
            break;
        default:
            break;
        }
    });
}

const char* SimpleColourCorrector::Save(const plx::SaveState& state) {
    state.WriteItem(blocks[0], *m_brightness, false);
    state.WriteItem(blocks[1], *m_contrast, false);
    state.WriteItem(blocks[2], *m_hue, false);
    state.WriteItem(blocks[3], *m_saturation, false);
    state.WriteItem(blocks[4], *m_gamma, false);
    state.WriteValue(blocks[5], m_invert);
    return nullptr;
}

ColourCorrection SimpleColourCorrector::current() const {
    return {m_brightness->x, m_contrast->x, m_hue->x, m_saturation->x, m_gamma->x, m_invert};
}
