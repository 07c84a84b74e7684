#include "nodes/BoosterChannel.h"

#include "plx/lightwave.h"
#include "plx/node_handler.h"
#include "plx/panel_head.h"
#include "plx/scene.h"
#include "plx/xpanel.h"

namespace {

constexpr LWBlockIdent boostBlock{LW_BLOCK_ID('B', 'A', 'S', 'E'), "Base"};
constexpr LWBlockIdent maximumBlock{LW_BLOCK_ID('R', 'A', 'N', 'G'), "Range"};
constexpr LWBlockIdent channelBlocks[] = {boostBlock, maximumBlock, {0, nullptr}};

// Every booster's parameters carry this plug-in name, whichever node owns them.
constexpr const char* pluginName = "MaterialBooster";

} // namespace

LWXPanelControl SingleBoosterPanel::controls[] = {plx::logoControl,
                                                  plx::addressControl,
                                                  {BoostID, "Boost", "percent-env"},
                                                  {MaximumID, "Maximum", "percent-env"},
                                                  {CameraRaysID, "Camera Rays Only", "iBoolean"},
                                                  {0, nullptr, nullptr}};

LWXPanelDataDesc SingleBoosterPanel::data[] = {{BoostID, "Boost", "float-env"},
                                               {MaximumID, "Maximum", "float-env"},
                                               {CameraRaysID, "Camera Rays Only", "integer"},
                                               {0, nullptr, nullptr}};

void* SingleBoosterPanel::hints[] = {plx::hintWord(LWXP_HINT_DIVIDER_ADD),
                                     plx::hintWord(MaximumID),
                                     plx::hintWord(0),
                                     plx::hintWord(LWXP_HINT_INCLUDE),
                                     plx::hintWord(0),
                                     static_cast<void*>(plx::QuarnHint),
                                     plx::hintWord(0)};

BoosterChannel& BoosterChannel::operator=(const BoosterChannel& other) {
    if (this == &other) {
        return *this;
    }
    if (m_boost != nullptr && other.m_boost != nullptr) {
        *m_boost = *other.m_boost;
    }
    if (m_maximum != nullptr && other.m_maximum != nullptr) {
        *m_maximum = *other.m_maximum;
    }
    return *this;
}

void BoosterChannel::Initialize(plx::NodeHandler& node, const std::string& name) {
    m_boostInput =
        node.addInput(LW_CONNECTION_SCALAR, name + " Boost", &plx::NodeHandler::CB_NodeInputEvent);
    m_curveInput =
        node.addInput(LW_CONNECTION_SCALAR, name + " Curve", &plx::NodeHandler::CB_NodeInputEvent);
    m_maximumInput = node.addInput(LW_CONNECTION_SCALAR, name + " Maximum",
                                   &plx::NodeHandler::CB_NodeInputEvent);
    void* group = node.channelGroup();
    m_boost =
        std::make_unique<plx::VParm>(LW_VPARM_PERCENT, name + "Boost", pluginName, group, 1.0);
    m_maximum =
        std::make_unique<plx::VParm>(LW_VPARM_PERCENT, name + "Maximum", pluginName, group, 1.0);
}

void BoosterChannel::NewTime(int, double time) {
    if (m_boost != nullptr) {
        m_boost->GetValue(time);
    }
    if (m_maximum != nullptr) {
        m_maximum->GetValue(time);
    }
}

double BoosterChannel::factor(LWNodalAccess* access) const {
    double boost = m_boost->x;
    m_boostInput->evaluate(access, &boost);
    if (!m_curveInput->isConnected()) {
        // Without a curve the maximum plays no part, so it is not read.
        return boost;
    }
    double maximum = m_maximum->x;
    m_maximumInput->evaluate(access, &maximum);
    const double range = maximum - boost;
    double curve = 0.0;
    m_curveInput->evaluate(access, &curve);
    return range * curve + boost;
}

void BoosterChannel::evaluate(LWNodalAccess* access, double* colour) const {
    const double f = factor(access);
    colour[0] *= f;
    colour[1] *= f;
    colour[2] *= f;
}

void BoosterChannel::evaluate(LWNodalAccess* access, double& value) const {
    value *= factor(access);
}

void* BoosterChannel::BaseGet() const {
    return m_boost != nullptr ? m_boost->getID() : nullptr;
}

void* BoosterChannel::MaxGet() const {
    if (m_maximum == nullptr || m_curveInput == nullptr || !m_curveInput->isConnected() ||
        m_maximumInput->isConnected()) {
        return nullptr;
    }
    return m_maximum->getID();
}

const char* BoosterChannel::Load(const plx::LoadState& state) {
    return state.readBlocks(channelBlocks, [&](LWID id) {
        plx::VParm* parameter = id == boostBlock.id ? m_boost.get() : m_maximum.get();
        if (parameter != nullptr) {
            state.read(*parameter);
        }
    });
}

const char* BoosterChannel::Save(const plx::SaveState& state) {
    state.WriteItem(boostBlock, m_boost.get(), false);
    state.WriteItem(maximumBlock, m_maximum.get(), false);
    return nullptr;
}

void CameraRaysOnly::findCamera(double time) {
    if (plx::LightWave::isModeller()) {
        return;
    }
    const plx::SceneInfo scene;
    const LWSceneInfo* const info = scene.getGlobal();
    if (info == nullptr || info->renderCamera == nullptr) {
        return;
    }
    camera = info->renderCamera(time);
}
